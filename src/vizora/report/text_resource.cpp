#include "vizora/report/text_resource.h"

namespace vizora {

namespace {

constexpr std::uint8_t CarriageReturn = 13;
constexpr std::uint8_t LineFeed = 10;
constexpr std::uint8_t EndOfContent = 26;

}  // namespace

void TextResource::OpenTextResource() {
  file_.Open();
  pushedBack_.reset();
  atEnd_ = false;
}

std::optional<std::uint8_t> TextResource::NextByte() {
  if (pushedBack_) return std::exchange(pushedBack_, std::nullopt);
  if (atEnd_) return std::nullopt;
  const auto byte = file_.ReadByte();
  if (!byte || *byte == EndOfContent) {
    atEnd_ = true;
    return std::nullopt;
  }
  return byte;
}

std::optional<TextResource::Line> TextResource::ReadLine(std::size_t maxLength) {
  auto byte = NextByte();
  if (!byte) return std::nullopt;
  Line line;
  for (; byte && *byte != CarriageReturn; byte = NextByte())
    if (line.size() < maxLength) line.Append(static_cast<char>(*byte));
  if (byte) {
    const auto next = NextByte();
    if (next && *next != LineFeed) pushedBack_ = next;
  }
  return line;
}

}  // namespace vizora
