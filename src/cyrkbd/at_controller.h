#pragma once

#include <cstdint>

#include "cyrkbd/end_of_interrupt.h"
#include "pc/machine.h"

namespace cyrkbd {

// The AT keyboard controller and the keyboard's lights. Every wait is bounded by
// its poll count; the keyboard's answers arrive as nested runs of the handler,
// which set the acknowledge and resend bits of 0040:0097.
class AtController {
 public:
  static constexpr std::uint8_t DisableKeyboard = 0xAD;
  static constexpr std::uint8_t EnableKeyboard = 0xAE;
  static constexpr std::uint8_t SetLeds = 0xED;
  static constexpr std::uint8_t KeyboardEnable = 0xF4;
  static constexpr std::uint8_t Acknowledge = 0xFA;
  static constexpr std::uint8_t Resend = 0xFE;
  // Bits of the keyboard status byte 0040:0097.
  static constexpr std::uint8_t LedStateBits = 0x07;
  static constexpr std::uint8_t AtMarker = 0x08;
  static constexpr std::uint8_t AcknowledgeReceived = 0x10;
  static constexpr std::uint8_t ResendReceived = 0x20;
  static constexpr std::uint8_t LedUpdateInProgress = 0x40;
  static constexpr std::uint8_t TransmitError = 0x80;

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
