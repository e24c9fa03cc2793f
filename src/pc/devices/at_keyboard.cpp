/*
 * Passes bytes to the program through a one-byte output buffer. Refill loads it only when empty
 * and raises IRQ1; reading the data port empties it and refills at once, so each queued byte gets
 * its own interrupt request. Bytes written to the data port may queue an answer, which goes ahead
 * of waiting keys.
 */
#include "pc/devices/at_keyboard.h"

namespace pc {

void AtKeyboard::Type(std::uint8_t code) {
  keys_.push_back(code);
  Refill();
}

std::uint8_t AtKeyboard::In(std::uint16_t port) {
  if (port == StatusPort)
    return static_cast<std::uint8_t>((outputFull_ ? OutputBufferFull : 0) | (stuck_ ? InputBufferFull : 0));
  if (port != DataPort) return 0xFF;
  // With the buffer empty, a read repeats the last byte.
  const std::uint8_t value = output_;
  outputFull_ = false;
  Refill();
  return value;
}

void AtKeyboard::Out(std::uint16_t port, std::uint8_t value) {
  if (port == StatusPort) {
    commands_.push_back(value);
    if (value == DisableKeyboard) enabled_ = false;
    if (value == EnableKeyboard) {
      enabled_ = true;
      Refill();
    }
  } else if (port == DataPort) {
    ReceiveByte(value);
  }
}

void AtKeyboard::ReceiveByte(std::uint8_t value) {
  received_.push_back(value);
  Answer answer = Acknowledge;
  if (!script_.empty()) {
    answer = script_.front();
    script_.pop_front();
  }
  // Scripted silence queues nothing and leaves a pending LED command pending.
  if (!answer) return;
  if (*answer == Acknowledge) {
    if (awaitingLedByte_) {
      leds_ = value & 0x07U;
      awaitingLedByte_ = false;
    } else {
      // An acknowledged EDh makes the next acknowledged byte the lights: EDh, 02h sets leds_ to 2.
      awaitingLedByte_ = value == SetLeds;
    }
  }
  answers_.push_back(*answer);
  Refill();
}

void AtKeyboard::Refill() {
  if (outputFull_) return;
  if (!answers_.empty()) {
    output_ = answers_.front();
    answers_.pop_front();
  } else if (enabled_ && !keys_.empty()) {
    output_ = keys_.front();
    keys_.pop_front();
  } else {
    return;
  }
  outputFull_ = true;
  pic_.Raise(Pic::KeyboardIrq);
}

// The script, the stuck flag and both logs survive a reset.
void AtKeyboard::Reset() {
  keys_.clear();
  answers_.clear();
  outputFull_ = false;
  enabled_ = true;
  awaitingLedByte_ = false;
  leds_ = 0;
}

}  // namespace pc
