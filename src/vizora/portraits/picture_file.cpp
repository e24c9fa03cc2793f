#include "vizora/portraits/picture_file.h"

#include <algorithm>

#include "pc/devices/cga.h"

namespace vizora {

namespace {

constexpr int LastScreenRow = ScreenRows - 1;
// The erase after a picture reaches from 8 pixels left of it, but never into
// the panel's half of the screen.
constexpr int NearestEraseEdge = 324;

}  // namespace

PictureHeader PictureFile::BufferHeader() const {
  return ReadPictureHeader(std::span(pictureBuffer_).first<PictureHeaderSize>());
}

void PictureFile::LoadPicture(std::int16_t n) {
  if (n < 0) {
    file_.Open(1);
    file_.Read(pictureBuffer_);
    nextRecordPosition_ = BufferHeader().recordLength;
    file_.Seek(nextRecordPosition_);
    std::array<std::uint8_t, PictureHeaderSize> passedOver{};  // record 1: only its length is used
    file_.Read(passedOver);
    nextRecordPosition_ += ReadPictureHeader(passedOver).recordLength;
    return;
  }
  file_.Seek(nextRecordPosition_);
  file_.Read(pictureBuffer_);
  nextRecordPosition_ += BufferHeader().recordLength;
  if (n == PortraitCount) file_.Close();
}

void PictureFile::DrawPicture(std::int16_t leftColumn) {
  runtime::Graphics& graphics = runtime_.GraphicsLibrary();
  // An erase rectangle the library finds empty (a picture of one row leaves one)
  // erases nothing, where the fill would otherwise reach the window in force: the
  // last rating box of the panel.
  if (graphics.SetWindow(eraseRect_.x1, eraseRect_.y1, eraseRect_.x2, eraseRect_.y2)) graphics.FillWindow(0);

  const PictureHeader header = BufferHeader();
  const int width = header.widthBytes;
  const int skip = width - (ScreenWidthBytes - leftColumn);
  const int lastRow = std::min<int>(LastScreenRow, static_cast<std::uint16_t>(header.rows - 1U));
  const int firstColumn = std::max(static_cast<int>(leftColumn), ScreenWidthBytes - width);
  RunDecoder decoder(pictureBuffer_);
  // Video memory as one run, as the program's string moves reached it; each
  // row's shown bytes are decoded straight into it.
  const std::span<std::uint8_t> video =
      runtime_.Machine().Block({pc::Cga::VideoSegment, 0}, static_cast<std::uint16_t>(pc::Cga::VideoBytes));
  const auto shownBytes = static_cast<std::size_t>(ScreenWidthBytes - firstColumn);
  for (int row = 0; row <= lastRow; ++row) {
    decoder.Decode(video.subspan(static_cast<std::size_t>(pc::GraphicsRowOffset(row) + firstColumn), shownBytes));
    if (skip > 0) decoder.Skip(static_cast<std::size_t>(skip));
  }

  const auto x1 = static_cast<std::int16_t>(
      width >= ScreenWidthBytes ? 0 : std::max(NearestEraseEdge, 8 * (ScreenWidthBytes - 1 - width)));
  eraseRect_ = {x1, 0, 639, static_cast<std::int16_t>(lastRow)};
}

}  // namespace vizora
