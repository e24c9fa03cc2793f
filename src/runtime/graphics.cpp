#include "runtime/graphics.h"

#include <algorithm>

#include "pc/cga.h"
#include "pc/vectors.h"

namespace runtime {

namespace {

pc::FarPtr PixelByte(int x, int y) {
  return {pc::Cga::VideoSegment, static_cast<std::uint16_t>(pc::GraphicsRowOffset(y) + x / 8)};
}

std::uint8_t PixelMask(int x) { return static_cast<std::uint8_t>(0x80U >> static_cast<unsigned>(x % 8)); }

std::uint16_t HeadWord(std::span<const std::uint8_t> picture, std::size_t at) {
  return static_cast<std::uint16_t>(picture[at] | (picture[at + 1] << 8U));
}

}  // namespace

void Graphics::HighResolution() {
  pc::Registers r;
  r.ax = 0x0006;
  machine_.Interrupt(pc::vector::VideoService, r);
  window_ = {0, 0, Width - 1, Height - 1};
  console_.UseBiosOutput();
}

void Graphics::SetWindow(int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, Width - 1);
  y2 = std::min(y2, Height - 1);
  if (x1 >= x2 || y1 >= y2) return;
  window_ = {x1, y1, x2, y2};
}

void Graphics::FillWindow(int colour) {
  const bool translate = colour == TranslateColour;
  const bool lit = (colour & 1) != 0;
  for (int y = window_.y1; y <= window_.y2; ++y) {
    for (int x = window_.x1; x <= window_.x2;) {
      const int byteEnd = std::min(window_.x2, x | 7);
      std::uint8_t mask = 0;
      for (int i = x; i <= byteEnd; ++i) mask = static_cast<std::uint8_t>(mask | PixelMask(i));
      const pc::FarPtr at = PixelByte(x, y);
      const std::uint8_t old = machine_.ReadByte(at);
      std::uint8_t fresh = 0;
      if (translate) {
        fresh = static_cast<std::uint8_t>((Translated(true) ? old : 0U) | (Translated(false) ? ~old : 0U));
      } else {
        fresh = lit ? 0xFF : 0x00;
      }
      machine_.WriteByte(at, static_cast<std::uint8_t>((old & ~mask) | (fresh & mask)));
      x = byteEnd + 1;
    }
  }
}

void Graphics::PutPicture(std::span<const std::uint8_t> picture, int x, int y) {
  if (picture.size() < PictureHeadBytes || HeadWord(picture, 0) != 1) return;
  const int width = HeadWord(picture, 2);
  const int height = HeadWord(picture, 4);
  const auto stride = static_cast<std::size_t>((width + 7) / 8);
  if (picture.size() < PictureHeadBytes + stride * static_cast<std::size_t>(height)) return;
  for (int stored = 0; stored < height; ++stored) {
    const int screenY = window_.y1 + y - stored;
    if (screenY < window_.y1 || screenY > window_.y2) continue;
    const std::uint8_t* row = &picture[PictureHeadBytes + stride * static_cast<std::size_t>(stored)];
    for (int i = 0; i < width; ++i) {
      const int screenX = window_.x1 + x + i;
      if (screenX < window_.x1 || screenX > window_.x2) continue;
      const bool lit = (row[i / 8] & PixelMask(i)) != 0;
      SetPixel(screenX, screenY, Translated(lit));
    }
  }
}

void Graphics::SetPixel(int x, int y, bool lit) {
  const pc::FarPtr at = PixelByte(x, y);
  const std::uint8_t old = machine_.ReadByte(at);
  machine_.WriteByte(at, static_cast<std::uint8_t>(lit ? old | PixelMask(x) : old & ~PixelMask(x)));
}

}  // namespace runtime
