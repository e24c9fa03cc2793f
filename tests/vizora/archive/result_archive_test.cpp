/*
 * Runs the program against prepared VIZORA.DAT files, through both storing a testing and recalling
 * one. A test writes the archive before Run, since the key script plays to its end inside that
 * call, and then checks the exit code, the files and the text screen. Records are 48 bytes and
 * testings are numbered from 1, so a number follows from a record's place in the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/vizora_pc.h"

namespace {

using testing_support::AllThrees;
using testing_support::NewTesting;
using testing_support::ReportOfAllThrees;
using testing_support::VizoraPc;

TEST(TestingFlow, AnIncompleteLastRecordIsOverwritten) {
  VizoraPc pc;
  pc.Folder().Write("VIZORA.DAT", std::string(100, '\1'));
  EXPECT_EQ(pc.Run(NewTesting()), 0);
  EXPECT_GT(pc.RowWith("Testing No. 3"), 0);
  // 100 bytes hold two whole records and 4 bytes over; the new record starts at 96, over those 4,
  // and becomes number 3.
  EXPECT_EQ(pc.Folder().Read("VIZORA.DAT"), std::string(96, '\1') + AllThrees);
}

// Archives that DOS cannot grow or count: the testing ends with the program's own
// file error, and no stored testing is written over.
TEST(TestingFlow, AnArchivePastWhatDosCountsLosesNothing) {
  struct Case {
    std::uintmax_t size;
    int status;
  };
  // 3 GiB exceeds a signed 32-bit size. 4 GiB + 144 leaves 144 in the low 32 bits, so a size cut
  // to 32 bits would point at the fourth stored record.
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
    // RowWith gives 0 when no row has the text.
    EXPECT_EQ(pc.RowWith("Testing No. "), 0);
  }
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
  // Exhausted means the keys ran out while the program still waited for one.
  EXPECT_EQ(pc.Run("L \"1\" Enter"), VizoraPc::Exhausted);
  EXPECT_EQ(pc.Row(18).substr(0, 24), "  f1    f2    -3    f4  ");
  EXPECT_EQ(pc.Row(1).substr(0, 25), "   -2   -1    0    1    2");
  EXPECT_EQ(pc.Attribute(4, 1), 6);
}

TEST(ReviewMode, RefusesNumbersBelowOneAndMissingRecords) {
  VizoraPc pc;
  pc.Folder().Write("VIZORA.DAT", AllThrees);
  EXPECT_EQ(pc.Run("L \"0\" Enter \"-5\" Enter \"-2147483648\" Enter \"7\" Enter"), VizoraPc::Exhausted);
  // Each prompt takes an odd row and its answer the row below, so four refusals put the fifth
  // prompt on row 9.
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
  // Run-time error 106 is Pascal's invalid numeric format.
  EXPECT_EQ(other.Run("L \"12abc\" Enter"), 106);
  EXPECT_FALSE(other.GraphicsMode());
}

TEST(ReviewMode, WithoutAnArchiveSaysSo) {
  VizoraPc pc;
  EXPECT_EQ(pc.Run("L \"1\" Enter"), VizoraPc::Exhausted);
  EXPECT_EQ(pc.Row(2).substr(0, 22), "Result file not found.");
}

}  // namespace
