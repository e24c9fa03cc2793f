#pragma once

#include <cstdint>

namespace pc {

// The keyboard as the machine sees it through its ports. The host types bytes
// (make and break codes); the interface hands them to the machine one at a time,
// raising IRQ1 for each.
class Keyboard {
 public:
  static constexpr std::uint16_t DataPort = 0x60;
  static constexpr std::uint16_t StatusPort = 0x64;

  virtual ~Keyboard() = default;
  virtual void Type(std::uint8_t code) = 0;
  virtual std::uint8_t In(std::uint16_t port) = 0;
  virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
  // True while typed bytes have not reached the machine yet.
  virtual bool HasQueuedCodes() const = 0;
  // The lights Scroll (bit 0), Num (bit 1) and Caps Lock (bit 2); none on XT keyboards.
  virtual std::uint8_t Leds() const { return 0; }
  virtual void Reset() = 0;
};

}  // namespace pc
