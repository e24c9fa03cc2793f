/*
 * Writes values to the system board's port and checks how it counts beeps, keeps the clock bit and
 * reports changes of the keyboard's acknowledge line.
 */
#include <gtest/gtest.h>

#include "pc/devices/system_board.h"

namespace {

TEST(SystemBoard, CountsBeepsAsBurstsOfSpeakerPulses) {
  pc::SystemBoard board;
  for (int burst = 0; burst < 2; ++burst) {
    for (int cycle = 0; cycle < 128; ++cycle) {
      board.Write(0x00);
      board.Delay(72);
      board.Write(0x02);
      board.Delay(72);
    }
    board.Write(0x00);
    board.EndOfBurst();
  }
  EXPECT_EQ(board.BeepCount(), 2U);
  EXPECT_EQ(board.LastBeep().pulses, 128U);
  // A cycle has 72 + 72 passes, but the first 72 come before the first pulse: 128 * 144 - 72 =
  // 18360.
  EXPECT_EQ(board.LastBeep().delayPasses, 128U * 144U - 72U);
}

TEST(SystemBoard, KeepsTheClockBitAndSignalsTheAcknowledgeLine) {
  pc::SystemBoard board;
  std::vector<bool> line;
  board.OnAcknowledgeLine([&](bool high) { line.push_back(high); });
  board.Write(0x04);
  EXPECT_TRUE(board.FastClockSelected());
  // Bit 7 goes up and down again; the write before it left the line low and gave no signal.
  board.Write(0x84);
  board.Write(0x04);
  EXPECT_EQ(line, (std::vector<bool>{true, false}));
  EXPECT_EQ(board.Read(), 0x04);
  EXPECT_EQ(board.BeepCount(), 0U);
}

}  // namespace
