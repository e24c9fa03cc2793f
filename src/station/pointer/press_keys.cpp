/*
 * Works out the keyboard bytes for a press: Enter where any key will do, or the arrows to the
 * pressed box and then Enter. A press outside the boxes gives no bytes.
 */
#include "station/pointer/press_keys.h"

#include "pc/devices/scan_codes.h"
#include "station/script/key_names.h"

namespace station {

namespace {

void Append(std::vector<std::uint8_t>& bytes, std::uint8_t key) {
  const auto stroke = Chord({key});
  bytes.insert(bytes.end(), stroke.begin(), stroke.end());
}

}  // namespace

// Boxes count from 1 and include their edges; 0 means that none was hit.
int BoxAt(const vizora::RatingPanel::BoxGeometry& boxes, PicturePoint point) {
  for (int b = 1; b <= vizora::BoxCount; ++b) {
    const auto& r = boxes.rect[b];
    if (point.x >= r.x1 && point.x <= r.x2 && point.y >= r.y1 && point.y <= r.y2) return b;
  }
  return 0;
}

PressKeys KeysOfPress(const ScreenUnderPress& under, PicturePoint point) {
  PressKeys keys;
  if (under.screen == PressScreen::AnyKey) {
    Append(keys.bytes, pc::scan::Enter);
    return keys;
  }
  if (under.screen != PressScreen::Rating || under.boxes == nullptr) return keys;
  const int box = BoxAt(*under.boxes, point);
  if (box == 0) return keys;
  // Num Lock turns the arrow keys into digits and a held Shift undoes that; without a move no
  // Shift is needed.
  const bool shifted = under.numLock && box != under.highlighted;
  if (shifted) keys.bytes.push_back(pc::scan::LeftShift);
  // From box 3 to box 5 this types Right twice; only one of the two loops runs.
  for (int b = under.highlighted; b < box; ++b) Append(keys.bytes, pc::scan::Right);
  for (int b = under.highlighted; b > box; --b) Append(keys.bytes, pc::scan::Left);
  if (shifted) keys.bytes.push_back(pc::scan::BreakOf(pc::scan::LeftShift));
  Append(keys.bytes, pc::scan::Enter);
  keys.acceptsRating = true;
  return keys;
}

}  // namespace station
