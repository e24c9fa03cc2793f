#pragma once

#include <cstdint>

#include "runtime/indexed_array.h"
#include "runtime/runtime.h"
#include "vizora/report/interface_texts.h"

namespace vizora {

inline constexpr int BoxCount = 5;
inline constexpr int StartingBox = 3;  // the middle box, where every choice starts

// How a key, upper-cased (an extended key by its code), moves the highlight:
// cursor right, PgUp and PgDn (or their letters) one box right, cursor left, Home
// and End (or theirs) one box left; no other key moves it.
constexpr int HighlightStep(std::uint8_t key) {
  switch (key) {
    case 'M':
    case 'I':
    case 'Q': return 1;
    case 'K':
    case 'G':
    case 'O': return -1;
    default: return 0;
  }
}

// Space and Enter accept the highlighted box.
constexpr bool AcceptsTheBox(std::uint8_t key) { return key == ' ' || key == '\r'; }

// The five rating boxes at the bottom of the left half of the graphics screen,
// laid out around their captions, highlighted by inversion, and the keys that
// move the highlight and accept a rating.
class RatingPanel {
 public:
  template <typename T>
  using PerBox = runtime::IndexedArray<T, 1, BoxCount>;

  struct Rect {
    std::int16_t x1, y1, x2, y2;
  };

  static constexpr PerBox<std::int16_t> BoxCentreColumns = {{7, 14, 22, 30, 35}};
  static constexpr PerBox<std::int16_t> BoxRows = {{23, 21, 23, 21, 23}};
  // The lower-left corner of the screen, inverted under the boxes.
  static constexpr Rect PanelField = {0, 150, 319, 199};

  // Where each box stands, laid out around its two caption lines.
  struct BoxGeometry {
    PerBox<std::int16_t> width{};
    PerBox<std::int16_t> left{};
    PerBox<std::int16_t> top{};
    PerBox<std::int16_t> lines{};
    PerBox<Rect> rect{};
  };
  static BoxGeometry LayOutBoxes(const InterfaceTexts::Captions& captions);

  RatingPanel(runtime::Runtime& runtime, const InterfaceTexts& texts) : runtime_(runtime), texts_(texts) {}

  void ComputeBoxGeometry();
  void DrawRatingPanel();
  void ToggleBox(int box);
  // Returns with the slot holding the accepted rating 1..5, or ends the program (Esc).
  void ReadRating(std::uint8_t& slot);

  const Rect& BoxRect(int box) const { return geometry_.rect[box]; }
  std::int16_t BoxLeft(int box) const { return geometry_.left[box]; }

 private:
  runtime::Runtime& runtime_;
  const InterfaceTexts& texts_;
  BoxGeometry geometry_{};
};

}  // namespace vizora
