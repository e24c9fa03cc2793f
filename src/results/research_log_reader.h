#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/descriptor.h"
#include "results/research_log.h"

namespace results {

// A line of the log as read: where it stands and its text, without its line end
// (LF or CR LF).
struct ReadLogLine {
  std::size_t number = 0;    // from 1, every line of the file counted
  std::uint64_t offset = 0;  // of its first byte
  std::string_view text;     // valid until the reader reads on
};

// The research log read one line at a time, as far as its whole lines went when it
// was opened: a last line without its line end is left alone, since a station may
// be writing it at this moment. Blank lines are passed over. Its memory is that of
// its longest line, however long the log.
class ResearchLogReader {
 public:
  // The log; an absent file reads as an empty log. Nothing, with the reason, for
  // one that cannot be read or is not a regular file.
  static std::optional<ResearchLogReader> Open(const std::filesystem::path& file, std::string& problem);

  const std::filesystem::path& File() const { return file_; }
  // The next line into entry; false after the last whole line.
  bool Next(ReadLogLine& entry);
  // Back to before the first line.
  void Rewind();
  // The text of the line that Next found at that offset, read again.
  std::optional<std::string> LineAt(std::uint64_t offset) const;

 private:
  ResearchLogReader(std::filesystem::path file, std::optional<host::Descriptor> fd, std::uint64_t end)
      : file_(std::move(file)), fd_(std::move(fd)), end_(end) {}

  // More of the file into the buffer; false at the end as it was when opened.
  bool ReadMore();

  std::filesystem::path file_;
  std::optional<host::Descriptor> fd_;  // none for an absent log
  std::uint64_t end_;                   // the file's size when opened
  std::string buffer_;                  // bytes from bufferOffset_ on
  std::uint64_t bufferOffset_ = 0;
  std::size_t lineStart_ = 0;  // in the buffer, of the line not yet handed out
  std::size_t searched_ = 0;   // how far the buffer was searched for its line end
  std::size_t lineNumber_ = 0;
};

}  // namespace results
