#pragma once

#include <iosfwd>
#include <string_view>

#include "pc/machine_host.h"

namespace station {

// A run with no screen of the host gives the PC's text to the host's streams, so
// that the run can be read: what a program prints through DOS to standard output,
// and what programs report on the debug console port (a run-time error) to
// standard error, code page 866 as UTF-8 with the host's line ends.
class HeadlessText final : public pc::Host {
 public:
  HeadlessText(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  void OnDosOutput(std::string_view text) override;
  void ShowDebugOutput(std::string_view report);

 private:
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace station
