/*
 * Reads the interface lines from a text file's bytes and lays out the rating boxes from the box
 * captions among them, or returns nothing when those lines cannot be read.
 */
#include "station/pointer/panel_boxes.h"

#include <cstdint>

#include "vizora/report/interface_texts.h"
#include "vizora/report/text_resource.h"

namespace station {

namespace {

// Feeds the line reader from memory, with nothing as the end mark. It holds a view, so the bytes
// must outlive it.
class BytesSource {
 public:
  explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
  std::optional<std::uint8_t> ReadByte() {
    if (next_ == bytes_.size()) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[next_++]);
  }

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
};

}  // namespace

std::optional<vizora::RatingPanel::BoxGeometry> PanelBoxesOfTexts(std::string_view file) {
  BytesSource bytes(file);
  vizora::LineReader<BytesSource> lines(bytes);
  vizora::InterfaceTexts::Lines texts;
  if (!vizora::InterfaceTexts::ReadInterfaceLines(lines, texts)) return std::nullopt;
  return vizora::RatingPanel::LayOutBoxes(texts.boxCaptions);
}

}  // namespace station
