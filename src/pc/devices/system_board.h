#pragma once

#include <cstdint>
#include <functional>

namespace pc {

// Port 61h of the system board: speaker gate and data (bits 0 and 1), the
// processor clock switch of turbo boards (bit 2) and, on XT-class machines, the
// keyboard acknowledge (bit 7). The speaker is heard as beeps: bursts of pulses on
// bit 1, each burst ended by any other activity of the machine.
class SystemBoard {
 public:
  static constexpr std::uint16_t Port = 0x61;
  static constexpr std::uint8_t SpeakerGate = 0x01;
  static constexpr std::uint8_t SpeakerData = 0x02;
  static constexpr std::uint8_t Speaker = SpeakerGate | SpeakerData;
  static constexpr std::uint8_t FastClock = 0x04;
  static constexpr std::uint8_t KeyboardAcknowledge = 0x80;

  struct Beep {
    std::uint32_t pulses = 0;
    std::uint64_t delayPasses = 0;  // delay-loop passes counted while it sounded
  };

  // Called with true when bit 7 rises and false when it falls.
  void OnAcknowledgeLine(std::function<void(bool)> listener) { acknowledgeLine_ = std::move(listener); }

  std::uint8_t Read() const { return value_; }
  void Write(std::uint8_t value);

  // A CPU delay loop of the given number of passes.
  void Delay(std::uint32_t passes) {
    if (sounding_) current_.delayPasses += passes;
  }
  void EndOfBurst() { sounding_ = false; }

  bool FastClockSelected() const { return (value_ & FastClock) != 0; }
  std::uint32_t BeepCount() const { return beeps_; }
  const Beep& LastBeep() const { return current_; }
  void Reset() {
    value_ = 0;
    sounding_ = false;
    beeps_ = 0;
    current_ = Beep{};
  }

 private:
  std::uint8_t value_ = 0;
  bool sounding_ = false;
  std::uint32_t beeps_ = 0;
  Beep current_;
  std::function<void(bool)> acknowledgeLine_;
};

}  // namespace pc
