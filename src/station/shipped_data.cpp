#include "station/shipped_data.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/regular_file.h"
#include "host/write_file.h"
#include "pc/dos/dos_files.h"
#include "station/fill_folder.h"

namespace station {

namespace {

// The file that the PC would find under the name, as DOS matches names.
std::optional<std::filesystem::path> FindFile(const std::filesystem::path& directory, std::string_view name) {
  const auto wanted = pc::DosFiles::CanonicalName(name);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error))
    if (pc::DosFiles::CanonicalName(entry.path().filename().string()) == wanted) return entry.path();
  return std::nullopt;
}

bool HasFile(const std::filesystem::path& directory, std::string_view name) {
  return FindFile(directory, name).has_value();
}

// The folders above a new station directory that were not there: made for it, and
// removed again, innermost first, unless the directory is made after all.
class ParentFolders {
 public:
  explicit ParentFolders(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> missing;
    std::error_code error;
    for (auto folder = directory.parent_path(); !folder.empty() && !std::filesystem::exists(folder, error);
         folder = folder.parent_path()) {
      missing.push_back(folder);
      if (folder == folder.parent_path()) break;
    }
    // One that cannot be made is said by the fill folder that cannot be made in it.
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
      if (!std::filesystem::create_directory(*folder, error)) break;
      made_.push_back(*folder);
    }
  }
  ~ParentFolders() {
    std::error_code error;
    if (!kept_)
      for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) std::filesystem::remove(*folder, error);
  }
  ParentFolders(const ParentFolders&) = delete;
  ParentFolders& operator=(const ParentFolders&) = delete;

  void Keep() { kept_ = true; }

 private:
  std::vector<std::filesystem::path> made_;
  bool kept_ = false;
};

}  // namespace

std::string FillStationDirectory(const std::filesystem::path& directory, std::string_view language) {
  for (const ShippedFile& file : ShippedFiles()) {
    if (file.set != "all" && file.set != language) continue;
    if (HasFile(directory, file.name)) continue;
    const std::string problem = host::WriteNewFile(directory / std::string(file.name), file.bytes);
    if (!problem.empty()) return std::string(file.name) + ": " + problem;
  }
  return "";
}

std::optional<std::string_view> LanguageOfTexts(const std::filesystem::path& directory) {
  for (const ShippedFile& file : ShippedFiles()) {
    if (file.set == "all") continue;
    const auto found = FindFile(directory, file.name);
    if (!found) continue;
    // A file larger than the shipped texts is not them, and is never read whole.
    std::string problem;
    const auto bytes = host::ReadRegularFile(*found, file.bytes.size(), problem);
    if (!bytes) continue;
    if (std::equal(bytes->begin(), bytes->end(), file.bytes.begin(), file.bytes.end(),
                   [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; }))
      return file.set;
  }
  return std::nullopt;
}

std::string MakeStationDirectory(const std::filesystem::path& directory, std::string_view language) {
  std::filesystem::path target = directory.lexically_normal();
  if (!target.has_filename()) target = target.parent_path();
  std::error_code error;
  ParentFolders parents(target);
  const std::filesystem::path filling = FillFolder(target, ::getpid());
  std::filesystem::remove_all(filling, error);
  if (!std::filesystem::create_directory(filling, error)) return filling.string() + ": " + error.message();
  const auto giveUp = [&](const std::string& problem) {
    std::filesystem::remove_all(filling, error);
    return problem;
  };
  if (const std::string problem = FillStationDirectory(filling, language); !problem.empty()) return giveUp(problem);
  // An empty folder in the directory's place gives way to the filled one, which takes its permissions.
  if (const auto standing = std::filesystem::status(target, error); std::filesystem::is_directory(standing))
    std::filesystem::permissions(filling, standing.permissions(), error);
  std::filesystem::rename(filling, target, error);
  if (!error) {
    parents.Keep();
    return "";
  }
  // Another station that made the directory meanwhile has filled it whole too.
  if (std::filesystem::is_directory(target)) {
    parents.Keep();
    return giveUp("");
  }
  return giveUp(target.string() + ": " + error.message());
}

}  // namespace station
