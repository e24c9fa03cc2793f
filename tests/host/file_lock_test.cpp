#include "host/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>

#include "host/descriptor.h"
#include "support/temp_folder.h"

namespace {

constexpr std::size_t RecordBytes = 48;  // an archive's record, which no page size divides

// A writer that appends records over many page ends, and a reader that measures
// the file meanwhile: under the locks the reader never sees a record in part.
TEST(FileLock, AReaderSeesEveryWriteWholeOrNotAtAll) {
  testing_support::TempFolder folder;
  const auto file = folder.Path() / "VIZORA.DAT";
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const std::array<char, RecordBytes> record{};
    for (int round = 0; round < 300; ++round) {
      const host::Descriptor out(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
      for (int n = 0; n < 200; ++n) {
        const host::FileLock whole(out.Get(), host::FileLock::Kind::Write);
        if (::write(out.Get(), record.data(), record.size()) != static_cast<ssize_t>(record.size())) ::_exit(1);
      }
    }
    ::_exit(0);
  }
  std::uint64_t measured = 0, inPart = 0;
  int status = 0;
  while (::waitpid(writer, &status, WNOHANG) != writer) {
    const host::Descriptor in(::open(file.c_str(), O_RDONLY));
    if (in.Get() < 0) continue;
    struct stat size {};
    {
      const host::FileLock between(in.Get(), host::FileLock::Kind::Read);
      ASSERT_EQ(::fstat(in.Get(), &size), 0);
    }
    ++measured;
    if (static_cast<std::size_t>(size.st_size) % RecordBytes != 0) ++inPart;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(inPart, 0U) << "of " << measured << " measurements";
}

}  // namespace
