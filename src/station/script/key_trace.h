#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "pc/machine_host.h"

namespace station {

// Writes "CC SS" (character, then scan or extended code, in hex) for every key
// word stored in the BIOS keyboard buffer, as it is stored.
class KeyTrace final : public pc::Host {
 public:
  explicit KeyTrace(const std::filesystem::path& file) : out_(file) {}
  bool Ok() const { return static_cast<bool>(out_); }

  void OnKeyWordStored(std::uint16_t word) override;

 private:
  std::ofstream out_;
};

}  // namespace station
