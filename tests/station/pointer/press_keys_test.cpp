/*
 * Checks how a press on the picture becomes key bytes, in two steps: PanelBoxesOfTexts lays out
 * the rating boxes from the text file, and KeysOfPress turns a point, the kind of screen, the
 * highlighted box and the Num Lock state into scan codes. The box coordinates pinned by the first
 * test are those the points of the second are chosen from, so a change of the captions changes
 * both.
 */
#include "station/pointer/press_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "station/pointer/panel_boxes.h"
#include "support/vizora_files.h"

namespace {

using station::PicturePoint;
using station::PressScreen;
using Rect = vizora::RatingPanel::Rect;

// The boxes of the test texts' captions, as the program lays them out.
vizora::RatingPanel::BoxGeometry TestBoxes() {
  // EXPECT_TRUE does not stop the function, so a missing layout is reported and an empty geometry
  // returned in place of reading an empty optional.
  const auto boxes = station::PanelBoxesOfTexts(testing_support::TextFile());
  EXPECT_TRUE(boxes);
  return boxes.value_or(vizora::RatingPanel::BoxGeometry{});
}

TEST(PanelBoxes, AreThoseTheProgramLaysOutForTheCaptionsAfterTheSeparator) {
  const auto boxes = TestBoxes();
  const std::vector<Rect> expected = {
      {20, 172, 76, 196}, {76, 156, 132, 180}, {140, 172, 204, 196}, {204, 156, 260, 180}, {252, 172, 292, 196}};
  // Boxes count from 1 in the geometry and from 0 in the expected list.
  for (int b = 1; b <= vizora::BoxCount; ++b) {
    const Rect& r = boxes.rect[b];
    const Rect& e = expected[static_cast<std::size_t>(b - 1)];
    EXPECT_EQ(std::vector<int>({r.x1, r.y1, r.x2, r.y2}), std::vector<int>({e.x1, e.y1, e.x2, e.y2})) << "box " << b;
  }
  EXPECT_FALSE(station::PanelBoxesOfTexts(testing_support::ReportPart()));  // no separator line
}

// A release code is the make code with the top bit set: Left is 0x4B pressed and 0xCB released.
constexpr std::uint8_t Left = 0x4B, LeftUp = 0xCB, Right = 0x4D, RightUp = 0xCD, Enter = 0x1C, EnterUp = 0x9C;

constexpr std::uint8_t Shift = 0x2A, ShiftUp = 0xAA;

struct PressCase {
  std::string what;
  PressScreen screen;
  int highlighted;
  PicturePoint point;
  std::vector<std::uint8_t> bytes;
  bool numLock = false;
};

// The steps are the distance between highlight and target, then Enter: from 3 to 5 that is Right
// twice. Edges belong to a box: box 1 spans 20 to 76 across and 172 to 196 down, so (20, 172) and
// (48, 196) accept while 19 and 197 miss. Under Num Lock a Shift is held around the cursor keys,
// which would otherwise be digits, and let go before Enter; with no step to make there is no
// Shift.
TEST(KeysOfPress, MoveTheHighlightToTheBoxPressedAndAcceptItOrGoOnWhereAnyKeyDoes) {
  const auto boxes = TestBoxes();
  const std::vector<std::uint8_t> none, enter = {Enter, EnterUp};
  const std::vector<PressCase> cases = {
      {"box 1's centre from the middle",
       PressScreen::Rating,
       3,
       {48, 184},
       {Left, LeftUp, Left, LeftUp, Enter, EnterUp}},
      {"box 2's centre", PressScreen::Rating, 3, {104, 168}, {Left, LeftUp, Enter, EnterUp}},
      {"the middle box, highlighted", PressScreen::Rating, 3, {172, 184}, enter},
      {"box 4's centre", PressScreen::Rating, 3, {232, 168}, {Right, RightUp, Enter, EnterUp}},
      {"box 5's centre", PressScreen::Rating, 3, {272, 184}, {Right, RightUp, Right, RightUp, Enter, EnterUp}},
      {"box 4 from box 5", PressScreen::Rating, 5, {232, 168}, {Left, LeftUp, Enter, EnterUp}},
      {"box 5 under Num Lock",
       PressScreen::Rating,
       3,
       {272, 184},
       {Shift, Right, RightUp, Right, RightUp, ShiftUp, Enter, EnterUp},
       true},
      {"the box highlighted under Num Lock", PressScreen::Rating, 3, {172, 184}, enter, true},
      {"box 1's upper-left corner", PressScreen::Rating, 1, {20, 172}, enter},
      {"left of box 1", PressScreen::Rating, 1, {19, 184}, none},
      {"box 1's lower edge", PressScreen::Rating, 1, {48, 196}, enter},
      {"below box 1", PressScreen::Rating, 1, {48, 197}, none},
      {"box 5's lower-right corner", PressScreen::Rating, 5, {292, 196}, enter},
      {"right of box 5", PressScreen::Rating, 5, {293, 184}, none},
      {"between boxes 2 and 3", PressScreen::Rating, 3, {136, 184}, none},
      {"on the panel under box 2", PressScreen::Rating, 3, {104, 190}, none},
      {"on the portrait", PressScreen::Rating, 3, {400, 100}, none},
      {"on the instructions", PressScreen::Rating, 3, {60, 60}, none},
      {"the title or the pause, anywhere", PressScreen::AnyKey, 3, {400, 100}, enter},
      {"the title or the pause, where a box would be", PressScreen::AnyKey, 3, {48, 184}, enter},
      {"a screen with no obvious key", PressScreen::None, 3, {48, 184}, none},
  };
  for (const auto& c : cases) {
    const auto keys = station::KeysOfPress({c.screen, &boxes, c.highlighted, c.numLock}, c.point);
    EXPECT_EQ(keys.bytes, c.bytes) << c.what;
    // Only a press that types something on the rating screen accepts a rating. The Enter for the
    // title or the pause has bytes too, but must not be taken for an answer.
    EXPECT_EQ(keys.acceptsRating, c.screen == PressScreen::Rating && !c.bytes.empty()) << c.what;
  }
}

}  // namespace
