/*
 * Checks how a station directory is filled on first use: what is filled, what is left alone, and
 * what remains after a failure. FirstUse runs the real station in a child process and returns its
 * exit status, and the tests then look at the folder and at err.txt. The last test calls
 * PrepareStationDirectory directly, because it needs fill folders named after process numbers it
 * has chosen. The tests run the station again in the same folder to show that an earlier failure
 * does not stand in the way.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "station/directory_preparation.h"
#include "station/fill_folder.h"
#include "station/shipped_data.h"
#include "support/temp_folder.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using testing_support::TempFolder;

// The station as a process on a new station directory (by default "station" in
// the folder), its standard error in err.txt; with a limit, under a file size limit that the host enforces by
// failing the write (SIGXFSZ ignored, as a full disk would fail it).
int FirstUse(const TempFolder& folder, std::optional<rlim_t> fileSizeLimit, const std::string& directory = "station") {
  folder.Write("keys.txt", "Enter");
  const std::string dir = (folder.Path() / directory).string(), err = (folder.Path() / "err.txt").string(),
                    keys = (folder.Path() / "keys.txt").string();
  // A child process, because the file size limit and the ignored signal would otherwise hold for
  // the whole test program. Both survive execl and so reach the station.
  const pid_t child = fork();
  if (child == 0) {
    // Emptied at each run, so a test reads the messages of the latest run alone.
    const int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errFile < 0 || dup2(errFile, STDERR_FILENO) < 0) _exit(127);
    if (fileSizeLimit) {
      // By default SIGXFSZ would end the process. Ignored, it lets the write fail with an error
      // that the station can report and clean up after.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*fileSizeLimit, *fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    execl(VIZORA_STATION, "vizora", "--display", "none", "--dir", dir.c_str(), "--keys", keys.c_str(), nullptr);
    // Reached just when execl fails. _exit skips the exit handlers and buffered output copied from
    // the test program, which would otherwise run twice.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal gives -1, which no exit status can equal, so a crash is not taken
  // for an expected status.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives no fixed order; sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// An empty folder holds nothing to keep: it is filled as a new one, keeping its
// permissions, and a link to one stays a link; a folder holding anything stays as it is.
TEST(StationDirectoryFill, AnEmptyFolderIsFilledAndOneHoldingAnythingIsUsedAsItIs) {
  TempFolder folder;
  const auto station = folder.Path() / "station";
  std::filesystem::create_directory(station);
  // Access for the owner alone differs from what a new folder gets under a usual umask, so
  // replacing the folder instead of filling it would show in the check below.
  std::filesystem::permissions(station, std::filesystem::perms::owner_all);
  EXPECT_EQ(FirstUse(folder, std::nullopt), 124);
  EXPECT_EQ(folder.Read("err.txt"),
            "vizora: made the station directory " + station.string() + " with the en data set\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(station / "Vizora.PIC"));
  EXPECT_TRUE(std::filesystem::is_regular_file(station / "Vizora.txt"));
  EXPECT_EQ(std::filesystem::status(station).permissions(), std::filesystem::perms::owner_all);

  std::filesystem::create_directory(folder.Path() / "empty");
  // The target is relative and is resolved from the folder that holds the link. The files must
  // then turn up in "empty" while the link itself stays.
  std::filesystem::create_directory_symlink("empty", folder.Path() / "link");
  EXPECT_EQ(FirstUse(folder, std::nullopt, "link"), 124);
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "link"));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path() / "empty" / "Vizora.PIC"));

  // One unrelated file is enough to make the folder count as in use: nothing is added to it and
  // the file keeps its text.
  std::filesystem::create_directory(folder.Path() / "held");
  folder.Write("held/notes.txt", "mine");
  EXPECT_EQ(FirstUse(folder, std::nullopt, "held"), 2);  // the program finds no portraits
  EXPECT_THAT(folder.Read("err.txt"), Not(HasSubstr("made the station directory")));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "held" / "Vizora.PIC"));
  EXPECT_EQ(folder.Read("held/notes.txt"), "mine");
}

// Headless, only a key script types: without --keys, with keys piped in, the run
// says so before it makes anything.
TEST(StationDirectoryFill, AHeadlessRunWithoutAKeyScriptSaysSoAtOnce) {
  TempFolder folder;
  const auto station = folder.Path() / "station";
  // A shell is needed for the pipe. "Enter" arrives on standard input, yet without --keys - it is
  // not taken as a key script.
  const std::string command = "echo Enter | '" VIZORA_STATION "' --display none --dir '" + station.string() + "' 2>'" +
                              (folder.Path() / "err.txt").string() + "' >/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 125);
  EXPECT_EQ(folder.Read("err.txt"),
            "vizora: no key script for a run without a screen: --keys FILE types one, --keys - "
            "reads it from standard input\n");
  EXPECT_FALSE(std::filesystem::exists(station));
}

TEST(StationDirectoryFill, AFillThatFailsLeavesNothingAndTheNextRunFillsTheDirectory) {
  TempFolder folder;
  // The portraits are far larger than the limit; the texts fit it.
  EXPECT_EQ(FirstUse(folder, 64 * 1024), 125);
  const std::string err = folder.Read("err.txt");
  EXPECT_THAT(err, HasSubstr("Vizora.PIC")) << err;
  // The system's text for a write beyond the limit, which shows that the fill failed for the
  // intended reason.
  EXPECT_THAT(err, HasSubstr("File too large")) << err;
  // No station directory, no partial file.
  EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"err.txt", "keys.txt"}));

  // The same folder without the limit: a leftover of the failed run would now be in the way.
  EXPECT_EQ(FirstUse(folder, std::nullopt), 124);
  for (const station::ShippedFile& file : station::ShippedFiles()) {
    // Without a chosen language the station takes the en set, so files of other sets are not
    // expected. Comparing sizes finds a file that was cut short.
    if (file.set != "all" && file.set != "en") continue;
    EXPECT_EQ(std::filesystem::file_size(folder.Path() / "station" / file.name), file.bytes.size()) << file.name;
  }
}

TEST(StationDirectoryFill, AFailedNestedDirectoryTakesAwayTheFoldersMadeForItOnly) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "kept");
  // Three levels are missing under "kept": new, deeper and station. The failed run must remove
  // those it made and stop at "kept", which was there before and stays although it is empty.
  EXPECT_EQ(FirstUse(folder, 64 * 1024, "kept/new/deeper/station"), 125);
  EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"err.txt", "kept", "keys.txt"}));
  EXPECT_TRUE(Entries(folder.Path() / "kept").empty());

  EXPECT_EQ(FirstUse(folder, std::nullopt, "kept/new/deeper/station"), 124);
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "kept/new/deeper/station"));
}

TEST(StationDirectoryFill, AFillFolderOfAStationThatIsGoneIsRemovedAndOneOfAProcessThatRunsKept) {
  // A child that ends at once supplies the number of a process that is gone. It must be waited
  // for, since an ended child that has not been collected still holds its number.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  for (const bool made : {false, true}) {
    SCOPED_TRACE(made ? "a directory that is there" : "a directory to make");
    TempFolder folder;
    const std::filesystem::path directory = folder.Path() / "station";
    if (made) std::filesystem::create_directory(directory);
    // The parent process is certain to be another process than this one and stands for a station
    // still filling. The third folder has the number of the ended process but another directory's
    // name, so the number alone must not get it removed.
    const std::filesystem::path stale = station::FillFolder(directory, gone),
                                running = station::FillFolder(directory, getppid()),
                                other = folder.Path() / (".other.filling-" + std::to_string(gone));
    for (const auto& fill : {stale, running, other}) {
      std::filesystem::create_directory(fill);
      // A half-written file in each folder: removal has to cope with a folder that is not empty,
      // and the kept ones can be checked for their contents.
      std::ofstream(fill / "Vizora.PIC") << "half";
    }
    std::ostringstream err;
    ASSERT_TRUE(station::PrepareStationDirectory(directory, std::nullopt, "vizora", err)) << err.str();
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(running / "Vizora.PIC"));
    EXPECT_TRUE(std::filesystem::exists(other / "Vizora.PIC"));  // another directory's
  }
}

}  // namespace
