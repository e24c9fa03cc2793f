#include "station/shipped_data.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "host/write_file.h"
#include "pc/dos/dos_files.h"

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
    std::ifstream in(*found, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (std::equal(bytes.begin(), bytes.end(), file.bytes.begin(), file.bytes.end(),
                   [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; }))
      return file.set;
  }
  return std::nullopt;
}

std::string MakeStationDirectory(const std::filesystem::path& directory, std::string_view language) {
  std::filesystem::path target = directory.lexically_normal();
  if (!target.has_filename()) target = target.parent_path();
  std::error_code error;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  std::string hidden = ".";
  hidden += target.filename().string();
  hidden += ".filling-";
  hidden += std::to_string(::getpid());
  const std::filesystem::path filling = target.parent_path() / hidden;
  std::filesystem::remove_all(filling, error);
  if (!std::filesystem::create_directory(filling, error)) return filling.string() + ": " + error.message();
  const auto giveUp = [&](const std::string& problem) {
    std::filesystem::remove_all(filling, error);
    return problem;
  };
  if (const std::string problem = FillStationDirectory(filling, language); !problem.empty()) return giveUp(problem);
  std::filesystem::rename(filling, target, error);
  // Another station that made the directory meanwhile has filled it whole too.
  if (error && std::filesystem::is_directory(target)) return giveUp("");
  if (error) return giveUp(target.string() + ": " + error.message());
  return "";
}

}  // namespace station
