#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace results {

// SHA-256's compression by the processor's own SHA instructions, where it has
// them (x86-64 processors of the last decade mostly do): several times the
// speed of the portable rounds, for the research log's digest of the portraits
// at every testing.
bool HardwareSha256Available();

// The state after the given whole 64-byte blocks; only where available.
void CompressWithHardware(std::array<std::uint32_t, 8>& state, const std::uint8_t* blocks, std::size_t count);

}  // namespace results
