#pragma once

#include <cstdint>

namespace pc {

class Machine;

// A DOS program: a C++ object with an entry point. DOS gives it a memory block
// that starts with its program segment prefix; the program reaches DOS, the BIOS
// and the hardware only through the machine.
class Program {
 public:
  virtual ~Program() = default;
  // Runs until the program ends through DOS; returning ends it with code 0.
  virtual void Main(Machine& machine, std::uint16_t pspSegment) = 0;
};

}  // namespace pc
