#include "vizora/portraits/picture_file.h"

#include <algorithm>

#include "pc/cga.h"

namespace vizora {

namespace {

constexpr std::size_t RowsField = 0;
constexpr std::size_t WidthField = 2;
constexpr std::size_t LengthField = 6;
constexpr int ScreenBytes = 80;
constexpr int LastScreenRow = 199;

}  // namespace

std::uint16_t PictureFile::BufferWord(std::size_t offset) const {
  return static_cast<std::uint16_t>(pictureBuffer_[offset] | (pictureBuffer_[offset + 1] << 8U));
}

void PictureFile::LoadPicture(std::int16_t n) {
  if (n < 0) {
    file_.Open(1);
    file_.Read(pictureBuffer_);
    nextRecordPosition_ = BufferWord(LengthField);
    file_.Seek(nextRecordPosition_);
    std::array<std::uint8_t, HeaderSize> skipped{};  // record 1: only its length is used
    file_.Read(skipped);
    nextRecordPosition_ += static_cast<std::uint16_t>(skipped[LengthField] | (skipped[LengthField + 1] << 8U));
    return;
  }
  file_.Seek(nextRecordPosition_);
  file_.Read(pictureBuffer_);
  nextRecordPosition_ += BufferWord(LengthField);
  if (n == 48) file_.Close();
}

// Bytes beyond the buffer read as 0, so a record whose data runs out draws dark.
std::uint8_t PictureFile::BufferByte(std::uint16_t index) const {
  return index >= 1 && index <= BufferSize ? pictureBuffer_[index - 1U] : std::uint8_t{0};
}

std::uint8_t PictureFile::NextPictureByte(Decoder& d) const {
  if (d.count == 0) {
    if (!d.literal) ++d.index;  // past the byte of the finished repeat run
    const std::uint8_t control = BufferByte(d.index++);
    d.literal = (control & 0x80U) != 0;
    d.count = control & 0x7FU;
  }
  const std::uint8_t b = BufferByte(d.index);
  if (d.literal) ++d.index;
  --d.count;  // 0 - 1 wraps to 255: a count of 0 gives 256 bytes
  return b;
}

void PictureFile::DrawPicture(std::int16_t leftColumn) {
  runtime::Graphics& graphics = runtime_.GraphicsLibrary();
  graphics.SetWindow(eraseRect_.x1, eraseRect_.y1, eraseRect_.x2, eraseRect_.y2);
  graphics.FillWindow(0);

  Decoder decoder;
  const int width = BufferWord(WidthField);
  const int skip = width - (ScreenBytes - leftColumn);
  const int lastRow = std::min<int>(LastScreenRow, static_cast<std::uint16_t>(BufferWord(RowsField) - 1U));
  const int firstColumn = std::max(static_cast<int>(leftColumn), ScreenBytes - width);
  pc::Machine& machine = runtime_.Machine();
  for (int row = 0; row <= lastRow; ++row) {
    const std::uint16_t rowStart = pc::GraphicsRowOffset(row);
    for (int column = firstColumn; column < ScreenBytes; ++column)
      machine.WriteByte({pc::Cga::VideoSegment, static_cast<std::uint16_t>(rowStart + column)}, NextPictureByte(decoder));
    // Once the decoder has run past the buffer every byte is 0: nothing left to drop.
    for (int i = 0; i < skip && decoder.index <= BufferSize + 1; ++i) NextPictureByte(decoder);
  }

  const auto x1 = static_cast<std::int16_t>(width >= ScreenBytes ? 0 : std::max(324, 8 * (79 - width)));
  eraseRect_ = {x1, 0, 639, static_cast<std::int16_t>(lastRow)};
}

}  // namespace vizora
