#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/memory.h"

namespace pc {

// The Color Graphics Adapter: 16 KiB of video memory at B800h, the mode register
// (3D8h) and colour select register (3D9h), and the picture it sends to the monitor.
class Cga {
 public:
  static constexpr std::uint16_t VideoSegment = 0xB800;
  static constexpr std::uint32_t VideoBase = 0xB8000;
  static constexpr std::uint32_t VideoBytes = 0x4000;
  static constexpr std::uint16_t ModePort = 0x3D8;
  static constexpr std::uint16_t ColorPort = 0x3D9;
  static constexpr int Width = 640;
  static constexpr int Height = 200;
  static constexpr std::size_t Pixels = std::size_t{Width} * Height;

  // Mode register bits.
  static constexpr std::uint8_t HighResText = 0x01;
  static constexpr std::uint8_t Graphics = 0x02;
  static constexpr std::uint8_t VideoEnable = 0x08;
  static constexpr std::uint8_t HighResGraphics = 0x10;
  static constexpr std::uint8_t Blink = 0x20;

  // The 16 colours of the RGBI monitor, as red, green, blue.
  // clang-format off
  static constexpr std::array<std::array<std::uint8_t, 3>, 16> Palette = {{
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
  }};
  // clang-format on

  void Out(std::uint16_t port, std::uint8_t value);
  std::uint8_t ModeRegister() const { return mode_; }
  bool ShowsGraphics() const { return (mode_ & Graphics) != 0; }
  void Reset() { mode_ = color_ = 0; }

  // The picture as colour numbers 0..15, one byte a pixel, row by row.
  void Render(const Memory& memory, std::span<std::uint8_t, Pixels> frame) const;
  // The same picture as red, green, blue and alpha bytes.
  void RenderRgba(const Memory& memory, std::span<std::uint8_t, Pixels * 4> frame) const;

 private:
  void RenderText(std::span<const std::uint8_t> video, std::span<std::uint8_t, Pixels> frame) const;
  void RenderGraphics(std::span<const std::uint8_t> video, std::span<std::uint8_t, Pixels> frame) const;
  void RenderGraphicsRgba(std::span<const std::uint8_t> video, std::span<std::uint8_t, Pixels * 4> frame) const;

  std::uint8_t mode_ = 0;
  std::uint8_t color_ = 0;
};

// The offset in video memory of pixel row y of the 640x200 mode: even rows from 0,
// odd rows from 2000h, 80 bytes a row.
constexpr std::uint16_t GraphicsRowOffset(int y) { return static_cast<std::uint16_t>((y / 2) * 80 + (y % 2) * 0x2000); }

}  // namespace pc
