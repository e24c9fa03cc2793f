#pragma once

#include <cstdint>

#include "cyrkbd/end_of_interrupt.h"
#include "pc/devices/at_keyboard.h"
#include "pc/machine.h"

namespace cyrkbd {

// The AT keyboard controller and the keyboard's lights. Every wait is bounded by
// its poll count; the keyboard's answers arrive as nested runs of the handler,
// which set the acknowledge and resend bits of 0040:0097.
class AtController {
 public:
  static constexpr std::uint32_t ControllerPolls = 65536;
  static constexpr std::uint32_t AnswerPolls = 0x1A00;
  static constexpr int Tries = 3;

  explicit AtController(pc::Machine& machine) : machine_(machine) {}

  void SendControllerCommand(std::uint8_t command);
  void SendToKeyboard(std::uint8_t byte);
  std::uint8_t LedBitsFromFlags();
  void UpdateLeds(EndOfInterrupt& endOfInterrupt);
  // Polls port 64h until the controller's input buffer is empty, at most ControllerPolls times.
  void WaitForController();

  std::uint8_t Status();
  void SetStatus(std::uint8_t value);

 private:
  pc::Machine& machine_;
};

}  // namespace cyrkbd
