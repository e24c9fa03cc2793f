#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "pc/devices/character_rom.h"
#include "pictures/contact_sheet.h"

namespace {

constexpr int Scale = 2;                     // the sheet's characters, twice the PC's
constexpr std::uint8_t Paper = 96, Ink = 0;  // the sheet's label colours

// Whether the text stands on the sheet with its top left corner at (left, top):
// ink where the PC's glyphs have a dot, paper elsewhere.
bool LabelAt(const pictures::Sheet& sheet, const std::string& text, int left, int top) {
  const int width = static_cast<int>(text.size()) * 8 * Scale;
  if (left + width > sheet.width || top + 8 * Scale > sheet.height) return false;
  for (int y = 0; y < 8 * Scale; ++y)
    for (int x = 0; x < width; ++x) {
      const auto code = static_cast<std::uint8_t>(text[static_cast<std::size_t>(x / (8 * Scale))]);
      const bool dot = (pc::CharacterRom[code * 8U + static_cast<unsigned>(y / Scale)] &
                        (0x80U >> static_cast<unsigned>((x / Scale) % 8))) != 0;
      if (sheet.grey[static_cast<std::size_t>((top + y) * sheet.width + left + x)] != (dot ? Ink : Paper)) return false;
    }
  return true;
}

bool Shows(const pictures::Sheet& sheet, const std::string& text) {
  for (int top = 0; top < sheet.height; ++top)
    for (int left = 0; left < sheet.width; ++left)
      if (LabelAt(sheet, text, left, top)) return true;
  return false;
}

// Under the records stand what they are to the program, not their places in the file.
TEST(ContactSheet, LabelsTheTitleTheRecordPassedOverAndThePortraitsByTheirNumbers) {
  const auto sheet = pictures::ContactSheet(pictures::ReadRecords(pictures::DefaultPictureFile()));
  for (const char* label : {"title", "passed over", "1", "47", "48"}) EXPECT_TRUE(Shows(sheet, label)) << label;
  EXPECT_FALSE(Shows(sheet, "49"));  // the record of portrait 48
}

}  // namespace
