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
  // The byte the keyboard sends in place of a key when its buffer overflowed.
  static constexpr std::uint8_t Overrun = 0xFF;

  virtual ~Keyboard() = default;
  virtual void Type(std::uint8_t code) = 0;
  virtual std::uint8_t In(std::uint16_t port) = 0;
  virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
  virtual void Reset() = 0;
};

}  // namespace pc
