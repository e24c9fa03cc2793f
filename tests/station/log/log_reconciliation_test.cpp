/*
 * Reconciles the research log in folders where archive and log disagree in different ways, then
 * compares the whole log and the warnings. The archive's size decides how many testings there are,
 * 48 bytes each, and a log that is a regular file has to end up with a line for each of them.
 * Logged and Recovered build lines for both the input and the expected text, while Reconcile
 * writes the two files, runs the call and hands back what it left.
 */
#include "station/log/log_reconciliation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "results/research_log.h"
#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;

// The participant sets this line apart from a recovered one, so the comparison shows that lines
// already there are kept.
std::string Logged(std::int64_t testing) {
  results::LoggedTesting t;
  t.testing = testing;
  t.participant = "P";
  return results::FormatLogLine(t) + "\n";
}

// Spelled out by hand, so the expected bytes don't depend on FormatLogLine. Machine and station
// must match what Reconcile passes in.
std::string Recovered(std::int64_t testing) {
  return R"({"kind":"testing","testing":)" + std::to_string(testing) +
         R"(,"recovered":true,"machine":"pcjr","station":"9.9.9"})" + "\n";
}

// Both ends are included: Recovered(1, 3) gives three lines.
std::string Recovered(std::int64_t from, std::int64_t to) {
  std::string lines;
  for (std::int64_t testing = from; testing <= to; ++testing) lines += Recovered(testing);
  return lines;
}

// The log after the station's start in a folder whose archive holds that many
// bytes, and what the start said.
struct Reconciled {
  std::string log, err;
};

Reconciled Reconcile(const TempFolder& folder, std::size_t archiveBytes, const std::string& log) {
  folder.Write("vizora.dat", std::string(archiveBytes, '\3'));  // the PC's VIZORA.DAT, in any case
  folder.Write("vizora-log.jsonl", log);
  std::ostringstream err;
  station::ResearchLogFile file(folder.Path() / "vizora-log.jsonl", "vizora", err);
  const pc::DosFiles files(folder.Path());
  station::ReconcileResearchLog(file, files, "pcjr", "9.9.9", "");
  return {folder.Read("vizora-log.jsonl"), err.str()};
}

TEST(LogReconciliation, EveryStoredTestingGetsItsOneLine) {
  // Without its line end, so it counts as unfinished unless a case adds "\n"; its 45 bytes are the
  // number in the warning.
  const std::string torn = Logged(3).substr(0, 45);
  struct Case {
    const char* name;
    std::size_t archiveBytes;
    std::string log, after;
    std::string cut;  // what the warning says was cut off
  };
  const Case cases[] = {
      {"agreeing", 96, Logged(1) + Logged(2), Logged(1) + Logged(2), ""},
      {"no log yet", 144 + 20, "", Recovered(1, 3), ""},
      {"lines lost", 192, Logged(1) + Logged(3), Logged(1) + Logged(3) + Recovered(2) + Recovered(4), ""},
      {"a damaged line is no line", 96, Logged(1) + torn + "\n", Logged(1) + torn + "\n" + Recovered(2), ""},
      {"an unfinished last line", 144, Logged(1) + Logged(2) + torn, Logged(1) + Logged(2) + Recovered(3), "45"},
      {"nothing but an unfinished line", 48, Logged(1).substr(0, 10), Recovered(1), "10"},
      {"lines beyond the archive", 48, Logged(1) + Logged(2), Logged(1) + Logged(2), ""},
      {"no archive", 0, Logged(1) + torn, Logged(1), "45"},
      {"more than one batch", 48 * 3000, Logged(2), Logged(2) + Recovered(1) + Recovered(3, 3000), ""},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const Reconciled done = Reconcile(folder, c.archiveBytes, c.log);
    EXPECT_EQ(done.log, c.after) << c.name;
    // Recovering lines is silent; only a cut is reported.
    EXPECT_EQ(done.err, c.cut.empty()
                            ? ""
                            : "vizora: " + (folder.Path() / "vizora-log.jsonl").string() +
                                  ": cut off its unfinished last line (" + c.cut + " bytes without a line end)\n")
        << c.name;
  }
}

// A log that is not a regular file is neither read nor written here: the writer
// reports it when a line is to be written.
TEST(LogReconciliation, LeavesALogThatIsNoFileToItsWriter) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "elsewhere");
  folder.Write("elsewhere/log.jsonl", Logged(1).substr(0, 30));
  std::filesystem::create_symlink(folder.Path() / "elsewhere/log.jsonl", folder.Path() / "vizora-log.jsonl");
  // Two records without lines, and an unfinished line behind the link, would give both the cutting
  // and the recovering something to do.
  folder.Write("VIZORA.DAT", std::string(96, '\3'));
  std::ostringstream err;
  station::ResearchLogFile file(folder.Path() / "vizora-log.jsonl", "vizora", err);
  const pc::DosFiles files(folder.Path());
  station::ReconcileResearchLog(file, files, "xt", "1.0", "");
  EXPECT_EQ(folder.Read("elsewhere/log.jsonl"), Logged(1).substr(0, 30));
  EXPECT_EQ(err.str(), "");
}

}  // namespace
