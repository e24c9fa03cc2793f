#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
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

namespace {

using testing_support::TempFolder;

// The station as a process on a new station directory (by default "station" in
// the folder), its standard error in err.txt; with a limit, under a file size limit that the host enforces by
// failing the write (SIGXFSZ ignored, as a full disk would fail it).
int FirstUse(const TempFolder& folder, std::optional<rlim_t> fileSizeLimit, const std::string& directory = "station") {
  folder.Write("keys.txt", "Enter");
  const std::string dir = (folder.Path() / directory).string(), err = (folder.Path() / "err.txt").string(),
                    keys = (folder.Path() / "keys.txt").string();
  const pid_t child = fork();
  if (child == 0) {
    const int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errFile < 0 || dup2(errFile, STDERR_FILENO) < 0) _exit(127);
    if (fileSizeLimit) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*fileSizeLimit, *fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    execl(VIZORA_STATION, "vizora", "--display", "none", "--dir", dir.c_str(), "--keys", keys.c_str(), nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StationDirectoryFill, AFillThatFailsLeavesNothingAndTheNextRunFillsTheDirectory) {
  TempFolder folder;
  // The portraits are far larger than the limit; the texts fit it.
  EXPECT_EQ(FirstUse(folder, 64 * 1024), 125);
  const std::string err = folder.Read("err.txt");
  EXPECT_THAT(err, HasSubstr("Vizora.PIC")) << err;
  EXPECT_THAT(err, HasSubstr("File too large")) << err;
  // No station directory, no partial file.
  EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"err.txt", "keys.txt"}));

  EXPECT_EQ(FirstUse(folder, std::nullopt), 124);
  for (const station::ShippedFile& file : station::ShippedFiles()) {
    if (file.set != "all" && file.set != "en") continue;
    EXPECT_EQ(std::filesystem::file_size(folder.Path() / "station" / file.name), file.bytes.size()) << file.name;
  }
}

TEST(StationDirectoryFill, AFailedNestedDirectoryTakesAwayTheFoldersMadeForItOnly) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "kept");
  EXPECT_EQ(FirstUse(folder, 64 * 1024, "kept/new/deeper/station"), 125);
  EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"err.txt", "kept", "keys.txt"}));
  EXPECT_TRUE(Entries(folder.Path() / "kept").empty());

  EXPECT_EQ(FirstUse(folder, std::nullopt, "kept/new/deeper/station"), 124);
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "kept/new/deeper/station"));
}

TEST(StationDirectoryFill, AFillFolderOfAStationThatIsGoneIsRemovedAndOneOfAProcessThatRunsKept) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  for (const bool made : {false, true}) {
    SCOPED_TRACE(made ? "a directory that is there" : "a directory to make");
    TempFolder folder;
    const std::filesystem::path directory = folder.Path() / "station";
    if (made) std::filesystem::create_directory(directory);
    const std::filesystem::path stale = station::FillFolder(directory, gone),
                                running = station::FillFolder(directory, getppid()),
                                other = folder.Path() / (".other.filling-" + std::to_string(gone));
    for (const auto& fill : {stale, running, other}) {
      std::filesystem::create_directory(fill);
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
