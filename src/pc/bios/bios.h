#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace pc {

// The ROM BIOS: fills the ROM and the BIOS data area as a BIOS leaves them after
// the power-on self test, and binds its services in ROM.
void InstallBios(Machine& machine);

// The buffer offset after p, as this BIOS advances its keyboard buffer pointers:
// the bounds words at 0080h/0082h, or the fixed buffer on a 1981 BIOS.
std::uint16_t NextBufferOffset(const Memory& memory, std::uint16_t p);

// True when the ROM's date is of 1981.
bool IsFirstBios(const Memory& memory);

}  // namespace pc
