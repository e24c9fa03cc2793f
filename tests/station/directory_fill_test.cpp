#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "station/shipped_data.h"
#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;

// The station as a process on a new station directory, its standard error in
// err.txt; with a limit, under a file size limit that the host enforces by
// failing the write (SIGXFSZ ignored, as a full disk would fail it).
int FirstUse(const TempFolder& folder, std::optional<rlim_t> fileSizeLimit) {
  folder.Write("keys.txt", "Enter");
  const std::string dir = (folder.Path() / "station").string(), err = (folder.Path() / "err.txt").string(),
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
  EXPECT_NE(err.find("Vizora.PIC"), std::string::npos) << err;
  EXPECT_NE(err.find("File too large"), std::string::npos) << err;
  // No station directory, no partial file.
  EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"err.txt", "keys.txt"}));

  EXPECT_EQ(FirstUse(folder, std::nullopt), 124);
  for (const station::ShippedFile& file : station::ShippedFiles()) {
    if (file.set != "all" && file.set != "en") continue;
    EXPECT_EQ(std::filesystem::file_size(folder.Path() / "station" / file.name), file.bytes.size()) << file.name;
  }
}

}  // namespace
