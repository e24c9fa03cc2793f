/*
 * Hands out a log's whole lines one at a time from a sliding buffer filled by positioned reads.
 * Open fixes the size at which reading stops. Next searches the buffer for a line end and, finding
 * none, calls ReadMore, which drops the bytes already handed out before it appends more. LineAt
 * reads through the same descriptor into its own memory, so it can come between two calls of Next
 * without disturbing them.
 */
#include "results/research_log_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "host/regular_file.h"

namespace results {

namespace {

constexpr std::size_t ReadSize = 64 * 1024;

// A line as the log holds it, without its LF; a CR before it goes too.
std::string_view WithoutLineEnd(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// Some bytes of the file from that offset, up to its end when opened; none at that
// end, or when the file is shorter now.
std::size_t ReadAt(int fd, char* into, std::size_t most, std::uint64_t offset) {
  for (;;) {
    const ssize_t count = ::pread(fd, into, most, static_cast<off_t>(offset));
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) return 0;
  }
}

}  // namespace

std::optional<ResearchLogReader> ResearchLogReader::Open(const std::filesystem::path& file, std::string& problem) {
  host::OpenRefusal refusal;
  auto fd = host::OpenRegularFile(file, O_RDONLY, refusal);
  if (!fd) {
    // Without a descriptor ReadMore gives false at once, so Next finds no line and LineAt gives
    // nothing.
    if (refusal.error == ENOENT && !refusal.standing) return ResearchLogReader(file, std::nullopt, 0);
    problem = refusal.Text();
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(fd->Get(), &status) != 0) {
    problem = std::strerror(errno);
    return std::nullopt;
  }
  return ResearchLogReader(file, std::move(fd), static_cast<std::uint64_t>(status.st_size));
}

bool ResearchLogReader::ReadMore() {
  // Taken before the erase, which leaves the sum as it is: with 65536 bytes buffered from offset 0
  // and lineStart_ at 65500, 36 bytes stay, now from offset 65500, and the next read is still at
  // 65536.
  const std::uint64_t at = bufferOffset_ + buffer_.size();
  if (!fd_ || at >= end_) return false;
  buffer_.erase(0, lineStart_);
  bufferOffset_ += lineStart_;
  searched_ -= lineStart_;
  lineStart_ = 0;
  const std::size_t most = static_cast<std::size_t>(std::min<std::uint64_t>(ReadSize, end_ - at));
  const std::size_t old = buffer_.size();
  buffer_.resize(old + most);
  const std::size_t count = ReadAt(fd_->Get(), buffer_.data() + old, most, at);
  buffer_.resize(old + count);
  if (count == 0) end_ = at;  // cut shorter since it was opened: what is left is what there is
  return count != 0;
}

bool ResearchLogReader::Next(ReadLogLine& entry) {
  for (;;) {
    const std::size_t lineEnd = buffer_.find('\n', searched_);
    if (lineEnd == std::string::npos) {
      // Bytes without a line end are not searched again, however many reads a long line takes.
      searched_ = buffer_.size();
      if (!ReadMore()) return false;  // what is left has no line end yet
      continue;
    }
    const std::string_view text = WithoutLineEnd(std::string_view(buffer_).substr(lineStart_, lineEnd - lineStart_));
    const std::uint64_t offset = bufferOffset_ + lineStart_;
    // The buffer itself is left alone here, since the text handed out points into it; the next
    // ReadMore drops the line.
    lineStart_ = searched_ = lineEnd + 1;
    ++lineNumber_;
    if (IsBlank(text)) continue;
    entry = {lineNumber_, offset, text};
    return true;
  }
}

void ResearchLogReader::Rewind() {
  // end_ stays, so a second pass goes no further than the first even if the log has grown.
  buffer_.clear();
  bufferOffset_ = 0;
  lineStart_ = searched_ = lineNumber_ = 0;
}

std::optional<std::string> ResearchLogReader::LineAt(std::uint64_t offset) const {
  if (!fd_) return std::nullopt;
  std::string text;
  char chunk[4096];
  for (std::uint64_t at = offset; at < end_;) {
    const std::size_t count =
        ReadAt(fd_->Get(), chunk, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, end_ - at)), at);
    if (count == 0) break;
    const std::string_view read(chunk, count);
    // The CR is taken off the joined text, not the chunk, so a CR that ends one chunk goes even
    // when its LF begins the next.
    if (const std::size_t lineEnd = read.find('\n'); lineEnd != std::string_view::npos)
      return std::string(WithoutLineEnd(text.append(read.substr(0, lineEnd))));
    text.append(read);
    at += count;
  }
  return std::nullopt;
}

}  // namespace results
