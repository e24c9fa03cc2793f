#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "pc/devices/keyboard.h"
#include "pc/devices/pic.h"

namespace pc {

// The PC/XT keyboard interface: a latch on port 60h that holds one byte until the
// program pulses port 61h bit 7; only then is the next byte latched.
class XtKeyboard final : public Keyboard {
 public:
  explicit XtKeyboard(Pic& pic) : pic_(pic) {}

  void Type(std::uint8_t code) override;
  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t, std::uint8_t) override {}
  void Reset() override;

  // Port 61h bit 7: high clears the latch and holds it clear, low releases it.
  void AcknowledgeLine(bool high);

 private:
  void Latch();

  Pic& pic_;
  std::deque<std::uint8_t> queue_;
  std::optional<std::uint8_t> latch_;
  std::uint8_t lastRead_ = 0;
  bool held_ = false;
};

}  // namespace pc
