#pragma once

#include "pc/machine_events.h"

namespace pc {

class Machine;

// The host's side of the PC, set once on the computer: it types the keys when the
// machine wants input. A host hears only what it overrides; one that types nothing
// leaves a halt waiting for ever, which is a fault.
class Host {
 public:
  virtual ~Host() = default;

  // The machine halts until the next interrupt: type the next key, or throw
  // InputExhausted or PowerOff.
  virtual void OnHalt(Machine&) { throw MachineFault("halt with no input"); }
  // A program looks at the keyboard: keys typed ahead of it arrive now.
  virtual void OnKeyboardLook(Machine&) {}
};

}  // namespace pc
