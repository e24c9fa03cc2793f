/*
 * Plays whole sessions from key scripts and checks how each ends: a finished testing, Ctrl+Break,
 * a missing picture file or Esc. What counts is the state left behind, namely the exit code, the
 * stored files, the video mode and the restored hardware. The folder outlives a Run, so a second
 * Run on the same VizoraPc finds the first one's archive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pc/devices/system_board.h"
#include "support/vizora_pc.h"

namespace {

using testing_support::AllThrees;
using testing_support::NewTesting;
using testing_support::Repeat;
using testing_support::ReportOfAllThrees;
using testing_support::VizoraPc;

TEST(TestingFlow, ANewTestingIsReportedStoredAndAnnounced) {
  VizoraPc pc;
  EXPECT_EQ(pc.Run(NewTesting()), 0);
  EXPECT_EQ(pc.Folder().Read("VIZORA.DAT"), AllThrees);
  EXPECT_EQ(pc.Folder().Read("VIZORA.TMP"), ReportOfAllThrees);
  const int row = pc.RowWith("Testing No. 1");
  ASSERT_GT(row, 0);
  EXPECT_EQ(pc.Attribute(1, row), 4);
  EXPECT_EQ(pc.Row(row + 1).substr(0, 19), "Once more? (y/n) - ");
  EXPECT_EQ(pc.Attribute(1, row + 1), 4);
  EXPECT_FALSE(pc.GraphicsMode());

  EXPECT_EQ(pc.Run(NewTesting()), 0);
  EXPECT_GT(pc.RowWith("Testing No. 2"), 0);
  EXPECT_EQ(pc.Folder().Read("VIZORA.DAT"), AllThrees + AllThrees);
}

TEST(TestingFlow, TwoTestingsInOneRunWithY) {
  VizoraPc pc;
  // The y makes the program start again by itself, so one Run stores both records.
  EXPECT_EQ(pc.Run(NewTesting("y") + " " + NewTesting()), 0);
  EXPECT_EQ(pc.Folder().Read("VIZORA.DAT"), AllThrees + AllThrees);
  EXPECT_GT(pc.RowWith("Testing No. 2"), 0);
}

TEST(Exits, CtrlBreakDuringThePortraitsEndsWith255AndStoresNothing) {
  VizoraPc pc;
  // 0x1B is the BIOS Ctrl+Break vector; it is read before the run so that the check below can
  // prove the program put it back.
  const pc::FarPtr before = pc.Machine().Vector(0x1B);
  EXPECT_EQ(pc.Run("Enter Enter Enter Ctrl+ScrollLock"), 255);
  EXPECT_FALSE(std::filesystem::exists(pc.Folder().Path() / "VIZORA.DAT"));
  EXPECT_TRUE(pc.GraphicsMode());
  EXPECT_EQ(pc.Machine().Vector(0x1B), before);
  EXPECT_EQ(pc.Machine().In(pc::SystemBoard::Port) & pc::SystemBoard::Speaker, 0);
}

TEST(Exits, AMissingPortraitFileEndsWithItsErrorAndNothingDrawn) {
  VizoraPc pc;
  std::filesystem::remove(pc.Folder().Path() / "Vizora.PIC");
  EXPECT_EQ(pc.Run(""), 2);
  EXPECT_TRUE(pc.GraphicsMode());
  EXPECT_FALSE(pc.Lit(639, 0));
}

TEST(Exits, EscAloneEndsInTextModeAndEscWithAKeyWaitingIsDropped) {
  VizoraPc pc;
  EXPECT_EQ(pc.Run("Enter Esc"), 0);
  EXPECT_FALSE(pc.GraphicsMode());
  EXPECT_FALSE(std::filesystem::exists(pc.Folder().Path() / "VIZORA.DAT"));
  VizoraPc other;
  // The group arrives while the first rating waits for a key: the Esc is dropped and m acts.
  EXPECT_EQ(other.Run("Enter Right [Esc m] Enter " + Repeat("Enter", 47) + " Space n"), 0);
  // Right moves the highlight from 3 to 4 and m from 4 to 5. Had the Esc acted, there would be no
  // archive to read.
  EXPECT_EQ(other.Folder().Read("VIZORA.DAT")[0], '\5');
}

}  // namespace
