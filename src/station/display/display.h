#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pc/machine.h"
#include "station/log/testing_news.h"

namespace station {

// How a run ended, for what a display leaves for the user to see.
struct RunEnd {
  int status;
  // The last screen kept in view until the user is done with it: after a run
  // the user typed, or one asked to hold.
  bool hold;
  std::string_view directoryNote;  // what the run stored and where, or where the station directory is
};

// A screen and keyboard of the host for the simulated PC: it shows the PC's
// picture with its beeps and lights, and types what the user types into the
// PC's keyboard.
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
  // A testing has begun, was stored (with its record as the archive holds it) or
  // ended unstored, for a display that tells someone besides the research log.
  virtual void TellTesting(const TestingNews&, std::span<const std::uint8_t> /*record*/) {}

  // Why a participant code cannot be taken, "" when it can.
  using CodeCheck = std::function<std::string(std::string_view code)>;
  // Asks the person at the display for the participant code of the testing about
  // to begin, in a field of the host's over the PC's picture that the PC never
  // sees; the PC is paused, no key reaching it, until a code the check takes is
  // given. Nothing where the display cannot ask, or when a stop signal came;
  // PowerOff when the user closes the display.
  virtual std::optional<std::string> AskParticipantCode(const pc::Machine&, const CodeCheck&) { return std::nullopt; }
  // The run has ended: what stays for the user to see, for a display that keeps
  // something.
  virtual void ShowEnd(const pc::Machine&, const RunEnd&) {}
};

}  // namespace station
