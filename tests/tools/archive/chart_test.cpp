/*
 * Runs the archive tool as a child process in a temporary folder and checks its exit status and
 * the chart it writes there. The SVG is compared byte for byte with a golden file, the PNG with
 * pixels laid out in this process from the same ratings. Runs that fail must leave no new file
 * behind.
 */
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "results/chart_file.h"
#include "results/profile_chart.h"
#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;

// The cd comes first so that relative names in the arguments land in the temporary folder; the
// exit code is unpacked from the wait status.
int RunTool(const TempFolder& folder, const std::string& arguments) {
  const std::string command =
      "cd '" + folder.Path().string() + "' && '" VIZORA_ARCHIVE "' " + arguments + " >/dev/null 2>&1";
  return WEXITSTATUS(std::system(command.c_str()));
}

// Sixteen groups of three make 48 ratings; unquoted, they reach the tool as sixteen arguments.
const std::string AllThreeDigits = "333 333 333 333 333 333 333 333 333 333 333 333 333 333 333 333";

vizora::Profile ProfileOfAllThrees() {
  vizora::AnswerRecord record{};
  for (auto& rating : record) rating = 3;
  vizora::Profile profile;
  vizora::ComputeProfile(record, profile);
  return profile;
}

TEST(ProfileChart, OfTheAllThreesRecordIsTheGoldenSvg) {
  TempFolder folder;
  ASSERT_EQ(RunTool(folder, "score " + AllThreeDigits + " -o chart.svg"), 0);
  std::ifstream golden(GOLDEN_DIR "/profile_all_threes.svg", std::ios::binary);
  ASSERT_TRUE(golden);
  EXPECT_EQ(folder.Read("chart.svg"), std::string(std::istreambuf_iterator<char>(golden), {}));
}

TEST(ProfileChart, WritesThePngPixelForPixelAsLaidOut) {
  TempFolder folder;
  folder.Write("VIZORA.DAT", std::string(48, '\3'));
  ASSERT_EQ(RunTool(folder, "chart 1 -o chart.png --file VIZORA.DAT"), 0);
  int width = 0, height = 0, channels = 0;
  // The last argument makes stb return three bytes a pixel, whatever the file stores.
  unsigned char* pixels = stbi_load((folder.Path() / "chart.png").c_str(), &width, &height, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  const results::Chart chart = results::ProfileChart(ProfileOfAllThrees(), "Profile of testing 1");
  const auto expected = results::ChartPixels(chart);
  EXPECT_EQ(width, chart.width);
  EXPECT_EQ(height, chart.height);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pixels));
  stbi_image_free(pixels);
}

TEST(ProfileChart, WritesNothingForATestingThatIsNotThereOrAFileOfAnotherKind) {
  TempFolder folder;
  // Two records of 48 bytes: testing 3 is past the end, testing 2 holds sevens.
  folder.Write("VIZORA.DAT", std::string(48, '\3') + std::string(48, '\7'));
  EXPECT_EQ(RunTool(folder, "chart 3 -o chart.svg --file VIZORA.DAT"), 1);
  EXPECT_EQ(RunTool(folder, "chart 2 -o chart.svg --file VIZORA.DAT"), 1);  // damaged
  EXPECT_EQ(RunTool(folder, "chart 1 -o chart.gif --file VIZORA.DAT"), 2);
  EXPECT_EQ(RunTool(folder, "chart 1 -o missing/chart.svg --file VIZORA.DAT"), 1);
  // The one entry left is VIZORA.DAT itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
