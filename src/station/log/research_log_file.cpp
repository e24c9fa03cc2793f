/*
 * Appends text to the research log, synced to the disk before it returns, and trims a log whose
 * last line has no line end. Append formats one line for AppendLines, which calls Write and puts
 * only the first failure on the error stream. CutUnfinishedLine has to run before the first append
 * of a run, because appended text lands straight after the last byte of the file. LocalTimeNow
 * touches no log and only formats the clock.
 */
#include "station/log/research_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <ostream>

#include "host/regular_file.h"

namespace station {

namespace {

// Where the log's last whole line ends, reading back from its end; 0 for none.
// Nothing when the file cannot be read.
std::optional<off_t> EndOfLastWholeLine(int fd, off_t size) {
  char chunk[4096];
  // Reads chunks from the back: a 5000-byte log is read as bytes 904 to 4999, then 0 to 903, so an
  // unfinished line longer than a chunk is still crossed.
  for (off_t end = size; end > 0;) {
    const auto count = static_cast<std::size_t>(std::min<off_t>(end, static_cast<off_t>(sizeof chunk)));
    const off_t from = end - static_cast<off_t>(count);
    // A short read counts as a failure, so that no cut is decided on bytes that were not read.
    if (::pread(fd, chunk, count, from) != static_cast<ssize_t>(count)) return std::nullopt;
    for (std::size_t i = count; i-- > 0;)
      if (chunk[i] == '\n') return from + static_cast<off_t>(i) + 1;
    end = from;
  }
  return 0;
}

}  // namespace

void ResearchLogFile::Append(const results::LogLine& line) { AppendLines(results::FormatLogLine(line) + "\n"); }

void ResearchLogFile::AppendLines(const std::string& lines) {
  const std::string problem = Write(lines);
  if (problem.empty() || warned_) return;
  warned_ = true;
  err_ << programName_ << ": " << file_.string() << ": cannot write the research log (" << problem
       << "); the testings are still stored in the archive\n";
}

void ResearchLogFile::CutUnfinishedLine() {
  // A log that is absent, or cannot be opened, has nothing to cut; writing it says
  // what is wrong.
  std::string problem;
  const auto fd = host::OpenRegularFile(file_, O_RDWR, problem);
  struct stat status {};
  if (!fd || ::fstat(fd->Get(), &status) != 0 || status.st_size == 0) return;
  const auto end = EndOfLastWholeLine(fd->Get(), status.st_size);
  // The two are equal when the last byte is a line end. With no line end anywhere the result is 0,
  // and the whole content is cut.
  if (!end || *end == status.st_size) return;
  const off_t cut = status.st_size - *end;
  if (::ftruncate(fd->Get(), *end) != 0) {
    err_ << programName_ << ": " << file_.string() << ": cannot cut off the " << cut
         << " bytes of its unfinished last line (" << std::strerror(errno) << ")\n";
    return;
  }
  err_ << programName_ << ": " << file_.string() << ": cut off its unfinished last line (" << cut
       << " bytes without a line end)\n";
}

std::string ResearchLogFile::Write(const std::string& text) const {
  std::string problem;
  const auto fd = host::OpenRegularFile(file_, O_WRONLY | O_APPEND | O_CREAT, problem);
  if (!fd) return problem;
  struct stat before {};
  // The size before writing is the length a failed write is cut back to, so without it nothing is
  // written.
  if (::fstat(fd->Get(), &before) != 0) return std::strerror(errno);
  for (std::size_t done = 0; problem.empty() && done < text.size();) {
    const ssize_t n = ::write(fd->Get(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 ends the loop as a failure, since retrying it could go on for ever.
    if (n <= 0) problem = n < 0 ? std::strerror(errno) : "nothing written";
    else done += static_cast<std::size_t>(n);
  }
  if (problem.empty() && ::fsync(fd->Get()) != 0) problem = std::strerror(errno);
  // A line written in part would be a damaged line: the log goes back to its old end.
  if (!problem.empty()) {
    const int ignored = ::ftruncate(fd->Get(), before.st_size);
    static_cast<void>(ignored);
  }
  return problem;
}

std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  const std::string_view iso = text;  // +0100 becomes +01:00
  return std::string(iso.substr(0, iso.size() - 2)) + ":" + std::string(iso.substr(iso.size() - 2));
}

}  // namespace station
