#pragma once

#include "station/display/display.h"

namespace station {

// The PC with no screen of the host, for key scripts: it presents nothing and
// ends the run when the program waits for a key that no script types.
class HeadlessDisplay final : public Display {
 public:
  void Present(const pc::Machine&) override {}
  void WaitForInput(pc::Machine& machine) override;
  void PollInput(pc::Machine&) override {}
};

}  // namespace station
