#pragma once

#include <iosfwd>

#include "station/display/display.h"

namespace station {

// The PC with no screen of the host, for key scripts: it presents nothing, ends
// the run when the program waits for a key that no script types, and writes what
// a program prints through DOS to the host's standard output and what it reports
// on the debug console port (a run-time error) to standard error, so that the run
// can be read.
class HeadlessDisplay final : public Display {
 public:
  HeadlessDisplay(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  void Present(const pc::Machine&) override {}
  void WaitForInput(pc::Machine& machine) override;
  void PollInput(pc::Machine&) override {}
  void ShowDosOutput(std::string_view text) override;
  void ShowDebugOutput(std::string_view text) override;

 private:
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace station
