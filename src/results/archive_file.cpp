/*
 * Reads the result archive as a run of fixed-size records and turns single records into text and
 * back. Opening fixes the number of testings from the file's size, so records appended later are
 * not handed out. Reading in order goes through a block buffer, while a seek reads one record
 * directly and drops that buffer; both move the same stream and the same count of testings taken.
 */
#include "results/archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <system_error>

#include "host/descriptor.h"
#include "host/file_lock.h"

namespace results {

namespace {

constexpr std::size_t RecordBytes = vizora::PortraitCount;

void Unpack(const char* bytes, vizora::AnswerRecord& record) {
  std::transform(bytes, bytes + RecordBytes, record.begin(), [](char c) { return static_cast<std::uint8_t>(c); });
}

}  // namespace

std::optional<ArchiveReader> ArchiveReader::Open(const std::filesystem::path& file) {
  // Not waiting on a FIFO: only a regular file is an archive.
  const host::Descriptor measured(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (measured.Get() < 0 || ::fstat(measured.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  {
    // Measured between a station's appends, so that no record is seen in part.
    const host::FileLock between(measured.Get(), host::FileLock::Kind::Read);
    // The size found above may date from the middle of an append; this one, taken under the lock,
    // replaces it and becomes the reader's length.
    if (::fstat(measured.Get(), &status) != 0) return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return ArchiveReader(std::move(in), static_cast<std::uint64_t>(status.st_size));
}

// With no testings to hand out, Next returns false before it touches the unopened stream.
ArchiveReader ArchiveReader::Empty() { return ArchiveReader(std::ifstream(), 0); }

// A size of 100 bytes gives 2 testings and 4 stray bytes.
ArchiveReader::ArchiveReader(std::ifstream in, std::uint64_t bytes)
    : in_(std::move(in)),
      testings_(bytes / RecordBytes),
      strayBytes_(bytes % RecordBytes),
      block_(BlockRecords * RecordBytes) {}

// A short read fails too, so a file that has shrunk since it was measured throws instead of
// yielding part of a record.
void ArchiveReader::Load(char* into, std::size_t bytes) {
  if (!in_.read(into, static_cast<std::streamsize>(bytes))) throw std::runtime_error("cannot read the archive on");
}

bool ArchiveReader::Next(vizora::AnswerRecord& record) {
  if (nextInBlock_ == blockRecords_) {
    if (taken_ == testings_) return false;
    // Of 5000 testings the first block takes 4096 and the second 904, so the stray bytes are never
    // asked for.
    blockRecords_ = static_cast<std::size_t>(std::min<std::uint64_t>(BlockRecords, testings_ - taken_));
    Load(block_.data(), blockRecords_ * RecordBytes);
    nextInBlock_ = 0;
  }
  Unpack(&block_[nextInBlock_++ * RecordBytes], record);
  ++taken_;
  return true;
}

void ArchiveReader::Seek(std::uint64_t n, vizora::AnswerRecord& record) {
  // A failed read leaves its error state on the stream, and seekg would then not move it.
  in_.clear();
  in_.seekg(static_cast<std::streamoff>((n - 1) * RecordBytes));
  char bytes[RecordBytes];
  Load(bytes, RecordBytes);
  Unpack(bytes, record);
  taken_ = n;
  // An empty block makes Next load afresh from the stream, which now stands just past record n.
  blockRecords_ = nextInBlock_ = 0;
}

bool IsWellFormed(const vizora::AnswerRecord& record) {
  // The greatest of rating - 1 over all ratings (0 wraps to 255), with no early
  // way out, so that the test takes many ratings at a time.
  std::uint8_t highest = 0;
  // A 5 becomes 4 and passes, a 6 becomes 5 and a 0 becomes 255, so one upper bound catches both
  // ends.
  for (const std::uint8_t rating : record) highest = std::max(highest, static_cast<std::uint8_t>(rating - 1));
  return highest <= 4;
}

RatingsString RatingsText(const vizora::AnswerRecord& record) {
  if (IsWellFormed(record)) {
    // Every rating one digit: groups of three at fixed places, a space between.
    std::array<char, vizora::PortraitCount + vizora::PortraitCount / 3 - 1> chars;
    for (std::size_t group = 0; group < vizora::PortraitCount / 3; ++group) {
      for (std::size_t i = 0; i < 3; ++i)
        chars[4 * group + i] = static_cast<char>('0' + record[static_cast<int>(3 * group + i) + 1]);
      // The 16th group ends the 63 characters, so no space follows it.
      if (4 * group + 3 < chars.size()) chars[4 * group + 3] = ' ';
    }
    return RatingsString(std::string_view(chars.data(), chars.size()));
  }
  RatingsString text;
  for (int n = 1; n <= vizora::PortraitCount; ++n) {
    if (n > 1 && (n - 1) % 3 == 0) text.Append(' ');
    const std::uint8_t rating = record[n];
    if (rating >= 1 && rating <= 5) {
      text.Append(static_cast<char>('0' + rating));
    } else {
      constexpr std::string_view HexDigits = "0123456789ABCDEF";
      for (char c : {'[', HexDigits[rating >> 4U], HexDigits[rating & 0xFU], ']'}) text.Append(c);
    }
  }
  return text;
}

std::optional<vizora::AnswerRecord> RecordFromDigits(const std::string& digits) {
  vizora::AnswerRecord record{};
  int n = 0;
  for (char c : digits) {
    if (c == ' ' || c == '\t') continue;
    // The count is tested before the store, so a 49th digit is refused rather than written past
    // the record.
    if (c < '1' || c > '5' || n == vizora::PortraitCount) return std::nullopt;
    record[++n] = static_cast<std::uint8_t>(c - '0');
  }
  if (n != vizora::PortraitCount) return std::nullopt;
  return record;
}

}  // namespace results
