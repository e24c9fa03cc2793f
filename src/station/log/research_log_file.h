#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "results/research_log.h"

namespace station {

// Appends lines to the research log, each written whole and on the disk before
// the program goes on. Only a regular file is written: a link, a FIFO, a device or
// a directory in its place is neither followed nor waited on. A log that cannot be
// written is reported once; the archive, which the program has already written, is
// what counts.
class ResearchLogFile {
 public:
  ResearchLogFile(std::filesystem::path file, std::string programName, std::ostream& err)
      : file_(std::move(file)), programName_(std::move(programName)), err_(err) {}

  const std::filesystem::path& File() const { return file_; }

  void Append(const results::LogLine& line);
  // Whole lines, each with its line end, written at once.
  void AppendLines(const std::string& lines);
  // A last line left without its line end (its writer was stopped in the middle of
  // it) is cut off, with a warning saying how much, so that the next line starts on
  // a line of its own.
  void CutUnfinishedLine();

 private:
  // The reason when the lines could not be written; the log is left as it was.
  std::string Write(const std::string& text) const;

  std::filesystem::path file_;
  std::string programName_;
  std::ostream& err_;
  bool warned_ = false;
};

// The time of day now, as ISO 8601 local time with its offset: 2026-12-22T18:40:01+01:00.
std::string LocalTimeNow();

}  // namespace station
