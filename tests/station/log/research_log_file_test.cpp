/*
 * Puts something other than a regular file at the log's path, lets the log writer cut and append
 * there, and checks the one warning and an outside file that must keep its bytes.
 */
#include "station/log/research_log_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;

// In the log's place a link to a file outside, a FIFO, a directory: none is
// followed, waited on or written, and the warning names what stands there.
TEST(ResearchLogFile, WritesOnlyARegularFile) {
  struct Case {
    // Gets the folder too, because the link needs a target in it; nothing stands at the log's path
    // before the call.
    std::function<void(const TempFolder&, const std::filesystem::path&)> make;
    std::string what;
  };
  const Case cases[] = {
      {[](const TempFolder& folder, const std::filesystem::path& log) {
         std::filesystem::create_symlink(folder.Path() / "outside.txt", log);
       },
       "a symbolic link, not a file"},
      {[](const TempFolder&, const std::filesystem::path& log) { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); },
       "a FIFO, not a file"},
      {[](const TempFolder&, const std::filesystem::path& log) { std::filesystem::create_directory(log); },
       "a directory, not a file"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    // Has no line end, so a cut through the link would shorten it just as an append would lengthen
    // it.
    folder.Write("outside.txt", "keep me, unfinished");
    const auto log = folder.Path() / "vizora-log.jsonl";
    c.make(folder, log);
    std::ostringstream err;
    station::ResearchLogFile file(log, "vizora", err);
    file.CutUnfinishedLine();
    file.Append(results::LoggedReview{1, "T", ""});
    file.Append(results::LoggedReview{2, "T", ""});
    EXPECT_EQ(folder.Read("outside.txt"), "keep me, unfinished") << c.what;
    // The whole text is compared, so one cut and two appends together may warn only once.
    EXPECT_EQ(err.str(), "vizora: " + log.string() + ": cannot write the research log (" + c.what +
                             "); the testings are still stored in the archive\n");
  }
}

}  // namespace
