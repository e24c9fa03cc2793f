/*
 * Draws into the CGA's one-bit-per-pixel graphics memory, eight pixels to a byte. HighResolution
 * sets the mode and a full-screen window; fills and pictures are then clipped to whatever window
 * SetWindow last accepted. Both can pass pixels through Translated, which decides whether a lit or
 * dark pixel ends up lit.
 */
#include "runtime/graphics.h"

#include <algorithm>

#include "pc/devices/cga.h"
#include "pc/vectors.h"

namespace runtime {

namespace {

// The leftmost pixel is the top bit: x = 10 gives 0x20. x must not be negative, or the shift count
// would be out of range.
std::uint8_t PixelMask(int x) { return static_cast<std::uint8_t>(0x80U >> static_cast<unsigned>(x % 8)); }

std::uint16_t HeadWord(std::span<const std::uint8_t> picture, std::size_t at) {
  return static_cast<std::uint16_t>(picture[at] | (picture[at + 1] << 8U));
}

// What a fill makes of a byte: (old & keep) ^ flip covers the plain colours and
// the four colour tables a translating fill can meet.
struct Paint {
  // Keep 0x00 sets every pixel to flip's bit; keep 0xFF leaves the pixels as they are with flip
  // 0x00, or inverts them with flip 0xFF.
  std::uint8_t keep, flip;
  std::uint8_t operator()(std::uint8_t old) const { return static_cast<std::uint8_t>((old & keep) ^ flip); }
  void Masked(std::uint8_t& at, std::uint8_t mask) const {
    at = static_cast<std::uint8_t>((at & ~mask) | (mask & (*this)(at)));
  }
};

}  // namespace

std::span<std::uint8_t> Graphics::VideoMemory() {
  return machine_.Block({pc::Cga::VideoSegment, 0}, static_cast<std::uint16_t>(pc::Cga::VideoBytes));
}

void Graphics::HighResolution() {
  pc::Registers r;
  r.ax = 0x0006;
  machine_.Interrupt(pc::vector::VideoService, r);
  window_ = {0, 0, Width - 1, Height - 1};
  // Direct text output stores character and attribute pairs, which would show up as stray pixels
  // in this mode.
  console_.UseBiosOutput();
}

// Corners are clamped to the screen first; a window under two pixels wide or high is then refused
// and the old one stays.
bool Graphics::SetWindow(int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, Width - 1);
  y2 = std::min(y2, Height - 1);
  if (x1 >= x2 || y1 >= y2) return false;
  window_ = {x1, y1, x2, y2};
  return true;
}

void Graphics::FillWindow(int colour) {
  Paint paint{0x00, (colour & 1) != 0 ? std::uint8_t{0xFF} : std::uint8_t{0x00}};
  if (colour == TranslateColour) {
    // Flip is what a dark pixel becomes; keep is set only when lit and dark pixels come out
    // different. Lit to dark and dark to lit thus gives 0xFF for both, an inversion.
    const bool keepLit = Translated(true), litFromDark = Translated(false);
    paint = {keepLit != litFromDark ? std::uint8_t{0xFF} : std::uint8_t{0x00},
             litFromDark ? std::uint8_t{0xFF} : std::uint8_t{0x00}};
  }
  const int first = window_.x1 / 8, last = window_.x2 / 8;
  // The masks spare pixels outside the window in its edge bytes: x1 = 10 gives 0x3F, x2 = 20 gives
  // 0xF8. If both edges share a byte, their intersection is used.
  const auto leftMask = static_cast<std::uint8_t>(0xFFU >> static_cast<unsigned>(window_.x1 % 8));
  const auto rightMask = static_cast<std::uint8_t>(0xFFU << static_cast<unsigned>(7 - window_.x2 % 8));
  const std::span<std::uint8_t> video = VideoMemory();
  for (int y = window_.y1; y <= window_.y2; ++y) {
    std::uint8_t* row = video.data() + pc::GraphicsRowOffset(y);
    if (first == last) {
      paint.Masked(row[first], static_cast<std::uint8_t>(leftMask & rightMask));
      continue;
    }
    paint.Masked(row[first], leftMask);
    for (int i = first + 1; i < last; ++i) row[i] = paint(row[i]);
    paint.Masked(row[last], rightMask);
  }
}

// x and y are relative to the window, and y places the bottom row, because rows are stored from
// the bottom up.
void Graphics::PutPicture(std::span<const std::uint8_t> picture, int x, int y) {
  if (picture.size() < PictureHeadBytes || HeadWord(picture, 0) != 1) return;
  const int width = HeadWord(picture, 2);
  const int height = HeadWord(picture, 4);
  const auto stride = static_cast<std::size_t>((width + 7) / 8);
  if (picture.size() < PictureHeadBytes + stride * static_cast<std::size_t>(height)) return;
  // The picture's columns that fall inside the window.
  const int firstColumn = std::max(0, -x);
  // With a window 100 pixels wide, x = 95 and width 20, the last column is 4. A picture wholly to
  // one side leaves an empty range.
  const int lastColumn = std::min(width - 1, window_.x2 - window_.x1 - x);
  const std::span<std::uint8_t> video = VideoMemory();
  for (int stored = 0; stored < height; ++stored) {
    const int screenY = window_.y1 + y - stored;
    if (screenY < window_.y1 || screenY > window_.y2) continue;
    const std::uint8_t* row = &picture[PictureHeadBytes + stride * static_cast<std::size_t>(stored)];
    std::uint8_t* screenRow = video.data() + pc::GraphicsRowOffset(screenY);
    for (int i = firstColumn; i <= lastColumn; ++i) {
      const int screenX = window_.x1 + x + i;
      std::uint8_t& at = screenRow[screenX / 8];
      // Dark pixels are written too, so the picture replaces what lay beneath it.
      const bool lit = Translated((row[i / 8] & PixelMask(i)) != 0);
      at = static_cast<std::uint8_t>(lit ? at | PixelMask(screenX) : at & ~PixelMask(screenX));
    }
  }
}

}  // namespace runtime
