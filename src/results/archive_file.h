#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "runtime/short_string.h"
#include "vizora/scoring/answer_record.h"

namespace results {

// The result archive as the host reads it: whole 48-byte records, taken in
// blocks in order or one by seeking to it, and the stray bytes of an incomplete
// last one. Its memory does not grow with the archive.
class ArchiveReader {
 public:
  // Nothing when the file cannot be read.
  static std::optional<ArchiveReader> Open(const std::filesystem::path& file);
  // The archive of a station that has stored no testing yet, and so has no file.
  static ArchiveReader Empty();

  std::uint64_t Testings() const { return testings_; }
  std::size_t StrayBytes() const { return strayBytes_; }
  // The next testing in order into record; false after the last. A file that
  // cannot be read on throws std::runtime_error.
  bool Next(vizora::AnswerRecord& record);
  // Testing n (1 to Testings()) into record; Next goes on with the one after it.
  void Seek(std::uint64_t n, vizora::AnswerRecord& record);

 private:
  static constexpr std::size_t BlockRecords = 4096;

  ArchiveReader(std::ifstream in, std::uint64_t bytes);
  void Load(char* into, std::size_t bytes);

  std::ifstream in_;
  std::uint64_t testings_;
  std::size_t strayBytes_;
  std::uint64_t taken_ = 0;  // testings handed out so far in order
  std::vector<char> block_;
  std::size_t blockRecords_ = 0, nextInBlock_ = 0;
};

// Every rating 1..5.
bool IsWellFormed(const vizora::AnswerRecord& record);

// The ratings in groups of three, "345 151 ...", a byte outside 1..5 as its
// value in hex within brackets ("3[07]3").
inline constexpr std::size_t RatingsTextLength = 4 * vizora::PortraitCount + vizora::PortraitCount / 3 - 1;
using RatingsString = runtime::ShortString<RatingsTextLength>;
RatingsString RatingsText(const vizora::AnswerRecord& record);

// A record from 48 digits 1..5, blanks allowed; nothing for anything else.
std::optional<vizora::AnswerRecord> RecordFromDigits(const std::string& digits);

}  // namespace results
