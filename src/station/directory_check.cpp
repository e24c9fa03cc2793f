#include "station/directory_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include "host/regular_file.h"
#include "pc/dos/dos_files.h"
#include "results/research_log.h"
#include "vizora/archive/result_archive.h"
#include "vizora/portraits/picture_file.h"
#include "vizora/report/report.h"
#include "vizora/report/text_resource.h"

namespace station {

namespace {

// A file of the test under the DOS name the program opens it by.
struct TestFile {
  std::string_view dosName;
  bool written;           // the PC writes it, and makes it where it is not
  std::string_view loss;  // what the PC could not do
};

constexpr TestFile TestFiles[] = {
    {vizora::ArchiveName, true, "the PC could not store a testing in the archive"},
    {vizora::ReportFileName, true, "the PC could not write the report"},
    {vizora::PictureFileName, false, "the PC could not show the portraits"},
    {vizora::TextResourceName, false, "the PC could not read the texts"},
};

// Why the file does not open with the flags; empty when it does. What stands in
// its place is looked at first, so that nothing but a regular file is opened.
std::string Unfit(const std::filesystem::path& file, int flags, bool dosWrites) {
  if (auto standing = host::NotARegularFile(file)) return host::OpenRefusal{0, std::move(standing)}.Text();
  std::string problem;
  const auto fd = host::OpenRegularFile(file, flags, problem);
  if (!fd) return problem;
  if (dosWrites && !pc::DosFiles::Writes(*fd)) return "read-only";
  return "";
}

// Why no file can be made in the folder, tried under a name that no DOS name
// reaches; empty when one can.
std::string MakingProblem(const std::filesystem::path& directory) {
  const std::filesystem::path trial = directory / (".vizora-check-" + std::to_string(::getpid()));
  std::string problem;
  if (!host::OpenRegularFile(trial, O_WRONLY | O_CREAT, problem)) return problem;
  ::unlink(trial.c_str());
  return "";
}

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

}  // namespace

std::vector<std::string> TestFileProblems(const std::filesystem::path& directory) {
  std::error_code error;
  if (std::filesystem::directory_iterator(directory, error); error)
    return {directory.string() + ": cannot be read (" + error.message() + "), so the PC could not find its files"};

  std::vector<std::string> problems;
  for (const auto& clash : pc::DosFiles::NameClashes(directory))
    problems.push_back(directory.string() + ": " + Listed(clash) + " are one name to the PC, which refuses to open it");
  const pc::DosFiles files(directory);
  std::optional<std::string> making;  // once tried
  for (const TestFile& file : TestFiles) {
    const std::string loss(file.loss);
    const auto found = files.HostFile(file.dosName);
    if (const auto* path = std::get_if<std::filesystem::path>(&found)) {
      const std::string why = Unfit(*path, file.written ? O_RDWR : O_RDONLY, file.written);
      if (!why.empty()) problems.push_back(path->string() + ": " + why + ", so " + loss);
    } else if (std::get<pc::DosError>(found) == pc::DosError::FileNotFound && file.written) {
      if (!making) making = MakingProblem(directory);
      if (!making->empty())
        problems.push_back((directory / file.dosName).string() + ": cannot be made (" + *making + "), so " + loss);
    }
  }
  const std::filesystem::path log = directory / results::ResearchLogName;
  if (std::filesystem::exists(std::filesystem::symlink_status(log, error))) {
    if (const std::string why = Unfit(log, O_WRONLY | O_APPEND, false); !why.empty())
      problems.push_back(log.string() + ": " + why + ", so the station could not log the testings");
  }
  return problems;
}

}  // namespace station
