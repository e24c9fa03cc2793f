#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A small terminal that follows what a program prints: cursor moves, erasing,
// reverse video, whether colours are absolute, and the alternate screen, onto a grid of cells (the normal screen
// keeps every line, as a scrollback would). Images (kitty, sixel) are skipped.
class TestTerminal {
 public:
  TestTerminal(int columns, int rows);
  void Print(std::string_view bytes);

  struct Cell {
    std::string character = " ";
    bool reverse = false;
    bool absoluteColours = false;  // the colours it shows given, not the terminal's own
  };
  // The alternate screen's row (0-based), trailing blanks left off.
  std::string ScreenRow(int row) const;
  const Cell& ScreenCell(int column, int row) const {
    return screen_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
  // The column of the cell where the text begins on the alternate screen's row, or -1.
  int ColumnOf(int row, std::string_view text) const;
  // The normal screen's lines, trailing blanks left off.
  std::vector<std::string> NormalLines() const;
  // Something went past the alternate screen's last row or column (scrolling it).
  bool WentOutside() const { return wentOutside_; }

 private:
  using Grid = std::vector<std::vector<Cell>>;
  void Control(char final, std::string_view parameters);
  void Put(std::string character);
  void LineFeed();
  Grid& Active() { return alternate_ ? screen_ : normal_; }

  int columns_, rows_;
  Grid screen_, normal_;
  bool alternate_ = false;
  int column_ = 0, row_ = 0;
  bool reverse_ = false;
  bool absoluteForeground_ = false, absoluteBackground_ = false;
  std::string unfinished_;
  bool wentOutside_ = false;
  std::string last_ = " ";
};

}  // namespace testing_support
