/*
 * Writes a research log of four readable lines and one damaged line to a temporary folder, lists
 * it with ListRuns, and compares the printed table and the collected warnings with fixed text.
 */
#include "results/run_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

TEST(RunList, ListsEveryRunOfTheLogInItsOrder) {
  testing_support::TempFolder folder;
  results::LoggedTesting stored;
  stored.testing = 2;
  stored.participant = "P\t1";
  stored.start = "S";
  stored.end = "E";
  results::LoggedTesting recovered;
  recovered.testing = 1;
  recovered.recovered = true;
  results::LoggedAborted aborted;
  aborted.start = "S2";
  aborted.end = "E2";
  aborted.ended = "ctrl-break";
  aborted.portrait = 4;
  // The damaged text is the third line, hence ":3:" in the warning. The review after it gives
  // neither a row nor a warning.
  folder.Write("vizora-log.jsonl", results::FormatLogLine(stored) + "\n" + results::FormatLogLine(aborted) + "\n" +
                                       "damaged\n" + results::FormatLogLine(results::LoggedReview{2, "T", ""}) + "\n" +
                                       results::FormatLogLine(recovered) + "\n");
  std::ostringstream out;
  std::vector<std::string> warnings;
  results::ListRuns(folder.Path() / "vizora-log.jsonl", out,
                    [&warnings](const std::string& warning) { warnings.push_back(warning); });
  // The tab in the participant prints as ?, since a raw tab would shift the columns; fields
  // without a value print as -.
  EXPECT_EQ(out.str(),
            "testing\tparticipant\tstart\tend\tended\n"
            "2\tP?1\tS\tE\tstored\n"
            "-\t-\tS2\tE2\tctrl-break\n"
            "1\t-\t-\t-\trecovered\n");
  ASSERT_EQ(warnings.size(), 1U);
  EXPECT_NE(warnings[0].find(":3: not a line of the research log"), std::string::npos) << warnings[0];
}

}  // namespace
