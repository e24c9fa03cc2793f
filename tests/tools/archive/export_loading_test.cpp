// The exports as a researcher loads them: Python's csv and json modules (and
// pandas where it is installed) read the wide and long rows of the same archive,
// find each column of its type, and the long rows' ratings and times the wide
// rows'.

#include <gtest/gtest.h>

#include <string>

#include "host/station_id.h"
#include "results/research_log.h"
#include "support/command.h"
#include "support/temp_folder.h"

namespace {

using testing_support::RunCommand;
using testing_support::TempFolder;

// Testings of every rating, the odd ones logged with times and moves, by key and
// by touch, and a run aborted.
void WriteStation(const TempFolder& folder) {
  std::string archive, log;
  for (int testing = 1; testing <= 6; ++testing) {
    for (int n = 1; n <= vizora::PortraitCount; ++n) archive += static_cast<char>(1 + (testing * 7 + n) % 5);
    if (testing % 2 == 0) continue;
    results::LoggedTesting t;
    t.testing = testing;
    t.participant = "P" + std::to_string(testing);
    t.start = "2026-12-22T10:00:00+01:00";
    t.end = "2026-12-22T10:05:00+01:00";
    t.machine = "xt";
    t.portraitsSha256 = std::string(64, 'a');
    t.textsSha256 = std::string(64, 'b');
    t.station = "0.1.0";
    for (std::size_t n = 0; n < t.portraits.size(); ++n)
      t.portraits[n] = {static_cast<std::int64_t>(900 + 10 * n), static_cast<std::int64_t>(n % 4),
                        n % 3 == 0 ? results::AnswerInput::Touch : results::AnswerInput::Key};
    log += results::FormatLogLine(t) + "\n";
  }
  results::LoggedAborted aborted;
  aborted.ended = "esc";
  aborted.portrait = 2;
  aborted.ratings = "3";
  log += results::FormatLogLine(aborted) + "\n";
  folder.Write("VIZORA.DAT", archive);
  folder.Write("vizora-log.jsonl", log);
  folder.Write("vizora-station-id", host::NewStationId() + "\n");
}

TEST(ExportLoading, PythonReadsEveryShapeWithItsTypesAndTheLongRowsAgreeWithTheWide) {
  if (RunCommand("command -v python3 >/dev/null").status != 0) GTEST_SKIP() << "python3 is not installed";
  TempFolder folder;
  WriteStation(folder);
  const std::string in = "cd '" + folder.Path().string() + "' && '" VIZORA_ARCHIVE "' export --dir . --log ";
  for (const char* export_ : {"--format csv >wide.csv", "--format json >wide.json", "--shape long >long.csv",
                              "--shape long --format json >long.jsonl"})
    ASSERT_EQ(RunCommand(in + export_).status, 0) << export_;
  const auto loaded = RunCommand("cd '" + folder.Path().string() +
                                 "' && python3 '" LOAD_EXPORTS "' wide.csv wide.json long.csv long.jsonl 2>&1");
  EXPECT_EQ(loaded.status, 0) << loaded.output;
}

}  // namespace
