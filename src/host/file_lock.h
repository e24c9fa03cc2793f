#pragma once

#include <fcntl.h>

namespace host {

// Holds a whole file's lock for as long as it lives. The host may show a write
// that crosses a page's end to another process in two steps (the file's size
// first at the page's end): a writer holds the write lock over each write and a
// reader takes the read lock to measure the file, so that a reader sees every
// write whole or not at all. Where the file system has no locks, it goes on
// without them.
class FileLock {
 public:
  enum class Kind : short { Read = F_RDLCK, Write = F_WRLCK };

  FileLock(int fd, Kind kind);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
  bool held_;
};

}  // namespace host
