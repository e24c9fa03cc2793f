#include "host/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace host {

namespace {

std::optional<std::string> KindOf(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  return "a device";  // character, block or socket: nothing a file of ours can be
}

}  // namespace

std::optional<std::string> NotARegularFile(const std::filesystem::path& entry) {
  struct stat status {};
  if (::lstat(entry.c_str(), &status) != 0) return std::nullopt;
  return KindOf(status.st_mode);
}

std::string OpenRefusal::Text() const { return standing ? *standing + ", not a file" : std::strerror(error); }

std::optional<Descriptor> OpenRegularFile(const std::filesystem::path& file, int flags, OpenRefusal& refusal) {
  // Without blocking, a FIFO opens at once (or fails) instead of waiting for a peer;
  // the file is looked at before anything is read from it.
  Descriptor fd(::open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  if (fd.Get() < 0) {
    refusal = {errno, std::nullopt};
    refusal.standing = NotARegularFile(file);
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0) {
    refusal = {errno, std::nullopt};
    return std::nullopt;
  }
  if (auto kind = KindOf(status.st_mode)) {
    refusal = {0, std::move(kind)};
    return std::nullopt;
  }
  const int open = ::fcntl(fd.Get(), F_GETFL);
  if (open < 0 || ::fcntl(fd.Get(), F_SETFL, open & ~O_NONBLOCK) != 0) {
    refusal = {errno, std::nullopt};
    return std::nullopt;
  }
  return fd;
}

std::optional<Descriptor> OpenRegularFile(const std::filesystem::path& file, int flags, std::string& problem) {
  OpenRefusal refusal;
  auto fd = OpenRegularFile(file, flags, refusal);
  if (!fd) problem = refusal.Text();
  return fd;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::uint64_t limit,
                                           std::string& problem) {
  const auto in = OpenRegularFile(file, O_RDONLY, problem);
  if (!in) return std::nullopt;
  struct stat status {};
  if (::fstat(in->Get(), &status) != 0) {
    problem = std::strerror(errno);
    return std::nullopt;
  }
  if (static_cast<std::uint64_t>(status.st_size) > limit) {
    problem = "larger than the " + std::to_string(limit) + " bytes such a file can have";
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t done = 0;
  // A file that grows while it is read is taken as far as its size when opened.
  while (done < bytes.size()) {
    const ssize_t count = ::read(in->Get(), bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      problem = std::strerror(errno);
      return std::nullopt;
    }
    if (count == 0) break;
    done += static_cast<std::size_t>(count);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace host
