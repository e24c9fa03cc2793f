#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/runtime_program.h"
#include "support/vizora_pc.h"
#include "vizora/panel/rating_panel.h"

namespace {

using testing_support::Repeat;
using testing_support::VizoraPc;

// The rating of portrait 1 after these keys, the other portraits rated with Enter.
int FirstRating(const std::string& keys) {
  VizoraPc pc;
  EXPECT_EQ(pc.Run("Enter " + keys + " " + Repeat("Enter", 47) + " Space n"), 0) << keys;
  return pc.Folder().Read("VIZORA.DAT")[0];
}

TEST(RatingPanel, KeysMoveTheHighlightAndAccept) {
  const struct {
    const char* keys;
    int rating;
    // clang-format off
  } cases[] = {
      {"Enter", 3},           {"Right Right Space", 5}, {"Left Left Left Left Left Enter", 1},
      {"m Enter", 4},         {"LShift+q Enter", 4},    {"k Enter", 2},
      {"o Enter", 2},         {"PgUp PgDn Enter", 5},   {"Home End Enter", 1},
      {"7 a Enter", 3},       {"Right Right Right Right Enter", 5},
      {"[Right Right] Enter", 3},  // typed ahead while the portrait was drawn: discarded
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(FirstRating(c.keys), c.rating) << c.keys;
}

TEST(RatingPanel, HighlightsByInversionAndLeavesThePanelAsItWas) {
  VizoraPc pc;
  EXPECT_EQ(pc.Run("Enter"), VizoraPc::Exhausted);  // waiting on portrait 1
  // Box 3 ("neither"/"nor", width 7, centre 22): highlighted, rectangle (140, 172)-(204, 196).
  EXPECT_FALSE(pc.Lit(141, 173));  // inside the rectangle, outside the glyphs: inverted to dark
  EXPECT_TRUE(pc.Lit(139, 173));   // the panel field around it stays lit
  EXPECT_FALSE(pc.Lit(20, 60));    // the instructions stand on the dark background
}

std::uint8_t ReadGeometry(const std::string& captions, vizora::RatingPanel::Rect& box1, std::int16_t& left1) {
  testing_support::ScriptedPc pc;
  pc.Folder().Write("Vizora.txt", "=====\r\nprompt\r\n\r\n\r\n\r\n\r\n\r\n" + captions);
  return pc.Run("", [&](runtime::Runtime& rt) {
    vizora::TextResource resource(rt);
    vizora::InterfaceTexts texts(rt);
    texts.LoadInterfaceTexts(resource);
    vizora::RatingPanel panel(rt, texts);
    panel.ComputeBoxGeometry();
    box1 = panel.BoxRect(1);
    left1 = panel.BoxLeft(1);
  });
}

TEST(RatingPanel, LaysTheBoxesOutAroundTheirCaptions) {
  const struct {
    const char* captions;
    vizora::RatingPanel::Rect box;
    std::int16_t left;
  } cases[] = {
      {"123456789\r\nabcd\r\n", {12, 172, 92, 196}, 3},       // two lines
      {"\r\nabcd\r\n", {28, 180, 68, 196}, 5},                // no upper caption: only the lower line
      {"abcd\r\n\r\n", {28, 172, 68, 188}, 5},                // no lower caption
      {"\r\n\r\n", {44, 180, 52, 196}, 7},                    // none: 9 pixels wide at the centre column
      {"ABCDEFGHIJKLMNOP\r\nx\r\n", {-4, 172, 132, 196}, 1},  // too wide: starts at column 1
  };
  for (const auto& c : cases) {
    vizora::RatingPanel::Rect box{};
    std::int16_t left = 0;
    EXPECT_EQ(ReadGeometry(c.captions, box, left), 0);
    EXPECT_EQ(left, c.left) << c.captions;
    EXPECT_EQ(box.x1, c.box.x1) << c.captions;
    EXPECT_EQ(box.y1, c.box.y1) << c.captions;
    EXPECT_EQ(box.x2, c.box.x2) << c.captions;
    EXPECT_EQ(box.y2, c.box.y2) << c.captions;
  }
}

}  // namespace

namespace {

// The panel field as it stands while portrait 1 waits for its rating: '#' lit, '.' dark.
std::string PanelPicture(VizoraPc& pc) {
  std::string picture;
  for (int y = 150; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) picture += pc.Lit(x, y) ? '#' : '.';
    picture += '\n';
  }
  return picture;
}

TEST(RatingPanel, LooksAsItsGoldenPicture) {
  VizoraPc pc;
  EXPECT_EQ(pc.Run("Enter"), VizoraPc::Exhausted);
  std::ifstream golden(GOLDEN_DIR "/panel.txt");
  const std::string expected((std::istreambuf_iterator<char>(golden)), std::istreambuf_iterator<char>());
  EXPECT_EQ(PanelPicture(pc), expected);
}

}  // namespace
