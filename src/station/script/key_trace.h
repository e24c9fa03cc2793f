#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "pc/machine.h"

namespace station {

// Writes "CC SS" (character, then scan or extended code, in hex) for every key
// word stored in the BIOS keyboard buffer, as it is stored.
class KeyTrace {
 public:
  explicit KeyTrace(const std::filesystem::path& file) : out_(file) {}
  bool Ok() const { return static_cast<bool>(out_); }
  void Attach(pc::Machine& machine);

 private:
  void Write(std::uint16_t word);

  std::ofstream out_;
};

}  // namespace station
