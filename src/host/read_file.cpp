/*
 * Opens a named file, refuses by its type whatever is neither a regular file nor a FIFO, and
 * gathers the rest in 64 KiB reads until end of file. The type comes from the open descriptor, so
 * the check and the reads concern the same file.
 */
#include "host/read_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/descriptor.h"

namespace host {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string& problem) {
  const Descriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (in.Get() < 0 || ::fstat(in.Get(), &status) != 0) {
    problem = std::strerror(errno);
    return std::nullopt;
  }
  if (S_ISDIR(status.st_mode)) {
    problem = "a directory, not a file";
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) {
    problem = "a device, not a file";
    return std::nullopt;
  }
  std::string bytes;
  // The size is only a hint for the allocation; the loop ends at a read of zero, so a file that
  // grows meanwhile is still taken.
  if (S_ISREG(status.st_mode)) bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t count = ::read(in.Get(), buffer, sizeof buffer);
    if (count == 0) return bytes;
    if (count < 0) {
      if (errno == EINTR) continue;
      problem = std::strerror(errno);
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace host
