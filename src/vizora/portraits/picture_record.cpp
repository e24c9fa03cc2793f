#include "vizora/portraits/picture_record.h"

#include <algorithm>
#include <cstring>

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

void RunDecoder::StartRun() {
  if (!literal_) ++index_;  // past the byte of the finished repeat run
  const std::uint8_t control = ByteAt(index_++);
  literal_ = (control & RunLiteralBit) != 0;
  const std::size_t count = control & RunCountBits;
  left_ = count == 0 ? LongestRun : count;
}

std::uint8_t RunDecoder::NextPictureByte() {
  if (left_ == 0) StartRun();
  const std::uint8_t b = ByteAt(index_);
  if (literal_) ++index_;
  --left_;
  return b;
}

void RunDecoder::Decode(std::span<std::uint8_t> bytes) {
  // A run at a time: a repeat run is one fill, a literal run one copy of the
  // record's bytes, dark where it runs past the record's end. Most runs are
  // short: while the row and the record have room for it, a short run moves a
  // whole chunk, and the bytes beyond the run are written over by the runs after it.
  constexpr std::size_t Chunk = 16;
  while (!bytes.empty()) {
    if (left_ == 0) StartRun();
    const std::size_t n = std::min(left_, bytes.size());
    const bool chunked = n <= Chunk && bytes.size() >= Chunk;
    if (literal_) {
      if (chunked && record_.size() >= Chunk && index_ <= record_.size() - Chunk) {
        std::memcpy(bytes.data(), record_.data() + index_, Chunk);
      } else {
        const std::size_t inRecord = index_ < record_.size() ? std::min(n, record_.size() - index_) : 0;
        if (inRecord > 0) std::copy_n(record_.subspan(index_).begin(), inRecord, bytes.begin());
        std::fill_n(bytes.subspan(inRecord).begin(), n - inRecord, std::uint8_t{0});
      }
      index_ += n;
    } else if (chunked) {
      std::memset(bytes.data(), ByteAt(index_), Chunk);
    } else {
      std::fill_n(bytes.begin(), n, ByteAt(index_));
    }
    left_ -= n;
    bytes = bytes.subspan(n);
  }
}

// A run is passed over at once rather than byte by byte, so that a row end of
// long runs costs as little as the runs' control bytes.
void RunDecoder::Skip(std::size_t n) {
  // Once the decoder has run past the record every byte is 0: nothing left to drop.
  while (n > 0 && index_ <= record_.size()) {
    if (left_ == 0) StartRun();
    const std::size_t step = std::min(left_, n);
    if (literal_) index_ += step;
    left_ -= step;
    n -= step;
  }
}

}  // namespace vizora
