/*
 * Acts only on bits that change: each rise of the speaker data bit adds a pulse, opening a new
 * beep if none is sounding.
 */
#include "pc/devices/system_board.h"

namespace pc {

void SystemBoard::Write(std::uint8_t value) {
  const std::uint8_t rising = static_cast<std::uint8_t>(value & ~value_);
  const std::uint8_t falling = static_cast<std::uint8_t>(value_ & ~value);
  // Stored before the listener runs, so Read already gives the new value there.
  value_ = value;
  if ((rising & SpeakerData) != 0) {
    if (!sounding_) {
      sounding_ = true;
      ++beeps_;
      current_ = Beep{};
    }
    ++current_.pulses;
  }
  if (acknowledgeLine_) {
    if ((rising & KeyboardAcknowledge) != 0) acknowledgeLine_(true);
    if ((falling & KeyboardAcknowledge) != 0) acknowledgeLine_(false);
  }
}

}  // namespace pc
