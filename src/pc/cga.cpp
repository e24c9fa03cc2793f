/*
 * Turns the adapter's two registers and its video memory into a 640x200 picture. Port writes only
 * store the mode and colour bytes; nothing is drawn until a caller asks for a frame, which then
 * reflects registers and memory as they stand. Render chooses blank, graphics or text from the
 * mode bits, and RenderRgba expands its colour numbers through the palette.
 */
#include "pc/cga.h"

#include <algorithm>

#include "pc/character_rom.h"

namespace pc {

void Cga::Out(std::uint16_t port, std::uint8_t value) {
  if (port == ModePort) mode_ = value;
  if (port == ColorPort) color_ = value;
}

void Cga::Render(const Memory& memory, std::span<std::uint8_t, Pixels> frame) const {
  const auto video = memory.Bytes(VideoBase, VideoBytes);
  // The enable bit is tested first, so a disabled display is black whatever the other mode bits
  // say.
  if ((mode_ & VideoEnable) == 0) std::fill(frame.begin(), frame.end(), std::uint8_t{0});
  else if (ShowsGraphics()) RenderGraphics(video, frame);
  else RenderText(video, frame);
}

void Cga::RenderRgba(const Memory& memory, std::span<std::uint8_t, Pixels * 4> frame) const {
  std::array<std::uint8_t, Pixels> colours;
  Render(memory, colours);
  auto out = frame.begin();
  for (std::uint8_t colour : colours) {
    const auto& rgb = Palette[colour];
    out = std::copy(rgb.begin(), rgb.end(), out);
    *out++ = 0xFF;
  }
}

void Cga::RenderText(std::span<const std::uint8_t> video, std::span<std::uint8_t, Pixels> frame) const {
  const bool blink = (mode_ & Blink) != 0;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      // Two bytes a cell, code then attribute: row 1, column 2 is cell 82, with its code at 164
      // and attribute at 165.
      const std::size_t cell = static_cast<std::size_t>(row * 80 + column) * 2;
      const std::uint8_t code = video[cell];
      const std::uint8_t attribute = video[cell + 1];
      const std::uint8_t foreground = attribute & 0x0FU;
      // With blink on, bit 7 stops counting as colour: attribute F0h gives background 7 instead of
      // 15.
      const std::uint8_t background = static_cast<std::uint8_t>((attribute >> 4U) & (blink ? 0x07U : 0x0FU));
      for (int line = 0; line < 8; ++line) {
        const std::uint8_t bits = CharacterRom[std::size_t{code} * 8 + static_cast<std::size_t>(line)];
        std::uint8_t* pixel = &frame[static_cast<std::size_t>((row * 8 + line) * Width + column * 8)];
        for (int x = 0; x < 8; ++x) pixel[x] = (bits & (0x80U >> x)) != 0 ? foreground : background;
      }
    }
  }
}

void Cga::RenderGraphics(std::span<const std::uint8_t> video, std::span<std::uint8_t, Pixels> frame) const {
  const std::uint8_t lit = color_ & 0x0FU;
  for (int y = 0; y < Height; ++y) {
    const std::uint8_t* row = &video[GraphicsRowOffset(y)];
    std::uint8_t* pixel = &frame[static_cast<std::size_t>(y * Width)];
    for (int column = 0; column < 80; ++column) {
      const std::uint8_t bits = row[column];
      for (int x = 0; x < 8; ++x) *pixel++ = (bits & (0x80U >> x)) != 0 ? lit : 0;
    }
  }
}

}  // namespace pc
