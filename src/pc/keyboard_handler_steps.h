#pragma once
// What a keyboard interrupt handler does at the ports, as the BIOS's, the driver's
// and a program's handlers all do it.

#include "pc/machine.h"

namespace pc {

// The XT keyboard holds its byte at port 60h until bit 7 of port 61h pulses.
void AcknowledgeXtKeyboard(Machine& machine);

// The non-specific end of interrupt: the interrupt controller takes the next
// keyboard interrupt only after it.
void EndOfInterrupt(Machine& machine);

}  // namespace pc
