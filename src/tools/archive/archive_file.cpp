/*
 * Turns archive bytes into records, and records into digit text and back. Records count ratings
 * from 1, bytes from 0. The text of a well-formed record reads back as the same record, since the
 * blanks are skipped; a ? is refused.
 */
#include "tools/archive/archive_file.h"

#include <fstream>
#include <iterator>

namespace tools {

std::optional<Archive> ReadArchive(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Archive archive;
  // With 48 ratings a record, 100 bytes give 2 records and 4 stray bytes; an empty file gives none
  // of either.
  const std::size_t whole = bytes.size() / vizora::PortraitCount;
  archive.records.resize(whole);
  // Ratings are copied unchecked: record 1's rating 1 is byte 48.
  for (std::size_t r = 0; r < whole; ++r)
    for (int n = 1; n <= vizora::PortraitCount; ++n)
      archive.records[r][n] = static_cast<std::uint8_t>(bytes[r * vizora::PortraitCount + static_cast<std::size_t>(n - 1)]);
  archive.strayBytes = bytes.size() % vizora::PortraitCount;
  return archive;
}

bool IsWellFormed(const vizora::AnswerRecord& record) {
  for (std::uint8_t rating : record)
    if (rating < 1 || rating > 5) return false;
  return true;
}

std::string RatingsText(const vizora::AnswerRecord& record) {
  std::string text;
  for (int n = 1; n <= vizora::PortraitCount; ++n) {
    if (n > 1 && (n - 1) % 3 == 0) text += ' ';
    const std::uint8_t rating = record[n];
    text += rating >= 1 && rating <= 5 ? static_cast<char>('0' + rating) : '?';
  }
  return text;
}

std::optional<vizora::AnswerRecord> RecordFromDigits(const std::string& digits) {
  vizora::AnswerRecord record{};
  int n = 0;
  for (char c : digits) {
    if (c == ' ' || c == '\t') continue;
    // The count is tested before the increment, so a 49th digit is refused and not stored.
    if (c < '1' || c > '5' || n == vizora::PortraitCount) return std::nullopt;
    record[++n] = static_cast<std::uint8_t>(c - '0');
  }
  if (n != vizora::PortraitCount) return std::nullopt;
  return record;
}

}  // namespace tools
