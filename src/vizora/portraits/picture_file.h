#pragma once

#include <array>
#include <cstdint>

#include "runtime/file.h"
#include "runtime/runtime.h"
#include "vizora/portraits/picture_record.h"

namespace vizora {

inline constexpr const char* PictureFileName = "Vizora.PIC";
// Where the erase starts before the title and the first portrait of a testing:
// right of the half of the screen that the rating panel and the instructions use.
inline constexpr std::int16_t EraseLeftEdge = 322;

// Vizora.PIC read record by record into a fixed buffer, and a record's
// run-length coded rows decoded straight into CGA video memory: right-aligned,
// clipped on the left at a given column, after erasing the previous picture.
class PictureFile {
 public:
  struct Rect {
    std::int16_t x1, y1, x2, y2;
  };

  explicit PictureFile(runtime::Runtime& runtime) : runtime_(runtime), file_(runtime, PictureFileName) {}

  // A negative n opens the file and reads the title picture; n = 1..PortraitCount
  // reads the next portrait, and the last one closes the file after it.
  void LoadPicture(std::int16_t n);
  void ClosePictureFile() { file_.Close(); }
  // Erases EraseRect, draws the picture in the buffer and records its area there.
  void DrawPicture(std::int16_t leftColumn);

  Rect& EraseRect() { return eraseRect_; }
  const std::array<std::uint8_t, MaxRecordLength>& PictureBuffer() const { return pictureBuffer_; }

 private:
  PictureHeader BufferHeader() const;

  runtime::Runtime& runtime_;
  runtime::File file_;
  std::array<std::uint8_t, MaxRecordLength> pictureBuffer_{};
  std::uint32_t nextRecordPosition_ = 0;
  Rect eraseRect_{EraseLeftEdge, 0, 639, 199};
};

}  // namespace vizora
