#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "pty_station.h"
#include "results/research_log.h"
#include "support/temp_folder.h"

using ::testing::HasSubstr;

namespace {

using namespace std::chrono_literals;
using testing_support::PtyStation;
using testing_support::TestTerminal;

// The row of the screen that holds the text, or -1.
int RowWith(const TestTerminal& terminal, const std::string& text, int rows = 25) {
  for (int row = 0; row < rows; ++row)
    if (terminal.ScreenRow(row).find(text) != std::string::npos) return row;
  return -1;
}

bool ShowsRatingPanel(const TestTerminal& terminal) {
  return RowWith(terminal, "Esc ends the test.") >= 0 && RowWith(terminal, "neutral") >= 0;
}

bool ShowsLargeRatingPanel(const TestTerminal& terminal) {
  return RowWith(terminal, "Esc ends the test.", 40) >= 0 && RowWith(terminal, "neutral", 40) >= 0;
}

std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TerminalSession, ShowsThePanelsTextAsTextWithinEightyByTwentyFive) {
  testing_support::TempFolder folder;
  folder.Write("keys.txt", "Enter");
  PtyStation station(80, 25,
                     {"--dir", (folder.Path() / "station").string(), "--keys", (folder.Path() / "keys.txt").string()});
  ASSERT_TRUE(station.WaitFor(ShowsRatingPanel, 20s)) << station.Output();
  EXPECT_EQ(station.Finish(20s), 124);  // the script ran out at the first portrait

  const TestTerminal& terminal = station.Terminal();
  const int instructions = RowWith(terminal, "How much do you like this face?");
  ASSERT_GE(instructions, 0);
  EXPECT_EQ(terminal.ScreenRow(instructions).substr(0, 33), "  How much do you like this face?");
  EXPECT_EQ(RowWith(terminal, "Move the mark with the cursor"), instructions + 1);
  const int neutral = RowWith(terminal, "neutral");
  const int dislike = terminal.ColumnOf(neutral, "dislike"), like = terminal.ColumnOf(neutral, " like") + 1;
  ASSERT_GE(dislike, 0);
  ASSERT_GT(like, terminal.ColumnOf(neutral, "neutral"));
  // The highlighted box is drawn the other way round from the field around it.
  const bool fieldReversed = terminal.ScreenCell(dislike, neutral).reverse;
  EXPECT_EQ(terminal.ScreenCell(like, neutral).reverse, fieldReversed);
  for (int i = 0; i < 7; ++i)
    EXPECT_NE(terminal.ScreenCell(terminal.ColumnOf(neutral, "neutral") + i, neutral).reverse, fieldReversed);
  EXPECT_FALSE(terminal.WentOutside());
}

TEST(TerminalSession, DrawsThePictureAtFourToThreeInColoursOfItsOwn) {
  testing_support::TempFolder folder;
  folder.Write("keys.txt", "Enter");
  PtyStation station(120, 40,
                     {"--dir", (folder.Path() / "station").string(), "--keys", (folder.Path() / "keys.txt").string()});
  ASSERT_TRUE(station.WaitFor(ShowsLargeRatingPanel, 20s)) << station.Output();
  EXPECT_EQ(station.Finish(20s), 124);

  // Cells of 8 by 16 pixels: 106 x 40 cells are 848 x 640 pixels, 4:3 within a cell, and centred.
  const TestTerminal& terminal = station.Terminal();
  for (int row = 0; row < 40; ++row) {
    for (int column = 0; column < 120; ++column) {
      const auto& cell = terminal.ScreenCell(column, row);
      const bool inPicture = column >= 7 && column < 7 + 106;
      // Lit and dark as the picture has them, whatever the terminal's theme.
      EXPECT_EQ(cell.absoluteColours, inPicture) << column << ", " << row;
      if (!inPicture) {
        EXPECT_EQ(cell.character, " ") << column << ", " << row;
      }
    }
  }
  EXPECT_GE(RowWith(terminal, "How much do you like this face?", 40), 0);  // the text still text
  EXPECT_FALSE(terminal.WentOutside());
}

