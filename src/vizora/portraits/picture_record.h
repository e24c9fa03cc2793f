#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vizora {

// Vizora.PIC holds its records back to back: the title, one record passed over,
// then one record per portrait.
inline constexpr int PortraitCount = 48;
inline constexpr std::size_t RecordsInPictureFile = 2 + PortraitCount;

// A record is an 8-byte header (Rows, WidthBytes, a word never read,
// RecordLength; 16 bits each, low byte first), then the run-length coded rows.
inline constexpr std::size_t PictureHeaderSize = 8;
// The longest record, header included: what the program's buffer holds.
inline constexpr std::size_t MaxRecordLength = 10000;

// The 640x200 two-colour screen: 80 bytes of 8 pixels a row, bit 7 the leftmost.
inline constexpr int ScreenWidthBytes = 80;
inline constexpr int ScreenRows = 200;

// The title may fill the screen's width; a portrait stands on the columns from
// PortraitColumn to the right edge, right of the rating panel.
inline constexpr int MaxTitleWidthBytes = ScreenWidthBytes;
inline constexpr int PortraitColumn = 41;
inline constexpr int MaxPortraitWidthBytes = ScreenWidthBytes - PortraitColumn;

struct PictureHeader {
  std::uint16_t rows = 0;
  std::uint16_t widthBytes = 0;
  std::uint16_t recordLength = 0;  // from this record's start to the next one's
};

PictureHeader ReadPictureHeader(std::span<const std::uint8_t, PictureHeaderSize> header);
// The header as the file stores it, with 0 in the word that is never read.
void WritePictureHeader(const PictureHeader& header, std::span<std::uint8_t, PictureHeaderSize> bytes);

// The coded rows are one stream of runs that goes on from one row into the next.
// A control byte starts each run: with RunLiteralBit set the next (ctl &
// RunCountBits) bytes are copied, else the one next byte stands that many times;
// a count of 0 stands for 256.
inline constexpr std::uint8_t RunLiteralBit = 0x80;
inline constexpr std::uint8_t RunCountBits = 0x7F;

// The picture bytes of a record, taken from its runs. Bytes beyond the record
// read as 0, so a record whose data runs out yields dark rows, and the decoder
// never reads outside the record.
class RunDecoder {
 public:
  explicit RunDecoder(std::span<const std::uint8_t> record) : record_(record) {}

  std::uint8_t NextPictureByte();
  // The next bytes.size() picture bytes: the part of a row that the screen
  // shows, or a whole picture at once.
  void Decode(std::span<std::uint8_t> bytes);
  // Decodes and drops the next n bytes: the end of a row beyond the screen.
  void Skip(std::size_t n);

 private:
  static constexpr std::size_t LongestRun = 256;

  std::uint8_t ByteAt(std::size_t offset) const { return offset < record_.size() ? record_[offset] : std::uint8_t{0}; }
  // Takes the control byte of the next run.
  void StartRun();

  std::span<const std::uint8_t> record_;
  std::size_t index_ = PictureHeaderSize;  // the next byte to take
  std::size_t left_ = 0;                   // bytes left in the run
  bool literal_ = true;
};

}  // namespace vizora
