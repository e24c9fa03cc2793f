/*
 * Runs the vizora program through RunVizora on files laid out in a temporary folder, then checks
 * the exit status, the messages and what is left in the folder. Each test writes its files first,
 * because the run reads them from there. The cases cover a full testing, run-time errors and a
 * folder the station refuses.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "station/vizora_station.h"
#include "support/vizora_files.h"
#include "support/vizora_pc.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

TEST(Station, RunsTheTestHeadlessWithItsExitStatus) {
  testing_support::TempFolder folder;
  folder.Write("Vizora.PIC", testing_support::PictureFileOf());
  folder.Write("Vizora.txt", testing_support::TextFile());
  const auto run = testing_support::RunVizora(folder, testing_support::NewTesting());
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.screen, HasSubstr("Testing No. 1"));
  // The second run uses the same folder, but its two keys do not finish a testing, so it ends with
  // 124 at the next wait.
  EXPECT_EQ(testing_support::RunVizora(folder, "Enter Enter").status, 124);
}

// The run time's report reaches standard error whether the screen shows text (the
// texts are read at start-up) or the graphics mode (the portraits are opened after it).
TEST(Station, HeadlessRunTimeErrorsReachStandardError) {
  struct Case {
    const char* name;
    std::function<void(const testing_support::TempFolder&)> damage;
    int status;
    const char* report;
  };
  // Neither case has a Vizora.PIC. The first still reports the texts, since they are read before
  // the portraits are opened.
  const Case cases[] = {
      {"texts with LF line ends", [](const auto& folder) { folder.Write("Vizora.txt", "x\n=====\nprompt\n"); }, 100,
       "Run-time error 100: no separator line \"=====\" in Vizora.txt: its lines end in LF where CR LF is expected\n"},
      {"no portraits", [](const auto&) {}, 2, "Run-time error 2: cannot open Vizora.PIC\n"},
  };
  for (const Case& c : cases) {
    testing_support::TempFolder folder;
    folder.Write("Vizora.txt", testing_support::TextFile());
    // The damage comes after the good Vizora.txt is written, so a case can overwrite it.
    c.damage(folder);
    const auto run = testing_support::RunVizora(folder, testing_support::NewTesting());
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_THAT(run.err, HasSubstr(c.report)) << c.name << ": " << run.err;
    EXPECT_THAT(run.out, Not(HasSubstr("Run-time error"))) << c.name;
  }
}

// The two names differ only in case, so this needs a host file system that tells case apart; on
// another, the second write would replace the first file and there would be no clash.
TEST(Station, RefusesATestingWhenTwoHostFilesAreOneNameToThePc) {
  testing_support::TempFolder folder;
  folder.Write("Vizora.PIC", testing_support::PictureFileOf());
  folder.Write("Vizora.txt", testing_support::TextFile());
  folder.Write("VIZORA.DAT", testing_support::AllThrees);
  folder.Write("vizora.dat", testing_support::AllThrees);
  const auto run = testing_support::RunVizora(folder, testing_support::NewTesting());
  EXPECT_EQ(run.status, 125);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "VIZORA.TMP"));  // no testing begun
  EXPECT_THAT(run.err, HasSubstr("vizora: " + folder.Path().string() +
                                 ": VIZORA.DAT and vizora.dat are one name to the PC, "
                                 "which refuses to open it\n"))
      << run.err;
  EXPECT_EQ(folder.Read("VIZORA.DAT"), testing_support::AllThrees);  // neither is written
  EXPECT_EQ(folder.Read("vizora.dat"), testing_support::AllThrees);
}

}  // namespace
