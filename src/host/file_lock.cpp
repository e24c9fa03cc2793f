#include "host/file_lock.h"

#include <cerrno>

namespace host {

namespace {

bool Lock(int fd, short type) {
  struct flock whole {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;  // from the start, to the end however far it grows
  for (;;) {
    if (::fcntl(fd, F_SETLKW, &whole) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

FileLock::FileLock(int fd, Kind kind) : fd_(fd), held_(Lock(fd, static_cast<short>(kind))) {}

FileLock::~FileLock() {
  if (held_) Lock(fd_, F_UNLCK);
}

}  // namespace host
