/*
 * Checks the file functions of the emulated DOS against real files in a temporary host folder. A
 * call yields either a value, such as a handle, a count or a position, or a DOS error, and later
 * calls use the handle from Open or Create. The cases cover which names and host entries are
 * accepted, how positions and sizes are bounded, and which events an observer receives. The host
 * folder is inspected as well, since a refusal must leave it unchanged.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/dos/dos_files.h"
#include "support/temp_folder.h"

namespace {

using pc::DosError;
using pc::DosFiles;

// Lets a success reach the comparison as a plain value, where std::get would throw.
DosError ErrorOf(const pc::DosResult<std::uint16_t>& result) {
  return std::holds_alternative<DosError>(result) ? std::get<DosError>(result) : DosError{};
}

TEST(DosFiles, RefusesEveryNameThatCouldLeaveTheFolder) {
  testing_support::TempFolder folder;
  DosFiles files(folder.Path());
  // Beside paths and drive letters, the list has a base name over eight characters, an extension
  // over three, a second dot, a blank, wildcards and a letter outside ASCII.
  for (const char* name : {"..\\X", "C:X", "A/B", "/etc/passwd", "..", ".", "NINECHARS.TXT", "NAME.TEXT", "A.B.C", "",
                           "SP ACE", "STAR*.*", "ÄRGER"}) {
    EXPECT_EQ(ErrorOf(files.Open(name, 2)), DosError::PathNotFound) << name;
    EXPECT_EQ(ErrorOf(files.Create(name)), DosError::PathNotFound) << name;
  }
  // Create was refused as well, so it must not have left a file behind.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(DosFiles, FindsAFileWhateverTheCaseAndCreatesUpperCaseNames) {
  testing_support::TempFolder folder;
  folder.Write("vizora.txt", "text");
  DosFiles files(folder.Path());
  // Access 0 is for reading, 1 for writing and 2 for both.
  const auto opened = files.Open("Vizora.txt", 2);
  ASSERT_TRUE(std::holds_alternative<std::uint16_t>(opened));
  std::array<std::uint8_t, 8> buffer{};
  // The file has four bytes, so a read into eight gives a count of 4 and no error.
  EXPECT_EQ(std::get<std::uint16_t>(files.Read(std::get<std::uint16_t>(opened), buffer)), 4);

  const auto created = files.Create("Vizora.Tmp");
  ASSERT_TRUE(std::holds_alternative<std::uint16_t>(created));
  const std::array<std::uint8_t, 2> bytes = {'o', 'k'};
  EXPECT_EQ(std::get<std::uint16_t>(files.Write(std::get<std::uint16_t>(created), bytes)), 2);
  files.CloseAll();
  EXPECT_EQ(folder.Read("VIZORA.TMP"), "ok");
  EXPECT_EQ(ErrorOf(files.Open("MISSING.DAT", 0)), DosError::FileNotFound);
}

TEST(DosFiles, AReadOnlyFileOpensForReadingOnly) {
  testing_support::TempFolder folder;
  folder.Write("VIZORA.DAT", "x");
  std::filesystem::permissions(folder.Path() / "VIZORA.DAT",
                               std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  DosFiles files(folder.Path());
  EXPECT_EQ(ErrorOf(files.Open("VIZORA.DAT", 2)), DosError::AccessDenied);
  EXPECT_EQ(ErrorOf(files.Open("VIZORA.DAT", 1)), DosError::AccessDenied);
  // Create would empty an existing file, so it needs write access to it, and the lower-case name
  // still finds the upper-case file.
  EXPECT_EQ(ErrorOf(files.Create("vizora.dat")), DosError::AccessDenied);
  EXPECT_TRUE(std::holds_alternative<std::uint16_t>(files.Open("VIZORA.DAT", 0)));
}

TEST(DosFiles, HandlesSeeksShortReadsAFullDiskAndBadHandles) {
  testing_support::TempFolder folder;
  DosFiles files(folder.Path());
  const auto handle = std::get<std::uint16_t>(files.Create("A.DAT"));
  const std::array<std::uint8_t, 10> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(std::get<std::uint16_t>(files.Write(handle, bytes)), 10);
  // Origin 2 counts from the end: 10 - 4 = 6. The read that follows gets the bytes 7 to 10, and
  // the one after that returns 0 for the end of the file.
  EXPECT_EQ(std::get<std::uint32_t>(files.Seek(handle, 2, -4)), 6U);
  std::array<std::uint8_t, 8> buffer{};
  EXPECT_EQ(std::get<std::uint16_t>(files.Read(handle, buffer)), 4);
  EXPECT_EQ(buffer[0], 7);
  EXPECT_EQ(std::get<std::uint16_t>(files.Read(handle, buffer)), 0);

  // A full disk is reported by the count and not by an error: three of ten bytes fit, then none.
  files.SetFreeDiskBytes(3);
  EXPECT_EQ(std::get<std::uint16_t>(files.Write(handle, bytes)), 3);
  EXPECT_EQ(std::get<std::uint16_t>(files.Write(handle, bytes)), 0);

  // Close returns an error or nothing, so an empty result is the success. The handle is invalid
  // from then on.
  EXPECT_FALSE(files.Close(handle).has_value());
  EXPECT_EQ(files.Close(handle), DosError::InvalidHandle);
  EXPECT_EQ(ErrorOf(files.Read(99, buffer)), DosError::InvalidHandle);
}

// A sparse host file of the given size, as an archive grown over years would be.
void MakeSparse(const std::filesystem::path& path, std::uintmax_t size) {
  // resize_file needs an existing file, so one byte is written first; the temporary stream is
  // closed at the end of this statement.
  std::ofstream(path, std::ios::binary).put('\0');
  std::filesystem::resize_file(path, size);
}

TEST(DosFiles, CountsPositionsUnsignedAndStopsFilesAtTheSigned32BitSize) {
  testing_support::TempFolder folder;
  // C0000000h: above the largest signed 32-bit number, yet still countable in 32 unsigned bits.
  const std::uint64_t threeGiB = 3ULL << 30U;
  MakeSparse(folder.Path() / "BIG.DAT", threeGiB);
  // 144 bytes past 4 GiB, so the size itself no longer fits in 32 bits.
  MakeSparse(folder.Path() / "HUGE.DAT", (4ULL << 30U) + 144);
  DosFiles files(folder.Path());
  const std::array<std::uint8_t, 48> record{};

  const auto big = std::get<std::uint16_t>(files.Open("BIG.DAT", 2));
  EXPECT_EQ(std::get<std::uint32_t>(files.Seek(big, 2, 0)), threeGiB);
  // The offset's type is signed, but from the start of the file its bits count as an unsigned
  // position, so this negative value means 3 GiB.
  EXPECT_EQ(std::get<std::uint32_t>(files.Seek(big, 0, static_cast<std::int32_t>(0xC0000000U))), 0xC0000000U);
  EXPECT_EQ(std::get<std::uint16_t>(files.Write(big, record)), 0);  // the disk is full for it
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / "BIG.DAT"), threeGiB);

  const auto huge = std::get<std::uint16_t>(files.Open("HUGE.DAT", 2));
  EXPECT_EQ(std::get<DosError>(files.Seek(huge, 2, 0)), DosError::InvalidFunction);  // DOS cannot count its size
  EXPECT_EQ(std::get<std::uint32_t>(files.Seek(huge, 0, -1)), 0xFFFFFFFFU);          // the last position DOS counts
  // One step past FFFFFFFFh would need a 33rd bit, so it is refused instead of wrapping to 0.
  EXPECT_EQ(std::get<DosError>(files.Seek(huge, 1, 1)), DosError::InvalidFunction);
  EXPECT_EQ(std::get<std::uint32_t>(files.Seek(huge, 0, 100)), 100U);
  // From position 100 this would land at -1, before the start of the file.
  EXPECT_EQ(std::get<DosError>(files.Seek(huge, 1, -101)), DosError::InvalidFunction);

  const auto small = std::get<std::uint16_t>(files.Create("SMALL.DAT"));
  // Leaves room for ten bytes below the limit, so the record of 48 is cut to 10 and the file ends
  // exactly at MaxFileBytes.
  EXPECT_EQ(std::get<std::uint32_t>(files.Seek(small, 0, static_cast<std::int32_t>(DosFiles::MaxFileBytes - 10))),
            DosFiles::MaxFileBytes - 10);
  EXPECT_EQ(std::get<std::uint16_t>(files.Write(small, record)), 10);
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / "SMALL.DAT"), DosFiles::MaxFileBytes);
}

// What may stand in a file's place in the folder: none of it is a file DOS opens,
// and none of it is followed out of the folder, waited on or replaced.
TEST(DosFiles, DeniesAccessToWhatIsNotARegularFileOfTheFolder) {
  namespace fs = std::filesystem;
  testing_support::TempFolder folder;
  fs::create_directory(folder.Path() / "in");
  folder.Write("important.txt", "keep me");
  folder.Write("in/REAL.DAT", "mine");
  fs::create_symlink("REAL.DAT", folder.Path() / "in" / "LINKIN.DAT");
  // Create through this link would empty the file outside, and through the dangling one it would
  // make a new file there.
  fs::create_symlink("../important.txt", folder.Path() / "in" / "VIZORA.TMP");
  fs::create_symlink("../none.txt", folder.Path() / "in" / "DANGLING.DAT");
  fs::create_symlink("/dev/zero", folder.Path() / "in" / "VIZORA.PIC");
  // Opening this for reading alone could wait for a writer that does not exist, and the test would
  // hang.
  ASSERT_EQ(::mkfifo((folder.Path() / "in" / "VIZORA.TXT").c_str(), 0600), 0);
  fs::create_directory(folder.Path() / "in" / "VIZORA.DAT");
  DosFiles files(folder.Path() / "in");
  for (const char* name : {"LINKIN.DAT", "VIZORA.TMP", "DANGLING.DAT", "VIZORA.PIC", "VIZORA.TXT", "VIZORA.DAT"}) {
    for (const std::uint8_t access : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}})
      EXPECT_EQ(ErrorOf(files.Open(name, access)), DosError::AccessDenied) << name;
    EXPECT_EQ(ErrorOf(files.Create(name)), DosError::AccessDenied) << name;
  }
  EXPECT_EQ(folder.Read("important.txt"), "keep me");
  EXPECT_FALSE(fs::exists(folder.Path() / "none.txt"));
  // The first link's target lies in the folder itself; it is refused all the same, and the target
  // keeps its content.
  EXPECT_EQ(folder.Read("in/REAL.DAT"), "mine");
}

TEST(DosFiles, RefusesANameThatTwoHostFilesAnswer) {
  testing_support::TempFolder folder;
  // The two names differ only in case, so this test needs a host file system that tells them
  // apart.
  folder.Write("VIZORA.DAT", "upper");
  folder.Write("vizora.dat", "lower");
  folder.Write("Vizora.txt", "text");
  DosFiles files(folder.Path());
  EXPECT_EQ(ErrorOf(files.Open("VIZORA.DAT", 0)), DosError::AccessDenied);
  // Create must not choose between the two, as it would empty one of them; both are read back
  // below.
  EXPECT_EQ(ErrorOf(files.Create("Vizora.Dat")), DosError::AccessDenied);
  EXPECT_EQ(folder.Read("VIZORA.DAT"), "upper");
  EXPECT_EQ(folder.Read("vizora.dat"), "lower");
  // Mixed case alone is no clash: a single host file answers this name, so it opens.
  EXPECT_TRUE(std::holds_alternative<std::uint16_t>(files.Open("VIZORA.TXT", 0)));
  const auto clashes = DosFiles::NameClashes(folder.Path());
  ASSERT_EQ(clashes.size(), 1U);
  EXPECT_EQ(clashes[0], (std::vector<std::string>{"VIZORA.DAT", "vizora.dat"}));
}

TEST(DosFiles, RunsOutOfHandles) {
  testing_support::TempFolder folder;
  folder.Write("A.DAT", "");
  DosFiles files(folder.Path());
  // The same file is opened again and again without a close, so the limit counts handles and not
  // distinct files.
  for (std::size_t i = 0; i < DosFiles::MaxOpenFiles; ++i)
    ASSERT_TRUE(std::holds_alternative<std::uint16_t>(files.Open("A.DAT", 0)));
  EXPECT_EQ(ErrorOf(files.Open("A.DAT", 0)), DosError::TooManyOpenFiles);
}

// Copies the fields of each file event into values of its own, so the list can be compared after
// the calls have returned.
class RecordedEvents : public pc::Host {
 public:
  struct Event {
    pc::FileEvent::Kind kind;
    std::string name;
    std::uint32_t position;
    std::uint16_t count;
    // Compares kind, name, position and count; EXPECT_EQ on the vectors relies on it.
    bool operator==(const Event&) const = default;
  };
  bool FollowsFiles() const override { return true; }
  void OnFileEvent(const pc::FileEvent& e) override {
    events.push_back({e.kind, std::string(e.name), e.position, e.count});
  }
  std::vector<Event> events;
};

TEST(DosFiles, TellsAnObserverEachOpenReadAndWriteByDosNameAndPosition) {
  using Kind = pc::FileEvent::Kind;
  testing_support::TempFolder folder;
  folder.Write("vizora.pic", "0123456789");
  DosFiles files(folder.Path());
  RecordedEvents observer;
  files.SetHost(&observer);
  const auto picture = std::get<std::uint16_t>(files.Open("Vizora.Pic", 2));
  std::array<std::uint8_t, 4> buffer{};
  files.Read(picture, buffer);
  // The file has ten bytes, so the read from position 8 is reported with a count of 2.
  files.Seek(picture, 0, 8);
  files.Read(picture, buffer);
  // Creating a file is reported as Opened too, under the upper-case name.
  const auto archive = std::get<std::uint16_t>(files.Create("vizora.dat"));
  files.Write(archive, buffer);
  EXPECT_EQ(ErrorOf(files.Open("MISSING.DAT", 2)), DosError::FileNotFound);
  files.Close(picture);
  // A position is where the read or write began. The seek, the failed open and the close leave no
  // entry.
  const std::vector<RecordedEvents::Event> expected = {{Kind::Opened, "VIZORA.PIC", 0, 0},
                                                       {Kind::Read, "VIZORA.PIC", 0, 4},
                                                       {Kind::Read, "VIZORA.PIC", 8, 2},
                                                       {Kind::Opened, "VIZORA.DAT", 0, 0},
                                                       {Kind::Written, "VIZORA.DAT", 0, 4}};
  EXPECT_EQ(observer.events, expected);
}

}  // namespace
