#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace station {

// One station at a time on a station directory: an advisory exclusive lock on the
// directory itself, held while the object lives. The host lets it go when the
// process ends, however it ends, so a killed station leaves no stale lock. The
// tools read the directory without it: the program's records are whole writes.
class DirectoryLock {
 public:
  // The lock on the directory; nothing, with the reason, when another process
  // holds it or the directory cannot be opened.
  static std::optional<DirectoryLock> Take(const std::filesystem::path& directory, std::string& problem);

  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&&) = delete;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();

 private:
  explicit DirectoryLock(int descriptor) : descriptor_(descriptor) {}

  int descriptor_;
};

}  // namespace station
