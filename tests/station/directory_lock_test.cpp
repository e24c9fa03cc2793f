/*
 * Checks that one station at a time holds a directory, that the lock ends with its holder however
 * that ends, and that the archive tool can read beside a running station. The lock is tried
 * directly, then across a killed process, then through whole stations. The tests wait for a signal
 * from the holder, a byte in a pipe or a condition variable, and not for a length of time, so the
 * second attempt comes while the lock is surely held.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "station/directory_lock.h"
#include "station/programs.h"
#include "station/station.h"
#include "support/command.h"
#include "support/temp_folder.h"
#include "support/vizora_files.h"
#include "support/vizora_pc.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using testing_support::TempFolder;

TEST(DirectoryLock, OneHolderAtATimeAndFreeWhenItGoes) {
  TempFolder folder;
  std::string problem;
  {
    // Held until the inner block ends. The second Take comes from the same process and is refused
    // too, so the lock separates holders and not just processes.
    const auto first = station::DirectoryLock::Take(folder.Path(), problem);
    ASSERT_TRUE(first) << problem;
    EXPECT_FALSE(station::DirectoryLock::Take(folder.Path(), problem));
    EXPECT_EQ(problem, "in use by another station");
  }
  EXPECT_TRUE(station::DirectoryLock::Take(folder.Path(), problem)) << problem;
  // A missing directory is reported with the system's own text, which sets it apart from one in
  // use.
  EXPECT_FALSE(station::DirectoryLock::Take(folder.Path() / "missing", problem));
  EXPECT_EQ(problem, "No such file or directory");
}

TEST(DirectoryLock, AKilledHolderLeavesTheDirectoryFree) {
  TempFolder folder;
  // The child writes one byte after its attempt to take the lock, so the parent does not try
  // before it.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string problem;
    const auto lock = station::DirectoryLock::Take(folder.Path(), problem);
    const char held = lock ? 'y' : 'n';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    // The child never leaves this block, so the lock's destructor does not run and the kill alone
    // has to free the directory.
    for (;;) pause();
  }
  // With the parent's writing end closed, a child that dies early ends the read with 0 bytes
  // instead of leaving it waiting.
  close(ready[1]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  EXPECT_EQ(held, 'y');
  std::string problem;
  EXPECT_FALSE(station::DirectoryLock::Take(folder.Path(), problem));
  kill(child, SIGKILL);
  // SIGKILL takes effect at some later moment; waiting makes sure that the process is gone before
  // the lock is tried.
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(station::DirectoryLock::Take(folder.Path(), problem)) << problem;
}

// A station whose program waits, inside its run, until the test lets it end; its
// key script, which it never reads, is empty.
class HeldStation {
 public:
  explicit HeldStation(const TempFolder& folder)
      : thread_([this, &folder] {
          std::istringstream in;
          std::ostringstream out, err;
          status_ = station::RunStation(
              station::VizoraKind, {"--display", "none", "--dir", folder.Path().string(), "--keys", "-"},
              [this](pc::Computer&, const station::Options&) {
                std::unique_lock lock(mutex_);
                running_ = true;
                changed_.notify_all();
                // Waiting lets go of the mutex, so Release can set the flag. The condition is
                // checked again at each wake-up, which covers a wake-up without cause.
                changed_.wait(lock, [this] { return released_; });
                return std::uint8_t{0};
              },
              {}, in, out, err);
        }) {
    // The constructor returns once the program is inside its run, so the caller can count on a
    // station that already holds the directory. This relies on RunStation getting as far as the
    // program.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return running_; });
  }
  // The thread keeps a pointer to this object, so a copy would not be the one it works with.
  HeldStation(const HeldStation&) = delete;
  HeldStation& operator=(const HeldStation&) = delete;

  // To be called once, before the object goes: destroying a thread that was not joined ends the
  // whole process. The join also makes status_ readable without the lock, as its writer has
  // finished.
  int Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
    thread_.join();
    return status_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool running_ = false, released_ = false;
  int status_ = -1;
  // Declared last, so that the mutex, the flags and the status exist before the thread starts to
  // use them.
  std::thread thread_;
};

TEST(DirectoryLock, ASecondStationOnTheDirectoryEndsAtOnceWith125) {
  TempFolder folder;
  HeldStation first(folder);
  std::istringstream in("Enter");
  std::ostringstream out, err;
  const std::vector<std::string> args = {"--display", "none", "--dir", folder.Path().string(), "--keys", "-"};
  // Runs in the test's own thread while the first station still waits, so it has to return without
  // waiting for the directory.
  EXPECT_EQ(station::RunStation(station::VizoraKind, args, station::StartVizora, {}, in, out, err), 125);
  EXPECT_EQ(err.str(), "vizora: " + folder.Path().string() + ": in use by another station\n");
  EXPECT_EQ(first.Release(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "VIZORA.DAT"));
}

// The archive tool reads without the lock while a station appends: it sees only
// whole records, never more than were written, and never fewer than before.
TEST(DirectoryLock, TheArchiveToolReadsWholeRecordsWhileAStationAppends) {
  TempFolder folder;
  folder.Write("Vizora.PIC", testing_support::PictureFileOf());
  folder.Write("Vizora.txt", testing_support::TextFile());
  constexpr int Testings = 150;
  std::string script;
  // Testings 1 to 149 answer "y" and number 150 answers "n", after which the program ends by
  // itself with status 0.
  for (int i = 1; i <= Testings; ++i) script += testing_support::NewTesting(i < Testings ? "y" : "n") + "\n";
  folder.Write("keys.txt", script);
  const std::string dir = folder.Path().string(), keys = (folder.Path() / "keys.txt").string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(VIZORA_STATION, "vizora", "--display", "none", "--dir", dir.c_str(), "--keys", keys.c_str(), nullptr);
    _exit(127);
  }
  // Errors are joined to the output, so a complaint about an incomplete record would be seen
  // wherever it is printed.
  const std::string list = "'" VIZORA_ARCHIVE "' --dir '" + folder.Path().string() + "' list 2>&1";
  std::size_t seen = 0;
  int reads = 0, status = 0;
  for (;;) {
    // Asked before the listing: if the station had ended by then, the listing that follows sees
    // all its records. Asked afterwards, the loop could stop on a listing made before the last
    // record.
    const bool ended = waitpid(child, &status, WNOHANG) == child;
    const std::string out = testing_support::RunCommand(list).output;
    ++reads;
    EXPECT_THAT(out, Not(HasSubstr("incomplete"))) << out;
    const auto lines = static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n'));
    // Until the data file exists the output is no list of records, and its lines are not counted.
    if (std::filesystem::exists(folder.Path() / "VIZORA.DAT")) {
      EXPECT_GE(lines, seen);
      seen = lines;
    }
    if (ended) break;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // The count never fell between the checks above and ends at 150, so no counted listing showed
  // more than were written.
  EXPECT_EQ(seen, static_cast<std::size_t>(Testings)) << reads << " reads";
}

}  // namespace