// The title's subtitle is text in the terminal, however large the picture: letters
// finer than the terminal's cells would come out as no letters at all.
TEST(TerminalSession, ShowsTheTitlesSubtitleAsTextAtEverySize) {
  for (const auto& size : {std::pair{80, 25}, std::pair{120, 40}}) {
    const int columns = size.first, rows = size.second;
    testing_support::TempFolder folder;
    folder.Write("keys.txt", "");
    PtyStation station(
        columns, rows,
        {"--dir", (folder.Path() / "station").string(), "--keys", (folder.Path() / "keys.txt").string()});
    EXPECT_TRUE(station.WaitFor(
        [rows](const TestTerminal& terminal) { return RowWith(terminal, "PORTRAIT TEST - SAMPLE SET", rows) >= 0; },
        20s))
        << columns << "x" << rows;
    EXPECT_EQ(station.Finish(20s), 124);
  }
}

TEST(TerminalSession, OneEscAtTheFirstPortraitEndsTheTest) {
  testing_support::TempFolder folder;
  const auto trace = folder.Path() / "keys.trace";
  PtyStation station(80, 25, {"--dir", (folder.Path() / "station").string(), "--trace-keys", trace.string()});
  ASSERT_TRUE(station.WaitFor([](const TestTerminal& terminal) { return !terminal.ScreenRow(2).empty(); }, 20s));
  ASSERT_TRUE(station.WaitUntilWaitingForKeys(20s));
  station.Type("\r");
  ASSERT_TRUE(station.WaitFor(ShowsRatingPanel, 20s)) << station.Output();
  ASSERT_TRUE(station.WaitUntilWaitingForKeys(20s));
  station.Type("\x1B");
  EXPECT_EQ(station.Finish(20s), 0);
  const std::string keys = Contents(trace);
  EXPECT_EQ(keys.substr(keys.size() - 6), "1B 01\n");
}

TEST(TerminalSession, KeepsARunTimeErrorOnTheNormalScreen) {
  testing_support::TempFolder folder;
  folder.Write("keys.txt", "l \"x1\" Enter");  // a testing number that is no number
  const auto stationDir = folder.Path() / "station";
  PtyStation station(80, 25, {"--dir", stationDir.string(), "--keys", (folder.Path() / "keys.txt").string()});
  EXPECT_EQ(station.Finish(20s), 106);
  std::string normal;  // the normal screen's lines, joined where they wrapped
  for (const std::string& line : station.Terminal().NormalLines()) normal += line + (line.size() == 80 ? "" : "\n");
  EXPECT_THAT(normal, HasSubstr("Testing No. - x1\nRun-time error 106: invalid numeric format\n")) << normal;
  EXPECT_THAT(normal, HasSubstr("\nExit status 106. No testing was stored\n")) << normal;
}

bool AsksForTheCode(const TestTerminal& terminal) {
  return terminal.ScreenRow(29).find("Participant code") != std::string::npos;
}

// Two testings of a key script, each begun with the code that the person at the
// terminal types into the field on its last row; an empty code is refused there.
TEST(TerminalSession, AsksForTheCodeOfEachTesting) {
  // A wait spans a whole testing, which under the sanitizers on a loaded machine
  // takes most of twenty seconds.
  constexpr auto WholeTesting = 90s;
  testing_support::TempFolder folder;
  std::string testing = "Enter";
  for (int n = 0; n < 48; ++n) testing += " Enter";
  folder.Write("keys.txt", testing + " Space y " + testing + " Space n");
  PtyStation station(100, 30,
                     {"--dir", (folder.Path() / "station").string(), "--keys", (folder.Path() / "keys.txt").string(),
                      "--participant", "ask"});
  ASSERT_TRUE(station.WaitFor(AsksForTheCode, WholeTesting)) << station.Output();
  station.Type("P-1\r");
  ASSERT_TRUE(station.WaitFor([](const TestTerminal& terminal) { return !AsksForTheCode(terminal); }, WholeTesting));
  ASSERT_TRUE(station.WaitFor(AsksForTheCode, WholeTesting)) << station.Output();
  station.Type("\r");
  ASSERT_TRUE(station.WaitFor(
      [](const TestTerminal& terminal) {
        return terminal.ScreenRow(29).find("a code is expected") != std::string::npos;
      },
      WholeTesting));
  station.Type("P-2\r");
  EXPECT_EQ(station.Finish(WholeTesting), 0);

  const auto log = results::ReadResearchLog(folder.Path() / "station" / "vizora-log.jsonl");
  ASSERT_EQ(log.testings.size(), 2U);
  EXPECT_EQ(log.testings.at(1).participant, "P-1");
  EXPECT_EQ(log.testings.at(2).participant, "P-2");
}

}  // namespace
