/*
 * Checks the Vizora.txt files that ship with the program, once for each language, so that an
 * edited or translated text cannot break the program's layout. The first test reads the raw lines
 * and counts blocks, section headers and interface lines. The other two pass the file through the
 * program's own classes, one to see that the caption boxes stay apart, the other to compose
 * reports at the five levels. InterfaceTexts must be loaded before the panel or the report is
 * used.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/runtime_program.h"
#include "vizora/panel/rating_panel.h"
#include "vizora/report/report.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::string Shipped(const std::string& language) {
  // Binary mode keeps the CR LF pairs that Lines checks. A file that cannot be opened reads as an
  // empty text, which then fails at the separator.
  std::ifstream in(std::filesystem::path(DATA_DIR) / language / "Vizora.txt", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits at CR LF and drops the pair. A tail without one fails the test and is left out of the
// result.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

class ShippedTexts : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedTexts, HaveTheBlocksTheReportReadsAndTheInterfaceLines) {
  const auto lines = Lines(Shipped(GetParam()));
  const auto separator = std::find(lines.begin(), lines.end(), "=====");
  ASSERT_NE(separator, lines.end());
  // The separator itself and sixteen lines: the prompt, five instructions and ten captions.
  ASSERT_EQ(lines.end() - separator, 17);
  // Longest prompt and instruction lines; the captions from index 6 on may have 16 characters.
  const std::size_t limits[] = {30, 36, 36, 36, 36, 36};
  for (std::size_t i = 0; i < 16; ++i)
    EXPECT_LE(separator[static_cast<std::ptrdiff_t>(i + 1)].size(), i < 6 ? limits[i] : 16U) << i;

  // Ten blocks: the sections each needs, a closing header, the block end.
  const int sections[] = {5, 4, 5, 5, 4, 4, 4, 4, 4, 5};
  // The iterator runs on through the ten blocks, so a block with a missing or extra end shifts the
  // ones after it.
  auto line = lines.begin();
  for (int block = 0; block < 10; ++block) {
    int headers = 0;
    for (; line != separator && !(line->size() > 0 && (*line)[0] == '-'); ++line) {
      // Setting bit 0x20 turns F into f, so a header may start with either.
      if (!line->empty() && (((*line)[0] | 0x20) == 'f')) ++headers;
      EXPECT_LE(line->size(), 80U);
    }
    ASSERT_NE(line, separator) << "block " << block + 1 << " has no end";
    // Block 1 has 5 sections and therefore 6 headers, since the last section needs a header after
    // it to close it.
    EXPECT_EQ(headers, sections[block] + 1) << "block " << block + 1;
    ++line;
  }
  // Text left between the tenth block's end and the separator would fail here.
  EXPECT_EQ(line, separator);
}

TEST_P(ShippedTexts, HaveCaptionsThatFitThePanelApart) {
  testing_support::ScriptedPc pc;
  pc.Folder().Write("Vizora.txt", Shipped(GetParam()));
  std::vector<vizora::RatingPanel::Rect> boxes;
  std::vector<std::pair<int, int>> cells;  // caption columns, first and last, per box
  EXPECT_EQ(pc.Run("",
                   [&](runtime::Runtime& rt) {
                     vizora::TextResource resource(rt);
                     vizora::InterfaceTexts texts(rt);
                     texts.LoadInterfaceTexts(resource);
                     vizora::RatingPanel panel(rt, texts);
                     panel.ComputeBoxGeometry();
                     for (int b = 1; b <= 5; ++b) {
                       boxes.push_back(panel.BoxRect(b));
                       // Box b has captions 2b - 1 and 2b, so box 5 has 9 and 10. The wider one
                       // sets the last column: 9 characters from column 3 end at column 11.
                       const auto width =
                           std::max(texts.BoxCaptions()[2 * b - 1].size(), texts.BoxCaptions()[2 * b].size());
                       cells.emplace_back(panel.BoxLeft(b), panel.BoxLeft(b) + static_cast<int>(width) - 1);
                     }
                   }),
            0);
  constexpr auto field = vizora::RatingPanel::PanelField;
  for (std::size_t b = 0; b < 5; ++b) {
    EXPECT_GE(boxes[b].x1, field.x1) << b + 1;
    EXPECT_LE(boxes[b].x2, field.x2) << b + 1;
    EXPECT_GE(boxes[b].y1, field.y1) << b + 1;
    EXPECT_LE(boxes[b].y2, field.y2) << b + 1;
    if (b + 2 < 5) {
      EXPECT_LT(cells[b].second, cells[b + 2].first) << b + 1;  // boxes on the same rows
    }
    // A highlight inverts its whole rectangle: no pixel of one box may lie in another.
    for (std::size_t other = b + 1; other < 5; ++other) {
      // The corners belong to the rectangles, so the comparisons are strict: boxes that share one
      // pixel column and a row are not apart.
      const bool apart = boxes[b].x2 < boxes[other].x1 || boxes[other].x2 < boxes[b].x1 ||
                         boxes[b].y2 < boxes[other].y1 || boxes[other].y2 < boxes[b].y1;
      EXPECT_TRUE(apart) << "boxes " << b + 1 << " and " << other + 1;
    }
  }
}

TEST_P(ShippedTexts, GiveAReportThatNamesEveryScaleAndLevel) {
  for (int level = -2; level <= 2; ++level) {
    testing_support::ScriptedPc pc;
    pc.Folder().Write("Vizora.txt", Shipped(GetParam()));
    // Space answers the pause in the middle of the report.
    ASSERT_EQ(pc.Run("Space",
                     [&](runtime::Runtime& rt) {
                       vizora::TextResource resource(rt);
                       vizora::InterfaceTexts texts(rt);
                       texts.LoadInterfaceTexts(resource);
                       vizora::Report report(rt, resource, texts);
                       vizora::Profile profile{};
                       for (int v = 1; v <= 4; ++v) profile.Levels[v] = static_cast<std::int16_t>(level);
                       report.ComposeReport(profile);
                     }),
              0);
    const std::string file = pc.Folder().Read("VIZORA.TMP");
    for (int v = 1; v <= 4; ++v) {
      char wanted[40];
      // The sign is always printed, as in "F1, level +2:". The Russian word is spelled in code
      // page 866 bytes, as the text file holds it.
      std::snprintf(wanted, sizeof wanted, "F%d, %s %+d:", v,
                    GetParam() == "en" ? "level" : "\xE3\xE0\xAE\xA2\xA5\xAD\xEC", level);  // "уровень"
      // %+d would print 0 as +0, so level 0 needs a format of its own.
      if (level == 0)
        std::snprintf(wanted, sizeof wanted, "F%d, %s 0:", v,
                      GetParam() == "en" ? "level" : "\xE3\xE0\xAE\xA2\xA5\xAD\xEC");
      EXPECT_THAT(file, HasSubstr(wanted)) << GetParam() << " F" << v << " " << level;
    }
    // Quotes switch the highlight on the screen and must not reach the report file.
    EXPECT_THAT(file, Not(HasSubstr("\"")));
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTexts, ::testing::Values("en", "ru"));

}  // namespace
