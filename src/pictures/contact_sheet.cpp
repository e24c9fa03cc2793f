#include "pictures/contact_sheet.h"

#include <algorithm>
#include <string>

#include "pc/devices/character_rom.h"
#include "pictures/face_generator.h"

namespace pictures {

namespace {

constexpr int PortraitsPerRow = 8;
constexpr int Gap = 16;
constexpr int LabelScale = 2;  // the PC's 8x8 characters, twice their size
constexpr int LabelHeight = 8 * LabelScale + 8;
constexpr std::uint8_t Paper = 96, Dark = 0, Lit = 255;

int ShownRows(const BitPicture& picture) { return std::min(picture.rows, vizora::ScreenRows); }
int ShownHeight(const BitPicture& picture) {
  return static_cast<int>(static_cast<float>(ShownRows(picture)) * PixelAspect + 0.5f);
}

class Canvas {
 public:
  Canvas(int width, int height)
      : sheet_{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), Paper)} {}

  void Picture(const BitPicture& picture, int left, int top) {
    const int width = picture.widthBytes * 8, height = ShownHeight(picture);
    for (int y = 0; y < height; ++y) {
      const int row = std::min(static_cast<int>(static_cast<float>(y) / PixelAspect), ShownRows(picture) - 1);
      for (int x = 0; x < width; ++x) {
        const std::uint8_t byte = picture.bytes[static_cast<std::size_t>(row * picture.widthBytes + x / 8)];
        Set(left + x, top + y, (byte & (0x80U >> static_cast<unsigned>(x % 8))) != 0 ? Lit : Dark);
      }
    }
  }

  // The text centred on the column, in the PC's own characters, dark on the paper.
  void Label(const std::string& text, int centre, int top) {
    const int left = centre - static_cast<int>(text.size()) * 4 * LabelScale;
    for (std::size_t i = 0; i < text.size(); ++i)
      for (int row = 0; row < pc::GlyphSize; ++row)
        for (int column = 0; column < pc::GlyphSize; ++column)
          if (pc::GlyphLit(static_cast<std::uint8_t>(text[i]), column, row))
            for (int dy = 0; dy < LabelScale; ++dy)
              for (int dx = 0; dx < LabelScale; ++dx)
                Set(left + (static_cast<int>(i) * 8 + column) * LabelScale + dx, top + row * LabelScale + dy, Dark);
  }

  Sheet Take() { return std::move(sheet_); }

 private:
  void Set(int x, int y, std::uint8_t value) {
    if (x >= 0 && y >= 0 && x < sheet_.width && y < sheet_.height)
      sheet_.grey[static_cast<std::size_t>(y * sheet_.width + x)] = value;
  }
  Sheet sheet_;
};

// What the sheet writes under a record: the title, the record passed over, or the
// portrait's number as the program counts them, 1 to 48.
std::string LabelOf(std::size_t record) {
  return record == 0 ? "title" : record == 1 ? "passed over" : std::to_string(record - 1);
}

// The records of each row of the sheet, by index.
std::vector<std::vector<std::size_t>> Rows(std::size_t count) {
  std::vector<std::vector<std::size_t>> rows;
  for (std::size_t i = 0; i < count; ++i) {
    if (i == 0 || (i >= 2 && (i - 2) % PortraitsPerRow == 0)) rows.emplace_back();
    rows.back().push_back(i);
  }
  return rows;
}

}  // namespace

Sheet ContactSheet(const std::vector<RecordInFile>& records) {
  int cellWidth = 0;  // the widest portrait; the first row keeps its records' own widths
  for (std::size_t i = 2; i < records.size(); ++i)
    if (records[i].picture) cellWidth = std::max(cellWidth, records[i].picture->widthBytes * 8);
  const auto width = [&](std::size_t i) { return records[i].picture ? records[i].picture->widthBytes * 8 : 0; };
  // Each cell is as wide as its picture (the portraits' as the widest) and its label.
  const auto cellOf = [&](std::size_t i, bool firstRow) {
    return std::max(
        {firstRow ? width(i) : cellWidth, 8 * LabelScale * 3, static_cast<int>(LabelOf(i).size()) * 8 * LabelScale});
  };
  const auto rows = Rows(records.size());

  int sheetWidth = Gap + PortraitsPerRow * (cellWidth + Gap), sheetHeight = Gap;
  std::vector<int> rowHeights;
  for (const auto& row : rows) {
    int rowWidth = Gap, height = 0;
    for (std::size_t i : row) {
      rowWidth += cellOf(i, row.front() < 2) + Gap;
      if (records[i].picture) height = std::max(height, ShownHeight(*records[i].picture));
    }
    sheetWidth = std::max(sheetWidth, rowWidth);
    rowHeights.push_back(height);
    sheetHeight += height + LabelHeight + Gap;
  }

  Canvas canvas(sheetWidth, sheetHeight);
  int top = Gap;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    int left = Gap;
    for (std::size_t i : rows[r]) {
      const int cell = cellOf(i, rows[r].front() < 2);
      if (records[i].picture) canvas.Picture(*records[i].picture, left + (cell - width(i)) / 2, top);
      canvas.Label(LabelOf(i), left + cell / 2, top + rowHeights[r] + 4);
      left += cell + Gap;
    }
    top += rowHeights[r] + LabelHeight + Gap;
  }
  return canvas.Take();
}

}  // namespace pictures
