#include "station/display/window_field.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pc/devices/character_rom.h"
#include "pc/devices/code_page_866.h"

namespace station {

namespace {

constexpr int Glyph = pc::GlyphSize;                       // pixels of a character cell, each way
constexpr int BoxLeft = 16, BoxTop = 80, BoxColumns = 76;  // in pixels, and in character cells
constexpr int BoxRows = 5;                                 // a blank row above, between and below the lines
constexpr std::array<std::uint8_t, 3> Light{0xFF, 0xFF, 0xFF}, Blue{0x00, 0x40, 0xA0};

// The code page's code of each character of the UTF-8 text, '?' for one it lacks.
std::vector<std::uint8_t> Codes(std::string_view text) {
  std::vector<std::uint8_t> codes;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7FU >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      c = (c << 6U) | (static_cast<unsigned char>(text[i + k]) & 0x3FU);
    const auto* found = std::find(pc::CodePage866.begin() + 0x20, pc::CodePage866.end(), c);
    codes.push_back(found != pc::CodePage866.end() ? static_cast<std::uint8_t>(found - pc::CodePage866.begin()) : '?');
    i += length;
  }
  return codes;
}

void Paint(std::span<std::uint8_t, pc::Cga::Pixels * 4> picture, int x, int y, const std::array<std::uint8_t, 3>& rgb) {
  std::uint8_t* pixel = &picture[static_cast<std::size_t>((y * pc::Cga::Width + x) * 4)];
  std::copy(rgb.begin(), rgb.end(), pixel);
  pixel[3] = 0xFF;
}

// The codes on the box's row, as many as it holds: the first ones of a question,
// the last ones of a code, which is typed at its end.
enum class Kept { First, Last };
void Line(std::span<std::uint8_t, pc::Cga::Pixels * 4> picture, int row, std::vector<std::uint8_t> codes, Kept kept) {
  constexpr auto Room = static_cast<std::size_t>(BoxColumns - 2);
  if (codes.size() > Room && kept == Kept::First) codes.resize(Room);
  if (codes.size() > Room) codes.erase(codes.begin(), codes.end() - static_cast<std::ptrdiff_t>(Room));
  for (std::size_t i = 0; i < codes.size(); ++i)
    for (int line = 0; line < Glyph; ++line)
      for (int x = 0; x < Glyph; ++x)
        if (pc::GlyphLit(codes[i], x, line))
          Paint(picture, BoxLeft + (static_cast<int>(i) + 1) * Glyph + x, BoxTop + row * Glyph + line, Light);
}

}  // namespace

void DrawParticipantField(std::span<std::uint8_t, pc::Cga::Pixels * 4> picture, const ParticipantField& field) {
  for (int y = BoxTop; y < BoxTop + BoxRows * Glyph; ++y)
    for (int x = BoxLeft; x < BoxLeft + BoxColumns * Glyph; ++x) Paint(picture, x, y, Blue);
  Line(picture, 1, Codes(field.Question()), Kept::First);
  Line(picture, 3, Codes(field.Code() + "_"), Kept::Last);
}

}  // namespace station
