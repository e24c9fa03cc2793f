#include "pictures/jpeg_tables.h"

#include <cstddef>

namespace pictures {

namespace {

constexpr std::uint8_t MarkerByte = 0xFF, StartOfImage = 0xD8, DefineHuffmanTables = 0xC4;
constexpr int CodeLengths = 16;  // a table's counts of codes 1 to 16 bits long
constexpr int MostCodesInTable = 256;

// The segment's tables as a reader takes them, bytes past the end read as 0.
bool TablesFit(std::span<const std::uint8_t> bytes, std::size_t segment) {
  const auto at = [&bytes](std::size_t i) { return i < bytes.size() ? bytes[i] : std::uint8_t{0}; };
  long left = ((at(segment + 2) << 8) | at(segment + 3)) - 2;
  std::size_t next = segment + 4;
  while (left > 0 && next < bytes.size()) {
    const std::uint8_t kind = at(next);
    if ((kind >> 4) > 1 || (kind & 0x0F) > 3) return true;  // refused by the reader itself
    int codes = 0;
    for (int length = 1; length <= CodeLengths; ++length) codes += at(next + static_cast<std::size_t>(length));
    if (codes > MostCodesInTable) return false;
    next += 1 + CodeLengths + static_cast<std::size_t>(codes);
    left -= 1 + CodeLengths + codes;
  }
  return true;
}

// The start-of-image marker, first in every JPEG; the reader takes it after any
// number of fill bytes FF too (FF FF D8), so those start a JPEG as well.
bool IsJpeg(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  while (at < bytes.size() && bytes[at] == MarkerByte) ++at;
  return at > 0 && at < bytes.size() && bytes[at] == StartOfImage;
}

}  // namespace

bool JpegHuffmanTablesFit(std::span<const std::uint8_t> bytes) {
  if (!IsJpeg(bytes)) return true;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == MarkerByte && bytes[i + 1] == DefineHuffmanTables && !TablesFit(bytes, i)) return false;
  return true;
}

}  // namespace pictures
