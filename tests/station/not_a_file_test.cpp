// Every executable, given a directory where it reads or writes a file, ends with
// its documented status and a message that names the directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/command.h"
#include "support/temp_folder.h"
#include "support/vizora_files.h"

using ::testing::HasSubstr;

namespace {

using testing_support::CommandRun;
using testing_support::RunCommand;
using testing_support::TempFolder;

// The command in the folder, standard output and error together; 124 when it
// has not ended after a time far beyond what a refusal takes.
CommandRun RunIn(const std::filesystem::path& folder, const std::string& command) {
  // The command is put in unquoted so the shell splits its options, while the folder stands in
  // single quotes and so must not contain one. Running inside the folder keeps the names in the
  // messages relative, as the tests expect them.
  return RunCommand("cd '" + folder.string() + "' && timeout 60 " + command + " 2>&1");
}

TEST(NotAFile, EveryExecutableNamesADirectoryGivenForAFile) {
  // The macros are joined to the text beside them at compile time, so the build has to define them
  // as string literals. Their inner quotes keep a program path with blanks in one piece.
  const std::string vizora = "'" VIZORA_STATION "' --display none --dir station";
  const std::string cyrkbd = "'" CYRKBD_STATION "' --display none --dir station";
  const std::string archive = "'" VIZORA_ARCHIVE "'", pics = "'" VIZORA_PICS "'";
  struct Case {
    std::string command;
    int status;
    std::string named;  // what the message names
  };
  // The status depends on the program: 125 from the stations, 1 from the archive and picture tools
  // when they cannot read, 2 from a build. The case with --dir gives a proper directory in which
  // VIZORA.DAT is itself a directory, so the message has to name that entry.
  const Case cases[] = {
      {vizora + " --keys folder", 125, "folder: cannot read the key script: a directory, not a file"},
      {cyrkbd + " --keys folder", 125, "folder: cannot read the key script: a directory, not a file"},
      {vizora + " --keys keys.txt --printer folder", 125, "folder: cannot write the printer's output"},
      {vizora + " --keys keys.txt --trace-keys folder", 125, "folder: cannot write the key trace"},
      {archive + " --file folder list", 1, "folder"},
      {archive + " --file folder show 1", 1, "folder"},
      {archive + " --file folder export", 1, "folder"},
      {archive + " --dir archive-is-a-folder list", 1, "VIZORA.DAT"},
      {pics + " check folder", 1, "cannot read folder: a directory, not a file"},
      {pics + " show folder", 1, "cannot read folder: a directory, not a file"},
      {pics + " check-texts folder", 1, "cannot read folder: a directory, not a file"},
      {pics + " build --title folder --portraits folder", 2, "folder"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that nothing one command leaves behind can change the outcome
    // of the next.
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "folder");
    std::filesystem::create_directories(folder.Path() / "archive-is-a-folder" / "VIZORA.DAT");
    folder.Write("keys.txt", "Enter");
    const CommandRun run = RunIn(folder.Path(), c.command);
    EXPECT_EQ(run.status, c.status) << c.command << "\n" << run.output;
    EXPECT_THAT(run.output, HasSubstr(c.named)) << c.command << "\n" << run.output;
  }
}

// What a folder holds, every entry by its kind and a regular file's bytes too,
// looked at without following a link or opening anything else.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  // Keyed by the path relative to the folder, so two snapshots compare equal whatever order the
  // directory is walked in.
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path path = entry.path();
    // The lookup adds the entry before its kind is known, so an empty file is still present, with
    // an empty string, and its removal would show.
    std::string& seen = contents[fs::relative(path, folder).string()];
    // The status of the entry itself, not of a link's target. A FIFO must not reach the branch
    // that opens files: opening one to read waits for a writer, and the test would hang.
    switch (entry.symlink_status().type()) {
      case fs::file_type::symlink: seen = "link to " + fs::read_symlink(path).string(); break;
      case fs::file_type::regular: {
        std::ifstream in(path, std::ios::binary);
        seen.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        break;
      }
      default: seen = "kind " + std::to_string(static_cast<int>(entry.symlink_status().type()));
    }
  }
  return contents;
}

// The kinds of entry that can stand where the PC or the station expects a file;
// false when the host does not let this process make one (a device node needs the
// superuser).
enum class Entry { LinkInside, LinkOutside, Fifo, Device, Directory };

