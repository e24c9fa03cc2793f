#include "cyrkbd/at_controller.h"

#include "pc/bios_data_area.h"

namespace cyrkbd {

namespace {

constexpr std::uint8_t InputBufferFull = 0x02;

}  // namespace

std::uint8_t AtController::Status() { return machine_.ReadByte(pc::bda::At(pc::bda::KeyboardStatus)); }

void AtController::SetStatus(std::uint8_t value) { machine_.WriteByte(pc::bda::At(pc::bda::KeyboardStatus), value); }

void AtController::WaitForController() {
  for (std::uint32_t poll = 0; poll < ControllerPolls; ++poll)
    if ((machine_.In(0x64) & InputBufferFull) == 0) return;
}

std::uint8_t AtController::LedBitsFromFlags() {
  const unsigned flags = machine_.ReadByte(pc::bda::At(pc::bda::ShiftFlags)) & 0x70U;
  return static_cast<std::uint8_t>(((flags << 4U) | (flags >> 4U)) & 0x07U);  // rotated left by four
}

void AtController::SendControllerCommand(std::uint8_t command) {
  machine_.Cli();
  WaitForController();
  machine_.Out(0x64, command);
  machine_.Sti();
}

void AtController::SendToKeyboard(std::uint8_t byte) {
  for (int attempt = 0; attempt < Tries; ++attempt) {
    machine_.Cli();
    SetStatus(static_cast<std::uint8_t>(Status() & ~(AcknowledgeReceived | ResendReceived)));
    WaitForController();
    machine_.Out(0x60, byte);
    machine_.Sti();
    for (std::uint32_t poll = 0; poll < AnswerPolls; ++poll) {
      const std::uint8_t status = Status();
      if ((status & AcknowledgeReceived) != 0) return;
      if ((status & ResendReceived) != 0) break;
    }
  }
  SetStatus(static_cast<std::uint8_t>(Status() | TransmitError));
}

void AtController::UpdateLeds(EndOfInterrupt& endOfInterrupt) {
  machine_.Cli();
  if ((Status() & LedUpdateInProgress) != 0) {
    machine_.Sti();
    return;
  }
  SetStatus(static_cast<std::uint8_t>(Status() | LedUpdateInProgress));
  endOfInterrupt.Write();  // so that the keyboard's answers can interrupt
  SendToKeyboard(SetLeds);
  machine_.Cli();
  const std::uint8_t leds = LedBitsFromFlags();
  SetStatus(static_cast<std::uint8_t>((Status() & ~LedStateBits) | leds));
  if ((Status() & TransmitError) != 0) {
    SendToKeyboard(KeyboardEnable);
    machine_.Cli();
  } else {
    SendToKeyboard(leds);
    machine_.Cli();
    if ((Status() & TransmitError) != 0) {
      SendToKeyboard(KeyboardEnable);
      machine_.Cli();
    }
  }
  SetStatus(static_cast<std::uint8_t>(Status() & ~(LedUpdateInProgress | TransmitError)));
  machine_.Sti();
}

}  // namespace cyrkbd
