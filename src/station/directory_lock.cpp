/*
 * Opens a directory and holds an exclusive flock on its descriptor. The object owns that
 * descriptor, and closing it in the destructor gives the lock up.
 */
#include "station/directory_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace station {

std::optional<DirectoryLock> DirectoryLock::Take(const std::filesystem::path& directory, std::string& problem) {
  const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    problem = std::strerror(errno);
    return std::nullopt;
  }
  // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting.
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    problem = errno == EWOULDBLOCK ? "in use by another station" : std::strerror(errno);
    ::close(descriptor);
    return std::nullopt;
  }
  return DirectoryLock(descriptor);
}

// The source keeps -1, which the destructor skips, so the descriptor is closed once.
DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

DirectoryLock::~DirectoryLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace station
