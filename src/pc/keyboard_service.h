#pragma once

#include "pc/machine.h"

namespace pc {

// INT 16h over the keyboard buffer of the BIOS data area: 00h read a key word
// (waits), 01h key status (ZF clear and AX the word when one waits), 02h shift
// flags, and on the PCjr 05h with its typematic answer in AL.
void InstallKeyboardService(Machine& machine);

}  // namespace pc
