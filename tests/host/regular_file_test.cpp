/*
 * Checks that the host's file helpers open, read and write regular files and refuse links, FIFOs,
 * directories and devices with a worded reason. The fixture lays out the entries in an inner
 * folder and aims two of the links at an outer one, whose content shows whether a refusal came too
 * late. One table of refusals drives both the open test and the whole-file write test.
 */
#include "host/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "host/whole_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// A folder with one entry of each kind that can stand where a file is expected,
// and a file outside it that a link points to.
class Entries : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(inside_);
    fs::create_directory(outside_);
    folder_.Write("outside/important.txt", "keep me");
    folder_.Write("inside/FILE.TXT", "mine");
    // A relative target is resolved from the folder that holds the link, so this one stays inside
    // while the next two climb out.
    fs::create_symlink("FILE.TXT", inside_ / "LINKIN.TXT");
    fs::create_symlink("../outside/important.txt", inside_ / "LINKOUT.TXT");
    // The target does not exist: an open with O_CREAT that followed the link would create it,
    // which is what OutsideCreated looks for.
    fs::create_symlink("../outside/none.txt", inside_ / "DANGLING.TXT");
    // A plain open of a FIFO for one direction can wait for a peer, and this test has none.
    ASSERT_EQ(::mkfifo((inside_ / "FIFO.TXT").c_str(), 0600), 0);
    fs::create_directory(inside_ / "DIR.TXT");
  }

  fs::path Inside(const std::string& name) const { return inside_ / name; }
  std::string Outside() const { return folder_.Read("outside/important.txt"); }
  bool OutsideCreated() const { return fs::exists(outside_ / "none.txt"); }

 private:
  // Members are initialized in the order of declaration, so the folder must stand before the two
  // paths derived from it.
  TempFolder folder_;
  fs::path inside_ = folder_.Path() / "inside";
  fs::path outside_ = folder_.Path() / "outside";
};

struct Refusal {
  const char* entry;
  const char* problem;
};

constexpr Refusal Refusals[] = {
    {"LINKIN.TXT", "a symbolic link, not a file"},   {"LINKOUT.TXT", "a symbolic link, not a file"},
    {"DANGLING.TXT", "a symbolic link, not a file"}, {"FIFO.TXT", "a FIFO, not a file"},
    {"DIR.TXT", "a directory, not a file"},
};

// The last two ways could do harm through a followed link: they create a missing target, and
// O_TRUNC empties an existing one.
constexpr int Ways[] = {O_RDONLY, O_RDWR, O_WRONLY | O_CREAT | O_TRUNC, O_WRONLY | O_CREAT | O_APPEND};

TEST_F(Entries, OnlyARegularFileOpensInEveryWayAndNothingOutsideChanges) {
  for (const int way : Ways) {
    std::string problem;
    EXPECT_TRUE(host::OpenRegularFile(Inside("FILE.TXT"), way, problem)) << way << ": " << problem;
    for (const Refusal& refusal : Refusals) {
      SCOPED_TRACE(std::string(refusal.entry) + " opened with flags " + std::to_string(way));
      // Cleared so that the message of the previous refusal cannot satisfy the next comparison.
      problem.clear();
      EXPECT_FALSE(host::OpenRegularFile(Inside(refusal.entry), way, problem));
      EXPECT_EQ(problem, refusal.problem);
    }
  }
  EXPECT_EQ(Outside(), "keep me");
  EXPECT_FALSE(OutsideCreated());
}

TEST_F(Entries, ADeviceIsRefusedAndAMissingFileSaysSo) {
  std::string problem;
  EXPECT_FALSE(host::OpenRegularFile("/dev/null", O_RDWR, problem));
  EXPECT_EQ(problem, "a device, not a file");
  EXPECT_FALSE(host::OpenRegularFile(Inside("NONE.TXT"), O_RDONLY, problem));
  EXPECT_EQ(problem, "No such file or directory");
  // O_EXCL lets the open succeed only if it creates the file itself.
  EXPECT_TRUE(host::OpenRegularFile(Inside("NEW.TXT"), O_WRONLY | O_CREAT | O_EXCL, problem));
}

TEST_F(Entries, EachEntryIsNamedForWhatItIs) {
  EXPECT_EQ(host::NotARegularFile(Inside("FILE.TXT")), std::nullopt);
  // A missing entry gives no objection, just as a regular file does, so an empty answer does not
  // prove that the file exists.
  EXPECT_EQ(host::NotARegularFile(Inside("NONE.TXT")), std::nullopt);
  EXPECT_EQ(host::NotARegularFile(Inside("LINKIN.TXT")), "a symbolic link");
  EXPECT_EQ(host::NotARegularFile(Inside("FIFO.TXT")), "a FIFO");
  EXPECT_EQ(host::NotARegularFile(Inside("DIR.TXT")), "a directory");
  EXPECT_EQ(host::NotARegularFile("/dev/zero"), "a device");
}

TEST_F(Entries, AReadStopsAtTheFormatsBound) {
  std::string problem;
  // The bound is inclusive: the four bytes of "mine" pass a bound of 4 and fail one of 3.
  EXPECT_EQ(host::ReadRegularFile(Inside("FILE.TXT"), 4, problem), "mine");
  EXPECT_FALSE(host::ReadRegularFile(Inside("FILE.TXT"), 3, problem));
  EXPECT_EQ(problem, "larger than the 3 bytes such a file can have");
  // This device has no end, and the refusal names its kind rather than its size.
  EXPECT_FALSE(host::ReadRegularFile("/dev/zero", 1 << 20, problem));
  EXPECT_EQ(problem, "a device, not a file");
}

TEST_F(Entries, AWholeFileWriteReplacesOnlyARegularFile) {
  const std::string bytes = "new";
  EXPECT_TRUE(host::WriteWholeFile(Inside("FILE.TXT"), bytes));
  for (const Refusal& refusal : Refusals) {
    SCOPED_TRACE(refusal.entry);
    EXPECT_FALSE(host::WriteWholeFile(Inside(refusal.entry), bytes));
    // The entry must still be what it was: a write that put a new file in its place would make
    // this answer empty.
    EXPECT_TRUE(host::NotARegularFile(Inside(refusal.entry)));
  }
  EXPECT_EQ(Outside(), "keep me");
  EXPECT_FALSE(OutsideCreated());
}

}  // namespace
