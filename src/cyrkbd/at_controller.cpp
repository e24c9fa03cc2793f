/*
 * Sends commands to the AT keyboard controller and bytes to the keyboard, and keeps the keyboard's
 * lights in step with the lock flags. The sender shares the status byte in the BIOS data area with
 * the handler runs that interrupt it: a send clears the answer bits, writes its byte and polls
 * until a nested run sets one. A light update makes two such sends, the command and then the light
 * bits, and learns of a failure from the error bit.
 */
#include "cyrkbd/at_controller.h"

#include "pc/bios/bios_data_area.h"

namespace cyrkbd {

namespace {

using namespace pc::bda::keyboard_status;
using pc::AtKeyboard;

}  // namespace

std::uint8_t AtController::Status() { return machine_.ReadByte(pc::bda::At(pc::bda::KeyboardStatus)); }

void AtController::SetStatus(std::uint8_t value) { machine_.WriteByte(pc::bda::At(pc::bda::KeyboardStatus), value); }

void AtController::WaitForController() {
  for (std::uint32_t poll = 0; poll < ControllerPolls; ++poll)
    if ((machine_.In(AtKeyboard::StatusPort) & AtKeyboard::InputBufferFull) == 0) return;
}

std::uint8_t AtController::LedBitsFromFlags() {
  namespace shift = pc::bda::shift;
  const unsigned flags =
      machine_.ReadByte(pc::bda::At(pc::bda::ShiftFlags)) & (shift::CapsLock | shift::NumLock | shift::ScrollLock);
  // Caps Lock, 40h in the shift flags, comes out as 04h.
  return static_cast<std::uint8_t>(((flags << 4U) | (flags >> 4U)) & LedBits);  // rotated left by four
}

void AtController::SendControllerCommand(std::uint8_t command) {
  machine_.Cli();
  WaitForController();
  machine_.Out(AtKeyboard::StatusPort, command);
  machine_.Sti();
}

void AtController::SendToKeyboard(std::uint8_t byte) {
  for (int attempt = 0; attempt < Tries; ++attempt) {
    machine_.Cli();
    // Cleared with interrupts off before the byte goes out, so that an answer to an earlier byte
    // cannot pass for this one's.
    SetStatus(static_cast<std::uint8_t>(Status() & ~(AcknowledgeReceived | ResendReceived)));
    WaitForController();
    machine_.Out(AtKeyboard::DataPort, byte);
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
  // A nested handler run can find lights and flags still different and come back here; this bit
  // turns it away.
  if ((Status() & LedUpdateInProgress) != 0) {
    machine_.Sti();
    return;
  }
  SetStatus(static_cast<std::uint8_t>(Status() | LedUpdateInProgress));
  endOfInterrupt.Write();  // so that the keyboard's answers can interrupt
  SendToKeyboard(AtKeyboard::SetLeds);
  machine_.Cli();
  const std::uint8_t leds = LedBitsFromFlags();
  SetStatus(static_cast<std::uint8_t>((Status() & ~LedBits) | leds));
  if ((Status() & TransmitError) != 0) {
    SendToKeyboard(AtKeyboard::KeyboardEnable);
    machine_.Cli();
  } else {
    SendToKeyboard(leds);
    machine_.Cli();
    if ((Status() & TransmitError) != 0) {
      SendToKeyboard(AtKeyboard::KeyboardEnable);
      machine_.Cli();
    }
  }
  SetStatus(static_cast<std::uint8_t>(Status() & ~(LedUpdateInProgress | TransmitError)));
  machine_.Sti();
}

}  // namespace cyrkbd
