#pragma once

#include <cstdint>
#include <vector>

#include "station/display/picture_presses.h"
#include "vizora/panel/rating_panel.h"

namespace station {

// The screens of the test on which a press has an obvious key.
enum class PressScreen : std::uint8_t {
  None,    // no obvious key: a press does nothing
  AnyKey,  // the title and the report's pause, where any key goes on
  Rating,  // the rating panel waiting for a rating
};

// What a press finds on the screen shown: for the rating panel, its boxes and the
// box highlighted, and whether Num Lock makes the keypad's cursor keys digits.
struct ScreenUnderPress {
  PressScreen screen = PressScreen::None;
  const vizora::RatingPanel::BoxGeometry* boxes = nullptr;
  int highlighted = vizora::StartingBox;
  bool numLock = false;
};

// The PC's keys for a press, as make and break codes, and whether the last of
// them accepts a rating.
struct PressKeys {
  std::vector<std::uint8_t> bytes;
  bool acceptsRating = false;
};

// The rating box at the point, 0 where none is.
int BoxAt(const vizora::RatingPanel::BoxGeometry& boxes, PicturePoint point);

// On the rating panel, a press on a box moves the highlight there with the cursor
// keys (under Num Lock with Shift held, as the keypad's digits are then its cursor
// keys) and accepts it with Enter, as a subject at the keyboard would; elsewhere on
// it nothing. Where any key goes on, a press anywhere is Enter.
PressKeys KeysOfPress(const ScreenUnderPress& under, PicturePoint point);

}  // namespace station
