#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/machine.h"
#include "runtime/console.h"

namespace runtime {

// The compiler's CGA graphics library for the 640x200 two-colour mode: a graphics
// window that confines fills and pictures, a colour table that translates pixel
// values, fills and stored pictures. It draws into video memory directly, a fill
// or a picture as one run, as the library's string instructions did: a pending
// interrupt is taken once, at its start.
class Graphics {
 public:
  static constexpr int Width = 640;
  static constexpr int Height = 200;
  static constexpr int TranslateColour = -1;
  static constexpr std::size_t PictureHeadBytes = 6;

  struct Window {
    int x1, y1, x2, y2;
  };

  Graphics(pc::Machine& machine, Console& console) : machine_(machine), console_(console) {}

  // Video mode 6, cleared, the window the whole screen, console text through the BIOS.
  void HighResolution();
  // Clamped to the screen; a window that is empty after clamping is ignored, and
  // then false: the window in force stays.
  bool SetWindow(int x1, int y1, int x2, int y2);
  const Window& CurrentWindow() const { return window_; }
  void SetColorTable(int c0, int c1, int c2, int c3) { colours_ = {c0, c1, c2, c3}; }
  // Every pixel of the window becomes the colour; -1 translates each pixel through
  // the colour table.
  void FillWindow(int colour);
  void ClearWindow() { FillWindow(0); }
  // A picture with its 6-byte head (bits per pixel, width, height) and rows stored
  // bottom row first, its lower-left corner at (x, y) of the window, clipped to it.
  void PutPicture(std::span<const std::uint8_t> picture, int x, int y);

 private:
  // The CGA's video memory, reached as one run (a pending interrupt taken first).
  std::span<std::uint8_t> VideoMemory();
  bool Translated(bool lit) const { return (colours_[lit ? 1U : 0U] & 1) != 0; }

  pc::Machine& machine_;
  Console& console_;
  Window window_{0, 0, Width - 1, Height - 1};
  std::array<int, 4> colours_{0, 1, 2, 3};
};

}  // namespace runtime
