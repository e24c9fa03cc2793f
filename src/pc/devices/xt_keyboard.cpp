/*
 * Feeds typed codes to the port one at a time, each through Latch, which waits for an empty latch
 * and a low acknowledge line.
 */
#include "pc/devices/xt_keyboard.h"

namespace pc {

void XtKeyboard::Type(std::uint8_t code) {
  queue_.push_back(code);
  Latch();
}

std::uint8_t XtKeyboard::In(std::uint16_t port) {
  if (port != DataPort) return 0xFF;
  // With the latch empty, a read repeats the last byte.
  if (latch_) lastRead_ = *latch_;
  return lastRead_;
}

void XtKeyboard::AcknowledgeLine(bool high) {
  held_ = high;
  if (high) latch_.reset();
  else Latch();
}

void XtKeyboard::Latch() {
  if (latch_ || held_ || queue_.empty()) return;
  latch_ = queue_.front();
  queue_.pop_front();
  pic_.Raise(Pic::KeyboardIrq);
}

void XtKeyboard::Reset() {
  queue_.clear();
  latch_.reset();
  held_ = false;
}

}  // namespace pc
