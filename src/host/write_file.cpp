#include "host/write_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace host {

namespace {

// Every byte, or the reason; a write that the host cuts short is taken up again
// until it fails with its reason.
std::string WriteAll(int fd, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::strerror(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(count));
  }
  return ::fsync(fd) == 0 ? "" : std::strerror(errno);
}

}  // namespace

std::string WriteNewFile(const std::filesystem::path& file, std::span<const unsigned char> bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::string problem = WriteAll(fd, bytes);
  if (::close(fd) != 0 && problem.empty()) problem = std::strerror(errno);
  if (!problem.empty()) ::unlink(file.c_str());
  return problem;
}

}  // namespace host
