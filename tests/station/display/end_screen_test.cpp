#include "station/display/end_screen.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(EndScreen, KeepsTheRowsInTheirColoursWithoutTrailingBlanks) {
  std::array<std::uint16_t, 80 * 25> cells;
  cells.fill(0x0720);
  cells[0] = 0x0641;            // brown A
  cells[1] = 0x0E80;            // yellow А
  cells[80 * 2 + 3] = 0x4F21;   // white ! on red, on the third row
  cells[80 * 2 + 79] = 0x1720;  // a blank on blue at the row's end
  const std::string expected =
      "\x1B[0;33;40mA\x1B[0;93;40m\xD0\x90\x1B[0m\n"
      "\x1B[0m\n"
      "\x1B[0;37;40m   \x1B[0;97;41m!\x1B[0m\n";
  EXPECT_EQ(station::EndScreen(cells, 0, "The archive and the last report are kept in /home/u/vizora"),
            expected + "The archive and the last report are kept in /home/u/vizora\n");
  EXPECT_EQ(station::EndScreen(cells, 106, "The archive and the last report are kept in /d"),
            expected + "Exit status 106. The archive and the last report are kept in /d\n");
  cells.fill(0x0000);
  EXPECT_EQ(station::EndScreen(cells, 0, "The station directory is /d"), "The station directory is /d\n");
}

}  // namespace
