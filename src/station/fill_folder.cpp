/*
 * Names the hidden sibling folder that a process fills, and clears away those whose process has
 * ended. Making and recognizing a name both go through Named and Prefix, so the two must stay in
 * step; the process number at the end is the only record of the owner.
 */
#include "station/fill_folder.h"

#include <signal.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace station {

namespace {

// The directory's own name, also when it is given with a slash at the end.
std::filesystem::path Named(const std::filesystem::path& directory) {
  std::filesystem::path target = directory.lexically_normal();
  // "data/" has an empty filename after normalizing, so its parent path, "data", is taken.
  return target.has_filename() ? target : target.parent_path();
}

std::string Prefix(const std::filesystem::path& target) {
  std::string prefix = ".";
  prefix += target.filename().string();
  prefix += ".filling-";
  return prefix;
}

// The process a fill folder's name ends with; nothing for a name that ends otherwise.
std::optional<pid_t> ProcessOf(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  pid_t process = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), process);
  // The number must reach the name's end, so "12x" is refused; zero and negatives would make kill
  // address process groups.
  if (error != std::errc() || end != digits.data() + digits.size() || process <= 0) return std::nullopt;
  return process;
}

// Signal 0 only probes; a refusal for lack of permission means the process exists.
bool IsGone(pid_t process) { return ::kill(process, 0) != 0 && errno == ESRCH; }

}  // namespace

std::filesystem::path FillFolder(const std::filesystem::path& directory, pid_t process) {
  const std::filesystem::path target = Named(directory);
  return target.parent_path() / (Prefix(target) + std::to_string(process));
}

void RemoveStaleFillFolders(const std::filesystem::path& directory) {
  const std::filesystem::path target = Named(directory);
  const std::string prefix = Prefix(target);
  // A bare name has an empty parent, which cannot be iterated.
  const std::filesystem::path beside = target.parent_path().empty() ? "." : target.parent_path();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(beside, error)) {
    const auto process = ProcessOf(entry.path().filename().string(), prefix);
    // is_directory follows links, hence the separate symlink test.
    if (process && entry.is_directory(error) && !entry.is_symlink(error) && IsGone(*process))
      std::filesystem::remove_all(entry.path(), error);
  }
}

}  // namespace station
