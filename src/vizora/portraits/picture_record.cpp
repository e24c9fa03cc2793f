#include "vizora/portraits/picture_record.h"

#include <algorithm>

namespace vizora {

namespace {

constexpr std::size_t RowsField = 0;
constexpr std::size_t WidthField = 2;
constexpr std::size_t LengthField = 6;

std::uint16_t Word(std::span<const std::uint8_t, PictureHeaderSize> header, std::size_t offset) {
  return static_cast<std::uint16_t>(header[offset] | (header[offset + 1] << 8U));
}

void PutWord(std::span<std::uint8_t, PictureHeaderSize> header, std::size_t offset, std::uint16_t value) {
  header[offset] = static_cast<std::uint8_t>(value & 0xFFU);
  header[offset + 1] = static_cast<std::uint8_t>(value >> 8U);
}

}  // namespace

PictureHeader ReadPictureHeader(std::span<const std::uint8_t, PictureHeaderSize> header) {
  return {Word(header, RowsField), Word(header, WidthField), Word(header, LengthField)};
}

void WritePictureHeader(const PictureHeader& header, std::span<std::uint8_t, PictureHeaderSize> bytes) {
  std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
  PutWord(bytes, RowsField, header.rows);
  PutWord(bytes, WidthField, header.widthBytes);
  PutWord(bytes, LengthField, header.recordLength);
}

std::uint8_t RunDecoder::NextPictureByte() {
  if (count_ == 0) {
    if (!literal_) ++index_;  // past the byte of the finished repeat run
    const std::uint8_t control = ByteAt(index_++);
    literal_ = (control & RunLiteralBit) != 0;
    count_ = control & RunCountBits;
  }
  const std::uint8_t b = ByteAt(index_);
  if (literal_) ++index_;
  --count_;  // 0 - 1 wraps to 255: a count of 0 gives 256 bytes
  return b;
}

void RunDecoder::Decode(std::span<std::uint8_t> bytes) {
  for (std::uint8_t& b : bytes) b = NextPictureByte();
}

// A run is passed over at once rather than byte by byte, so that a row end of
// long runs costs as little as the runs' control bytes.
void RunDecoder::Skip(std::size_t n) {
  // Once the decoder has run past the record every byte is 0: nothing left to drop.
  while (n > 0 && index_ <= record_.size()) {
    if (count_ == 0) {
      NextPictureByte();  // the first byte of the next run
      --n;
      continue;
    }
    const std::size_t step = std::min<std::size_t>(n, count_);
    if (literal_) index_ += step;
    count_ = static_cast<std::uint8_t>(count_ - step);
    n -= step;
  }
}

}  // namespace vizora
