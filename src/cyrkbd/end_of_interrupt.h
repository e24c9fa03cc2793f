#pragma once

#include "pc/keyboard_handler_steps.h"
#include "pc/machine.h"

namespace cyrkbd {

// The one end of interrupt of a handler run, written at the first step that
// calls for it and skipped at every later one.
class EndOfInterrupt {
 public:
  explicit EndOfInterrupt(pc::Machine& machine) : machine_(machine) {}
  void Write() {
    if (written_) return;
    pc::EndOfInterrupt(machine_);
    written_ = true;
  }

 private:
  pc::Machine& machine_;
  bool written_ = false;
};

}  // namespace cyrkbd
