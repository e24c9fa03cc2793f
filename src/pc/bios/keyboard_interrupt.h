#pragma once

#include "pc/machine.h"

namespace pc {

// The BIOS's own INT 09h handler with the US layout: shift, Ctrl, Alt and the
// toggle keys, Caps Lock, the keypad in both Num Lock states, function keys with
// their shifted, Ctrl and Alt codes, Alt-keypad entry, Ctrl-Break, Shift-PrtSc
// and Ctrl-Alt-Del. A program works with it when no driver replaces it.
void InstallKeyboardInterrupt(Machine& machine);

}  // namespace pc
