#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "pc/devices/keyboard.h"
#include "pc/devices/pic.h"

namespace pc {

// The AT's 8042 keyboard controller with the keyboard behind it. The controller's
// output buffer (port 60h) is filled first from the keyboard's answers to bytes the
// program sent, then from typed key codes, which are held back while the keyboard
// is disabled (command ADh) until it is enabled again (AEh).
class AtKeyboard final : public Keyboard {
 public:
  static constexpr std::uint8_t OutputBufferFull = 0x01;
  static constexpr std::uint8_t InputBufferFull = 0x02;
  static constexpr std::uint8_t DisableKeyboard = 0xAD;
  static constexpr std::uint8_t EnableKeyboard = 0xAE;
  static constexpr std::uint8_t SetLeds = 0xED;
  static constexpr std::uint8_t KeyboardEnable = 0xF4;  // to the keyboard: clear its buffer and scan
  static constexpr std::uint8_t Acknowledge = 0xFA;
  static constexpr std::uint8_t Resend = 0xFE;

  // One scripted answer to a byte sent to the keyboard; nullopt is silence. An
  // acknowledge FAh in a script is the keyboard's ordinary handling of the byte.
  using Answer = std::optional<std::uint8_t>;

  explicit AtKeyboard(Pic& pic) : pic_(pic) {}

  void Type(std::uint8_t code) override;
  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;
  // The lights: Scroll Lock bit 0, Num Lock bit 1, Caps Lock bit 2.
  std::uint8_t Leds() const { return leds_; }
  void Reset() override;

  // The answers to the next bytes sent, in order; afterwards the keyboard answers normally.
  void ScriptAnswers(std::vector<Answer> answers) { script_.assign(answers.begin(), answers.end()); }
  // Keeps the controller's input buffer full, as a controller that never becomes ready.
  void SetInputBufferStuck(bool stuck) { stuck_ = stuck; }
  bool Enabled() const { return enabled_; }
  const std::vector<std::uint8_t>& BytesReceived() const { return received_; }
  const std::vector<std::uint8_t>& CommandsReceived() const { return commands_; }

 private:
  void ReceiveByte(std::uint8_t value);
  void Refill();

  Pic& pic_;
  std::deque<std::uint8_t> keys_;
  std::deque<std::uint8_t> answers_;
  std::deque<Answer> script_;
  std::vector<std::uint8_t> received_;
  std::vector<std::uint8_t> commands_;
  std::uint8_t output_ = 0;
  bool outputFull_ = false;
  bool enabled_ = true;
  bool stuck_ = false;
  bool awaitingLedByte_ = false;
  std::uint8_t leds_ = 0;
};

}  // namespace pc
