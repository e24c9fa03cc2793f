/*
 * Codes a one-bit picture as a record, decodes a record, and tells why a picture breaks the
 * limits. EncodeRecord writes four words, low byte first (rows, width in bytes, 0, whole length),
 * and then the bytes as EncodeRuns has coded them. DecodeRecord goes the other way, but takes the
 * output size from the first two words and does not look at the stored length.
 */
#include "tools/pics/picture_record.h"

namespace tools {

namespace {

// A count shares its control byte with LiteralBit, so it has seven bits and cannot pass 127; a
// repeat of 200 bytes is coded as 127 and 73.
constexpr std::size_t MaxRun = 127;
constexpr std::uint8_t LiteralBit = 0x80;

void PutWord(std::vector<std::uint8_t>& out, std::size_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFFU));
  out.push_back(static_cast<std::uint8_t>((value >> 8U) & 0xFFU));
}

std::size_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::size_t>(bytes[at] | (bytes[at + 1] << 8U));
}

}  // namespace

// Three or more equal bytes become a count and the byte; the rest is gathered into literal runs,
// each behind 0x80 plus its length. 5 5 5 5 7 8 8 becomes 04 05 83 07 08 08.
std::vector<std::uint8_t> EncodeRuns(std::span<const std::uint8_t> stream) {
  std::vector<std::uint8_t> out;
  std::size_t literalStart = 0;
  const auto flushLiteral = [&](std::size_t end) {
    while (literalStart < end) {
      const std::size_t run = std::min(MaxRun, end - literalStart);
      out.push_back(static_cast<std::uint8_t>(LiteralBit | run));
      out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(literalStart),
                 stream.begin() + static_cast<std::ptrdiff_t>(literalStart + run));
      literalStart += run;
    }
  };
  std::size_t at = 0;
  while (at < stream.size()) {
    std::size_t same = 1;
    while (at + same < stream.size() && same < MaxRun && stream[at + same] == stream[at]) ++same;
    // A pair coded as a repeat takes two bytes, no fewer than inside a literal, and could split
    // the literal around it.
    if (same >= 3) {
      flushLiteral(at);
      out.push_back(static_cast<std::uint8_t>(same));
      out.push_back(stream[at]);
      at += same;
      literalStart = at;
    } else {
      at += same;
    }
  }
  flushLiteral(stream.size());
  return out;
}

std::vector<std::uint8_t> EncodeRecord(const BitPicture& picture) {
  const std::vector<std::uint8_t> runs = EncodeRuns(picture.bytes);
  std::vector<std::uint8_t> record;
  PutWord(record, static_cast<std::size_t>(picture.rows));
  PutWord(record, static_cast<std::size_t>(picture.widthBytes));
  PutWord(record, 0);
  PutWord(record, RecordHeaderSize + runs.size());
  record.insert(record.end(), runs.begin(), runs.end());
  return record;
}

std::optional<BitPicture> DecodeRecord(std::span<const std::uint8_t> record) {
  if (record.size() < RecordHeaderSize) return std::nullopt;
  BitPicture picture;
  picture.rows = static_cast<int>(Word(record, 0));
  picture.widthBytes = static_cast<int>(Word(record, 2));
  // The program's decoder: a control byte, then literal bytes or one repeated byte;
  // a count of 0 stands for 256; bytes past the record read as 0.
  std::size_t index = RecordHeaderSize;
  std::size_t count = 0;
  bool literal = true;
  const auto byteAt = [&](std::size_t i) { return i < record.size() ? record[i] : std::uint8_t{0}; };
  const std::size_t total = static_cast<std::size_t>(picture.rows) * static_cast<std::size_t>(picture.widthBytes);
  picture.bytes.reserve(total);
  for (std::size_t produced = 0; produced < total; ++produced) {
    if (count == 0) {
      // A repeat leaves index on its byte, which is stepped over before the next control byte is
      // read; a literal has already moved past its own. That is why literal starts as true: the
      // first control byte must not be skipped.
      if (!literal) ++index;
      const std::uint8_t control = byteAt(index++);
      literal = (control & LiteralBit) != 0;
      count = (control & 0x7FU) == 0 ? 256 : (control & 0x7FU);
    }
    picture.bytes.push_back(byteAt(index));
    if (literal) ++index;
    --count;
  }
  return picture;
}

// Returns the first limit broken, or an empty string when none is. A title's rows are not held to
// ScreenRows.
std::string RecordProblem(const BitPicture& picture, std::size_t encodedSize, bool title) {
  const int widest = title ? MaxTitleWidthBytes : MaxPortraitWidthBytes;
  if (picture.widthBytes < 1 || picture.widthBytes > widest)
    return std::to_string(picture.widthBytes * 8) + " pixels wide; at most " + std::to_string(widest * 8) +
           " fit: make it narrower";
  if (picture.rows < 1) return "no rows";
  if (!title && picture.rows > ScreenRows)
    return std::to_string(picture.rows) + " rows; a portrait shows " + std::to_string(ScreenRows) + ": make it lower";
  if (encodedSize > MaxRecordSize)
    return std::to_string(encodedSize) + " bytes coded; at most " + std::to_string(MaxRecordSize) +
           " fit the program's buffer: make it smaller or with larger even areas";
  return "";
}

}  // namespace tools
