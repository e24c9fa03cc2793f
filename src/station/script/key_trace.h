#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "pc/machine.h"

namespace station {

// Writes "CC SS" (character, then scan or extended code, in hex) for every key
// word a keyboard interrupt stores in the BIOS keyboard buffer.
class KeyTrace {
 public:
  explicit KeyTrace(const std::filesystem::path& file) : out_(file) {}
  bool Ok() const { return static_cast<bool>(out_); }
  void Attach(pc::Machine& machine);

 private:
  void Check(const pc::Machine& machine);

  std::ofstream out_;
  std::uint16_t lastTail_ = 0;
};

}  // namespace station
