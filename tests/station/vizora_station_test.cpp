#include <gtest/gtest.h>

#include <string>

#include "station/vizora_station.h"
#include "support/vizora_files.h"
#include "support/vizora_pc.h"

namespace {

TEST(Station, RunsTheTestHeadlessWithItsExitStatus) {
  testing_support::TempFolder folder;
  folder.Write("Vizora.PIC", testing_support::PictureFileOf());
  folder.Write("Vizora.txt", testing_support::TextFile());
  const auto run = testing_support::RunVizora(folder, testing_support::NewTesting());
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.screen.find("Testing No. 1"), std::string::npos);
  EXPECT_EQ(testing_support::RunVizora(folder, "Enter Enter").status, 124);
}

}  // namespace
