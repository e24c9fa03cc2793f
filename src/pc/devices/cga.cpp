/*
 * Produces the 640x200 picture from video memory and the two stored registers, either as colour
 * numbers or as RGBA bytes. Text and blank frames take two steps to RGBA: Render writes colour
 * numbers, then a palette lookup expands them. Graphics frames skip the intermediate buffer and
 * are copied eight pixels at a time from a table. Both graphics paths must agree on row order, bit
 * order and colours, so a change to one belongs in the other.
 */
#include "pc/devices/cga.h"

#include <algorithm>

#include "pc/devices/character_rom.h"

namespace pc {

void Cga::Out(std::uint16_t port, std::uint8_t value) {
  if (port == ModePort) mode_ = value;
  if (port == ColorPort) color_ = value;
}

void Cga::Render(const Memory& memory, std::span<std::uint8_t, Pixels> frame) const {
  const auto video = memory.Bytes(VideoBase, VideoBytes);
  if ((mode_ & VideoEnable) == 0) std::fill(frame.begin(), frame.end(), std::uint8_t{0});
  else if (ShowsGraphics()) RenderGraphics(video, frame);
  else RenderText(video, frame);
}

namespace {

using Rgba = std::array<std::uint8_t, 4>;

Rgba RgbaOf(std::uint8_t colour) {
  const auto& rgb = Cga::Palette[colour];
  return {rgb[0], rgb[1], rgb[2], 0xFF};
}

}  // namespace

void Cga::RenderRgba(const Memory& memory, std::span<std::uint8_t, Pixels * 4> frame) const {
  // This path bypasses Render, so it has to check the enable bit itself; a disabled graphics
  // screen falls through and comes out black.
  if ((mode_ & VideoEnable) != 0 && ShowsGraphics()) {
    RenderGraphicsRgba(memory.Bytes(VideoBase, VideoBytes), frame);
    return;
  }
  std::array<std::uint8_t, Pixels> colours;
  Render(memory, colours);
  std::array<Rgba, Palette.size()> palette;
  for (std::size_t colour = 0; colour < palette.size(); ++colour)
    palette[colour] = RgbaOf(static_cast<std::uint8_t>(colour));
  auto out = frame.begin();
  for (std::uint8_t colour : colours) out = std::copy(palette[colour].begin(), palette[colour].end(), out);
}

void Cga::RenderGraphicsRgba(std::span<const std::uint8_t> video, std::span<std::uint8_t, Pixels * 4> frame) const {
  // Each video byte's eight pixels looked up whole, from a table of all 256
  // bytes in this frame's two colours.
  using EightPixels = std::array<std::uint8_t, 8 * sizeof(Rgba)>;
  const Rgba lit = RgbaOf(color_ & 0x0FU);
  const Rgba dark = RgbaOf(0);
  // Built anew for each frame because the lit colour comes from the current colour register. Entry
  // 81h holds a lit pixel, six dark ones and a lit one, 32 bytes in all.
  std::array<EightPixels, 256> pixelsOf;
  for (std::size_t bits = 0; bits < pixelsOf.size(); ++bits)
    for (std::size_t x = 0; x < 8; ++x) {
      const Rgba& pixel = (bits & (0x80U >> x)) != 0 ? lit : dark;
      std::copy(pixel.begin(), pixel.end(), pixelsOf[bits].begin() + static_cast<std::ptrdiff_t>(x * sizeof(Rgba)));
    }
  auto out = frame.begin();
  for (int y = 0; y < Height; ++y) {
    // Row 3 starts at 80 + 2000h = 2050h, since odd rows live in the second bank.
    const auto row = video.subspan(GraphicsRowOffset(y), Width / 8);
    for (std::uint8_t bits : row) out = std::copy(pixelsOf[bits].begin(), pixelsOf[bits].end(), out);
  }
}

void Cga::RenderText(std::span<const std::uint8_t> video, std::span<std::uint8_t, Pixels> frame) const {
  const bool blink = (mode_ & Blink) != 0;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const std::size_t cell = static_cast<std::size_t>(row * 80 + column) * 2;
      const std::uint8_t code = video[cell];
      const std::uint8_t attribute = video[cell + 1];
      const std::uint8_t foreground = attribute & 0x0FU;
      // Blink takes bit 7 away from the background, leaving colours 0 to 7; the glyph itself is
      // drawn steadily.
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
    // Rows are interleaved in memory but written to the frame in screen order.
    const std::uint8_t* row = &video[GraphicsRowOffset(y)];
    std::uint8_t* pixel = &frame[static_cast<std::size_t>(y * Width)];
    for (int column = 0; column < 80; ++column) {
      const std::uint8_t bits = row[column];
      for (int x = 0; x < 8; ++x) *pixel++ = (bits & (0x80U >> x)) != 0 ? lit : 0;
    }
  }
}

}  // namespace pc
