/*
 * Codes a one-bit picture into a record, decodes it again and words the limit it breaks.
 * EncodeRecord puts a header before the runs; DecodeRecord checks that header before it takes
 * memory for the size. The limits are not applied while encoding, so a caller checks the picture
 * and its coded size with RecordProblem or ProblemButCutWidth.
 */
#include "pictures/record_codec.h"

namespace pictures {

namespace {

// The longest run the encoder writes; it never uses the count 0 for 256.
constexpr std::size_t MaxRun = vizora::RunCountBits;

}  // namespace

std::vector<std::uint8_t> EncodeRuns(std::span<const std::uint8_t> stream) {
  std::vector<std::uint8_t> out;
  std::size_t literalStart = 0;
  // Writes the waiting bytes from literalStart up to end, split at MaxRun, and moves literalStart
  // along; called with nothing waiting, it writes nothing.
  const auto flushLiteral = [&](std::size_t end) {
    while (literalStart < end) {
      const std::size_t run = std::min(MaxRun, end - literalStart);
      out.push_back(static_cast<std::uint8_t>(vizora::RunLiteralBit | run));
      out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(literalStart),
                 stream.begin() + static_cast<std::ptrdiff_t>(literalStart + run));
      literalStart += run;
    }
  };
  std::size_t at = 0;
  while (at < stream.size()) {
    std::size_t same = 1;
    while (at + same < stream.size() && same < MaxRun && stream[at + same] == stream[at]) ++same;
    // A repeat run costs two bytes, so a pair gains nothing and stays with the literals. 5 5 7 7 7
    // 7 becomes a literal run of 5 5 and a repeat of four 7s: five bytes for six.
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
  // Bytes since the last repeat run are still waiting here.
  flushLiteral(stream.size());
  return out;
}

std::vector<std::uint8_t> EncodeRecord(const BitPicture& picture) {
  const std::vector<std::uint8_t> runs = EncodeRuns(picture.bytes);
  // The header's words keep the low 16 bits; the limits say where that matters.
  const vizora::PictureHeader header{static_cast<std::uint16_t>(picture.rows),
                                     static_cast<std::uint16_t>(picture.widthBytes),
                                     static_cast<std::uint16_t>(vizora::PictureHeaderSize + runs.size())};
  std::vector<std::uint8_t> record(vizora::PictureHeaderSize);
  vizora::WritePictureHeader(header, std::span(record).first<vizora::PictureHeaderSize>());
  record.insert(record.end(), runs.begin(), runs.end());
  return record;
}

bool BeyondScreen(const vizora::PictureHeader& header) {
  return header.rows > vizora::ScreenRows || header.widthBytes > vizora::ScreenWidthBytes;
}

std::optional<BitPicture> DecodeRecord(std::span<const std::uint8_t> record) {
  if (record.size() < vizora::PictureHeaderSize) return std::nullopt;
  const vizora::PictureHeader header = vizora::ReadPictureHeader(record.first<vizora::PictureHeaderSize>());
  // Bounds the memory taken below to 200 * 80 = 16000 bytes; a header with 0 rows passes and gives
  // an empty picture.
  if (BeyondScreen(header)) return std::nullopt;
  BitPicture picture{header.widthBytes, header.rows, {}};
  picture.bytes.resize(static_cast<std::size_t>(picture.rows) * static_cast<std::size_t>(picture.widthBytes));
  vizora::RunDecoder decoder(record);
  decoder.Decode(picture.bytes);
  return picture;
}

std::string RecordProblem(const BitPicture& picture, std::size_t encodedSize, bool title) {
  // A portrait of 40 bytes is refused here as 320 pixels against 312, while ProblemButCutWidth
  // lets that width pass.
  const int widest = title ? vizora::MaxTitleWidthBytes : vizora::MaxPortraitWidthBytes;
  if (picture.widthBytes > widest)
    return std::to_string(picture.widthBytes * 8) + " pixels wide; at most " + std::to_string(widest * 8) +
           " fit: make it narrower";
  return ProblemButCutWidth(picture, encodedSize, title);
}

std::string ProblemButCutWidth(const BitPicture& picture, std::size_t encodedSize, bool title) {
  if (picture.widthBytes < 1 || picture.widthBytes > vizora::ScreenWidthBytes)
    return std::to_string(picture.widthBytes * 8) + " pixels wide; the screen shows 1 to " +
           std::to_string(vizora::ScreenWidthBytes * 8);
  if (picture.rows < 1) return "no rows";
  if (!title && picture.rows > vizora::ScreenRows)
    return std::to_string(picture.rows) + " rows; a portrait shows " + std::to_string(vizora::ScreenRows) +
           ": make it lower";
  // For a record just encoded this must be the whole size, not the header's field, where 65536
  // would stand as 0.
  if (encodedSize > vizora::MaxRecordLength)
    return std::to_string(encodedSize) + " bytes coded; at most " + std::to_string(vizora::MaxRecordLength) +
           " fit the program's buffer: make it smaller or with larger even areas";
  return "";
}

}  // namespace pictures
