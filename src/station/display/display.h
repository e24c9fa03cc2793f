#pragma once

#include <string_view>

#include "pc/machine.h"

namespace station {

// A screen and keyboard of the host for the simulated PC: it shows the PC's
// picture, and types what the user types into the PC's keyboard.
class Display {
 public:
  virtual ~Display() = default;
  // Shows the picture, its beeps and lights, if anything changed since the last time.
  virtual void Present(const pc::Machine& machine) = 0;
  // Waits until the user types something, and types it; PowerOff when the user
  // closes the display.
  virtual void WaitForInput(pc::Machine& machine) = 0;
  // Types what the user typed meanwhile, without waiting.
  virtual void PollInput(pc::Machine& machine) = 0;
  // What a program prints through DOS, for a display that shows it apart from the
  // PC's screen; one that shows the screen shows it there already.
  virtual void ShowDosOutput(std::string_view) {}
  // Before the end is shown, for a display that can: the last screen kept in view
  // until the user is done with it.
  virtual void HoldLastScreen(const pc::Machine&, int /*status*/) {}
  // The run has ended with that status: what stays for the user to see, with a
  // note of where the station directory is.
  virtual void ShowEnd(const pc::Machine&, int /*status*/, std::string_view /*directoryNote*/) {}
  // What programs wrote to the debug console port, such as the run time's error
  // report, for a display that does not show the PC's screen.
  virtual void ShowDebugOutput(std::string_view) {}
};

}  // namespace station
