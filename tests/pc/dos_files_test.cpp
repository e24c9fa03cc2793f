/*
 * Checks DosFiles against a real temporary folder: which names it accepts, how it finds them on
 * disk, and what its handles do. Open and Create return either a handle or a DosError, and the
 * handle is what Read, Write, Seek and Close work on. The end of a file and a full disk show as
 * short counts, not as errors.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "pc/dos_files.h"
#include "support/temp_folder.h"

namespace {

using pc::DosError;
using pc::DosFiles;

// Gives the value-initialised DosError for a success, so a result that holds a handle can be
// compared without std::get throwing.
DosError ErrorOf(const pc::DosResult<std::uint16_t>& result) {
  return std::holds_alternative<DosError>(result) ? std::get<DosError>(result) : DosError{};
}

TEST(DosFiles, RefusesEveryNameThatCouldLeaveTheFolder) {
  testing_support::TempFolder folder;
  DosFiles files(folder.Path());
  // Among these, NINECHARS.TXT has nine characters where DOS allows eight, NAME.TEXT has four in
  // the extension where it allows three, and A.B.C has two dots.
  for (const char* name : {"..\\X", "C:X", "A/B", "/etc/passwd", "..", ".", "NINECHARS.TXT", "NAME.TEXT",
                           "A.B.C", "", "SP ACE", "STAR*.*", "ÄRGER"}) {
    EXPECT_EQ(ErrorOf(files.Open(name, 2)), DosError::PathNotFound) << name;
    EXPECT_EQ(ErrorOf(files.Create(name)), DosError::PathNotFound) << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(DosFiles, FindsAFileWhateverTheCaseAndCreatesUpperCaseNames) {
  testing_support::TempFolder folder;
  folder.Write("vizora.txt", "text");
  DosFiles files(folder.Path());
  const auto opened = files.Open("Vizora.txt", 2);
  ASSERT_TRUE(std::holds_alternative<std::uint16_t>(opened));
  std::array<std::uint8_t, 8> buffer{};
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
  // By default permissions replaces the whole mode, so no write permission is left.
  std::filesystem::permissions(folder.Path() / "VIZORA.DAT", std::filesystem::perms::owner_read |
                                                                 std::filesystem::perms::group_read);
  DosFiles files(folder.Path());
  EXPECT_EQ(ErrorOf(files.Open("VIZORA.DAT", 2)), DosError::AccessDenied);
  EXPECT_EQ(ErrorOf(files.Open("VIZORA.DAT", 1)), DosError::AccessDenied);
  EXPECT_EQ(ErrorOf(files.Create("vizora.dat")), DosError::AccessDenied);
  EXPECT_TRUE(std::holds_alternative<std::uint16_t>(files.Open("VIZORA.DAT", 0)));
}

TEST(DosFiles, HandlesSeeksShortReadsAFullDiskAndBadHandles) {
  testing_support::TempFolder folder;
  DosFiles files(folder.Path());
  const auto handle = std::get<std::uint16_t>(files.Create("A.DAT"));
  const std::array<std::uint8_t, 10> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(std::get<std::uint16_t>(files.Write(handle, bytes)), 10);
  // Origin 2 is the end: 10 - 4 = 6. The read of 8 then gets only the 4 bytes left, starting with
  // 7, and the next read gets 0.
  EXPECT_EQ(std::get<std::uint32_t>(files.Seek(handle, 2, -4)), 6U);
  std::array<std::uint8_t, 8> buffer{};
  EXPECT_EQ(std::get<std::uint16_t>(files.Read(handle, buffer)), 4);
  EXPECT_EQ(buffer[0], 7);
  EXPECT_EQ(std::get<std::uint16_t>(files.Read(handle, buffer)), 0);

  // With room for 3 bytes, a write of 10 stores 3 and the next one stores 0.
  files.SetFreeDiskBytes(3);
  EXPECT_EQ(std::get<std::uint16_t>(files.Write(handle, bytes)), 3);
  EXPECT_EQ(std::get<std::uint16_t>(files.Write(handle, bytes)), 0);

  EXPECT_FALSE(files.Close(handle).has_value());
  EXPECT_EQ(files.Close(handle), DosError::InvalidHandle);
  EXPECT_EQ(ErrorOf(files.Read(99, buffer)), DosError::InvalidHandle);
}

TEST(DosFiles, RunsOutOfHandles) {
  testing_support::TempFolder folder;
  folder.Write("A.DAT", "");
  DosFiles files(folder.Path());
  // Opening one file again and again takes a new handle each time, so the limit is on handles, not
  // on different files.
  for (std::size_t i = 0; i < DosFiles::MaxOpenFiles; ++i)
    ASSERT_TRUE(std::holds_alternative<std::uint16_t>(files.Open("A.DAT", 0)));
  EXPECT_EQ(ErrorOf(files.Open("A.DAT", 0)), DosError::TooManyOpenFiles);
}

}  // namespace
