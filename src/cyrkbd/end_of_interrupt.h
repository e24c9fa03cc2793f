#pragma once

#include "pc/machine.h"
#include "pc/devices/pic.h"

namespace cyrkbd {

// The one end of interrupt of a handler run, written at the first step that
// calls for it and skipped at every later one.
class EndOfInterrupt {
 public:
  explicit EndOfInterrupt(pc::Machine& machine) : machine_(machine) {}
  void Write() {
    if (written_) return;
    machine_.Out(pc::Pic::CommandPort, pc::Pic::EndOfInterrupt);
    written_ = true;
  }

 private:
  pc::Machine& machine_;
  bool written_ = false;
};

}  // namespace cyrkbd
