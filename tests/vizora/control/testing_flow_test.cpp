#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/vizora_pc.h"
#include "station/vizora_station.h"

namespace {

using testing_support::Repeat;
using testing_support::VizoraPc;

const std::string AllThrees(48, '\3');
const std::string ReportOfAllThrees = "B1S1\r\nB2S1\r\nB3S1\r\nB4S3\r\nB8S1\r\nB9S1\r\nB10S1\r\n";

// Title key, 48 ratings with Enter, the pause, the repeat question.
std::string NewTesting(const std::string& answer = "n") { return "Enter " + Repeat("Enter", 48) + " Space " + answer; }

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

TEST(TestingFlow, AnIncompleteLastRecordIsOverwritten) {
  VizoraPc pc;
  pc.Folder().Write("VIZORA.DAT", std::string(100, '\1'));
  EXPECT_EQ(pc.Run(NewTesting()), 0);
  EXPECT_GT(pc.RowWith("Testing No. 3"), 0);
  EXPECT_EQ(pc.Folder().Read("VIZORA.DAT"), std::string(96, '\1') + AllThrees);
}

// Archives that DOS cannot grow or count: the testing ends with the program's own
// file error, and no stored testing is written over.
TEST(TestingFlow, AnArchivePastWhatDosCountsLosesNothing) {
  struct Case {
    std::uintmax_t size;
    int status;
  };
  for (const Case& c : {Case{3ULL << 30U, 101}, Case{(4ULL << 30U) + 144, 1}}) {
    VizoraPc pc;
    const auto archive = pc.Folder().Path() / "VIZORA.DAT";
    pc.Folder().Write("VIZORA.DAT", std::string(48 * 4, '\1'));
    std::filesystem::resize_file(archive, c.size);
    EXPECT_EQ(pc.Run(NewTesting()), c.status) << c.size;
    EXPECT_EQ(std::filesystem::file_size(archive), c.size);
    std::string stored(48 * 4, '\0');
    std::ifstream(archive, std::ios::binary).read(stored.data(), static_cast<std::streamsize>(stored.size()));
    EXPECT_EQ(stored, std::string(48 * 4, '\1'));
    EXPECT_EQ(pc.RowWith("Testing No. "), 0);
  }
}

TEST(TestingFlow, TwoTestingsInOneRunWithY) {
  VizoraPc pc;
  EXPECT_EQ(pc.Run(NewTesting("y") + " " + NewTesting()), 0);
  EXPECT_EQ(pc.Folder().Read("VIZORA.DAT"), AllThrees + AllThrees);
  EXPECT_GT(pc.RowWith("Testing No. 2"), 0);
}

TEST(ReviewMode, RecallsAStoredTestingWithItsScoreTable) {
  VizoraPc pc;
  pc.Folder().Write("VIZORA.DAT", std::string(48, '\2') + AllThrees);
  EXPECT_EQ(pc.Run("l \"2\" Enter screen:unused.txt Enter Space n"), 0);
  EXPECT_EQ(pc.Folder().Read("VIZORA.DAT"), std::string(48, '\2') + AllThrees);
  EXPECT_EQ(pc.Folder().Read("VIZORA.TMP"), ReportOfAllThrees);
  EXPECT_EQ(pc.RowWith("Testing No. "), 0);  // nothing stored, nothing announced
}

TEST(ReviewMode, ShowsTheScoreTableUntilEnter) {
  VizoraPc pc;
  pc.Folder().Write("VIZORA.DAT", AllThrees);
  EXPECT_EQ(pc.Run("L \"1\" Enter"), VizoraPc::Exhausted);
  EXPECT_EQ(pc.Row(18).substr(0, 24), "  f1    f2    -3    f4  ");
  EXPECT_EQ(pc.Row(1).substr(0, 25), "   -2   -1    0    1    2");
  EXPECT_EQ(pc.Attribute(4, 1), 6);
}

TEST(ReviewMode, RefusesNumbersBelowOneAndMissingRecords) {
  VizoraPc pc;
  pc.Folder().Write("VIZORA.DAT", AllThrees);
  EXPECT_EQ(pc.Run("L \"0\" Enter \"-5\" Enter \"-2147483648\" Enter \"7\" Enter"), VizoraPc::Exhausted);
  EXPECT_EQ(pc.Row(1), "Testing No. - 0" + std::string(65, ' '));
  EXPECT_EQ(pc.Row(2).substr(0, 7), "?????? ");
  EXPECT_EQ(pc.Row(4).substr(0, 7), "?????? ");
  EXPECT_EQ(pc.Row(6).substr(0, 7), "?????? ");
  EXPECT_EQ(pc.Row(8).substr(0, 17), "Record not found.");
  EXPECT_EQ(pc.Attribute(1, 8), 4);
  EXPECT_EQ(pc.Row(9).substr(0, 14), "Testing No. - ");
}

TEST(ReviewMode, TakesHexadecimalNumbersAndEndsOnAnInvalidOne) {
  VizoraPc pc;
  pc.Folder().Write("VIZORA.DAT", AllThrees);
  EXPECT_EQ(pc.Run("L \"$A\" Enter"), VizoraPc::Exhausted);
  EXPECT_EQ(pc.Row(2).substr(0, 17), "Record not found.");  // testing 10 of 1
  VizoraPc other;
  EXPECT_EQ(other.Run("L \"12abc\" Enter"), 106);
  EXPECT_FALSE(other.GraphicsMode());
}

TEST(ReviewMode, WithoutAnArchiveSaysSo) {
  VizoraPc pc;
  EXPECT_EQ(pc.Run("L \"1\" Enter"), VizoraPc::Exhausted);
  EXPECT_EQ(pc.Row(2).substr(0, 22), "Result file not found.");
}

TEST(Exits, CtrlBreakDuringThePortraitsEndsWith255AndStoresNothing) {
  VizoraPc pc;
  const pc::FarPtr before = pc.Machine().Vector(0x1B);
  EXPECT_EQ(pc.Run("Enter Enter Enter Ctrl+ScrollLock"), 255);
  EXPECT_FALSE(std::filesystem::exists(pc.Folder().Path() / "VIZORA.DAT"));
  EXPECT_TRUE(pc.GraphicsMode());
  EXPECT_EQ(pc.Machine().Vector(0x1B), before);
  EXPECT_EQ(pc.Machine().In(0x61) & 0x03, 0);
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
  EXPECT_EQ(other.Folder().Read("VIZORA.DAT")[0], '\5');
}

TEST(Station, RunsTheTestHeadlessWithItsExitStatus) {
  testing_support::TempFolder folder;
  folder.Write("Vizora.PIC", testing_support::PictureFileOf());
  folder.Write("Vizora.txt", testing_support::TextFile());
  const auto run = testing_support::RunVizora(folder, NewTesting());
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.screen.find("Testing No. 1"), std::string::npos);
  EXPECT_EQ(testing_support::RunVizora(folder, "Enter Enter").status, 124);
}

}  // namespace
