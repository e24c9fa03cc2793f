#include "station/log/research_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <ostream>

namespace station {

void ResearchLogFile::Append(const tools::LogLine& line) {
  const std::string problem = Write(tools::FormatLogLine(line) + "\n");
  if (problem.empty() || warned_) return;
  warned_ = true;
  err_ << programName_ << ": " << file_.string() << ": cannot write the research log (" << problem
       << "); the testings are still stored in the archive\n";
}

std::string ResearchLogFile::Write(const std::string& text) const {
  const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return std::strerror(errno);
  struct stat before {};
  std::string problem;
  if (::fstat(fd, &before) != 0) {
    ::close(fd);
    return std::strerror(errno);
  }
  for (std::size_t done = 0; problem.empty() && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) problem = n < 0 ? std::strerror(errno) : "nothing written";
    else done += static_cast<std::size_t>(n);
  }
  if (problem.empty() && ::fsync(fd) != 0) problem = std::strerror(errno);
  // A line written in part would be a damaged line: the log goes back to its old end.
  if (!problem.empty()) {
    const int ignored = ::ftruncate(fd, before.st_size);
    static_cast<void>(ignored);
  }
  ::close(fd);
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