// The filesystem calls report through the error code, while mkfifo and mknod return a status and
// leave the reason in errno, so those two return directly.
bool Make(Entry kind, const std::filesystem::path& where) {
  std::error_code error;
  switch (kind) {
    // A relative target is resolved from the directory the link stands in: KEEP.ME lies beside the
    // link in station, and ../outside leads out of it to the sibling folder.
    case Entry::LinkInside: std::filesystem::create_symlink("KEEP.ME", where, error); break;
    case Entry::LinkOutside: std::filesystem::create_symlink("../outside/important.txt", where, error); break;
    case Entry::Fifo: return ::mkfifo(where.c_str(), 0600) == 0;
    case Entry::Device: return ::mknod(where.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;  // a private "full"
    case Entry::Directory: std::filesystem::create_directory(where, error); break;
  }
  return !error;
}

TEST(NotAFile, TheStationRefusesATestingWhenAFileOfItIsNoRegularFileOfTheDirectory) {
  struct Kind {
    Entry entry;
    const char* standing;
  };
  const Kind kinds[] = {{Entry::LinkInside, "a symbolic link"},
                        {Entry::LinkOutside, "a symbolic link"},
                        {Entry::Fifo, "a FIFO"},
                        {Entry::Device, "a device"},
                        {Entry::Directory, "a directory"}};
  // The reason a device node could not be made, kept so that the remaining combinations still run;
  // empty if each one was made.
  std::string noDevice;
  // Five names by five kinds make 25 combinations, each in its own folder. The names cover files
  // the station reads as well as ones it writes.
  for (const char* name : {"VIZORA.DAT", "VIZORA.TMP", "Vizora.PIC", "Vizora.txt", "vizora-log.jsonl"}) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(name) + " as " + kind.standing);
      TempFolder folder;
      std::filesystem::create_directory(folder.Path() / "station");
      std::filesystem::create_directory(folder.Path() / "outside");
      folder.Write("outside/important.txt", "keep me");
      folder.Write("station/KEEP.ME", "mine");
      // Both input files are valid at first, so the one entry put in place below is the only
      // reason left for a refusal.
      folder.Write("station/Vizora.PIC", testing_support::PictureFileOf());
      folder.Write("station/Vizora.txt", testing_support::TextFile());
      folder.Write("keys.txt", "Enter");
      // Makes room for the entry, as none of the calls in Make replaces an existing file. For a
      // name not written above, such as VIZORA.DAT, this does nothing.
      std::filesystem::remove(folder.Path() / "station" / name);
      if (!Make(kind.entry, folder.Path() / "station" / name)) {
        // A device node is the only kind that may fail for want of rights; failure to make any
        // other ends the test.
        ASSERT_EQ(kind.entry, Entry::Device) << std::strerror(errno);
        noDevice = std::strerror(errno);
        continue;
      }
      // Taken after the entry is in place and before the station runs. Equality afterwards shows
      // that no link was written through to KEEP.ME or important.txt, no entry was replaced and no
      // new file was left.
      const auto before = Contents(folder.Path());
      const CommandRun run = RunIn(folder.Path(), "'" VIZORA_STATION "' --display none --dir station --keys keys.txt");
      EXPECT_EQ(run.status, 125) << run.output;
      EXPECT_THAT(run.output,
                  HasSubstr(std::string("vizora: station/") + name + ": " + kind.standing + ", not a file, so "))
          << run.output;
      EXPECT_EQ(Contents(folder.Path()), before);
    }
  }
  // Stands after the loops because it ends the test: placed inside, it would leave the later names
  // and kinds unchecked.
  if (!noDevice.empty()) GTEST_SKIP() << "the other kinds were refused; no device node can be made here: " << noDevice;
}

TEST(NotAFile, ADeviceGivenForTheKeyRecordIsLeftAsItWas) {
  TempFolder folder;
  if (!Make(Entry::Device, folder.Path() / "full")) GTEST_SKIP() << "no device node: " << std::strerror(errno);
  folder.Write("keys.txt", "Enter");
  const CommandRun run =
      RunIn(folder.Path(), "'" VIZORA_STATION "' --display none --dir station --keys keys.txt --record full");
  EXPECT_EQ(run.status, 125) << run.output;
  EXPECT_THAT(run.output, HasSubstr("full: cannot write the key script: a device, not a file")) << run.output;
  // Looks at the entry itself: a record written by replacing the path would have left a regular
  // file here.
  EXPECT_TRUE(std::filesystem::is_character_file(std::filesystem::symlink_status(folder.Path() / "full")));
}

}  // namespace
