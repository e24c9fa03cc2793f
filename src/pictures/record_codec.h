#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vizora/portraits/picture_record.h"

namespace pictures {

// A one-bit picture as the portrait file holds it: rows of bytes, bit 7 the
// leftmost pixel, 1 lit.
struct BitPicture {
  int widthBytes = 0;
  int rows = 0;
  std::vector<std::uint8_t> bytes;  // rows * widthBytes, top row first
};

// The longest a record can be: its header and the runs of the largest picture
// the screen shows, each run giving at least one picture byte for at most two
// (its control byte and a byte copied or repeated).
inline constexpr std::size_t MostRecordBytes =
    vizora::PictureHeaderSize + 2 * std::size_t{vizora::ScreenRows} * std::size_t{vizora::ScreenWidthBytes};

// Run-length codes the rows as one stream: repeat runs for three or more equal
// bytes, literal runs otherwise, counts of 1 to 127.
std::vector<std::uint8_t> EncodeRuns(std::span<const std::uint8_t> stream);

// A whole record: Rows, WidthBytes, an unused word, RecordLength, the runs.
std::vector<std::uint8_t> EncodeRecord(const BitPicture& picture);

// Whether a record's header asks for more than the screen can show: more than its
// 200 rows or its 80 bytes a row. Such a header is never taken as a size to decode.
bool BeyondScreen(const vizora::PictureHeader& header);

// The picture of a record, decoded by the test program's own decoder; nothing
// when the record is too short for its header or its header is beyond the screen.
std::optional<BitPicture> DecodeRecord(std::span<const std::uint8_t> record);

// What breaks the limits of the format for a title (80 bytes wide) or a portrait
// (39 bytes wide), or an empty string.
std::string RecordProblem(const BitPicture& picture, std::size_t encodedSize, bool title);
// The same but for the width of a portrait of 40 to 80 bytes, which the program
// shows cut to its left 39.
std::string ProblemButCutWidth(const BitPicture& picture, std::size_t encodedSize, bool title);

}  // namespace pictures
