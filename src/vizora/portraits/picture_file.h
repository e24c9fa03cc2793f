#pragma once

#include <array>
#include <cstdint>

#include "runtime/file.h"
#include "runtime/runtime.h"

namespace vizora {

inline constexpr const char* PictureFileName = "Vizora.PIC";

// Vizora.PIC read record by record into a fixed buffer, and a record's
// run-length coded rows decoded straight into CGA video memory: right-aligned,
// clipped on the left at a given column, after erasing the previous picture.
class PictureFile {
 public:
  static constexpr std::size_t BufferSize = 10000;
  static constexpr std::size_t HeaderSize = 8;

  struct Rect {
    std::int16_t x1, y1, x2, y2;
  };

  explicit PictureFile(runtime::Runtime& runtime) : runtime_(runtime), file_(runtime, PictureFileName) {}

  // A negative n opens the file and reads the title picture; n = 1..48 reads the
  // next portrait, and n = 48 closes the file after it.
  void LoadPicture(std::int16_t n);
  void ClosePictureFile() { file_.Close(); }
  // Erases EraseRect, draws the picture in the buffer and records its area there.
  void DrawPicture(std::int16_t leftColumn);

  Rect& EraseRect() { return eraseRect_; }
  const std::array<std::uint8_t, BufferSize>& PictureBuffer() const { return pictureBuffer_; }

 private:
  struct Decoder {
    std::uint16_t index = 9;  // 1-based position of the next byte in the buffer
    std::uint8_t count = 0;   // bytes left in the run
    bool literal = true;
  };

  std::uint8_t NextPictureByte(Decoder& decoder) const;
  std::uint8_t BufferByte(std::uint16_t index) const;
  std::uint16_t BufferWord(std::size_t offset) const;

  runtime::Runtime& runtime_;
  runtime::File file_;
  std::array<std::uint8_t, BufferSize> pictureBuffer_{};
  std::uint32_t nextRecordPosition_ = 0;
  Rect eraseRect_{322, 0, 639, 199};
};

}  // namespace vizora
