// Every executable, given a directory where it reads or writes a file, ends with
// its documented status and a message that names the directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/command.h"
#include "support/temp_folder.h"

namespace {

using testing_support::CommandRun;
using testing_support::RunCommand;
using testing_support::TempFolder;

// The command in the folder, standard output and error together; 124 when it
// has not ended after a time far beyond what a refusal takes.
CommandRun RunIn(const std::filesystem::path& folder, const std::string& command) {
  return RunCommand("cd '" + folder.string() + "' && timeout 60 " + command + " 2>&1");
}

TEST(NotAFile, EveryExecutableNamesADirectoryGivenForAFile) {
  const std::string vizora = "'" VIZORA_STATION "' --display none --dir station";
  const std::string cyrkbd = "'" CYRKBD_STATION "' --display none --dir station";
  const std::string archive = "'" VIZORA_ARCHIVE "'", pics = "'" VIZORA_PICS "'";
  struct Case {
    std::string command;
    int status;
    std::string named;  // what the message names
  };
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
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "folder");
    std::filesystem::create_directories(folder.Path() / "archive-is-a-folder" / "VIZORA.DAT");
    folder.Write("keys.txt", "Enter");
    const CommandRun run = RunIn(folder.Path(), c.command);
    EXPECT_EQ(run.status, c.status) << c.command << "\n" << run.output;
    EXPECT_NE(run.output.find(c.named), std::string::npos) << c.command << "\n" << run.output;
  }
}

}  // namespace
