/*
 * Turns the bytes a program prints into a grid of cells that a test can read back. Print cuts the
 * output into escape sequences, control characters and UTF-8 characters; Control applies the
 * sequences to the cursor, the colours and the choice of screen, and Put writes one character at
 * the cursor. Both screens share one cursor and one set of colour flags, but the normal grid grows
 * by rows while the alternate one keeps its size. Output may come in pieces of any length, since
 * an incomplete tail waits for the next Print.
 */
#include "test_terminal.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace testing_support {

namespace {

// The list starts with one 0, so n[0] exists even without parameters. Characters other than digits
// and semicolons are dropped: "12;;5" gives 12, 0, 5 and "?1049" gives 1049.
std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers{0};
  for (char c : parameters) {
    if (c == ';') numbers.push_back(0);
    else if (c >= '0' && c <= '9') numbers.back() = numbers.back() * 10 + (c - '0');
  }
  return numbers;
}

// For an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the text comes out
// empty.
std::string Text(const std::vector<TestTerminal::Cell>& row) {
  std::string text;
  for (const auto& cell : row) text += cell.character;
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

TestTerminal::TestTerminal(int columns, int rows)
    : columns_(columns),
      rows_(rows),
      screen_(static_cast<std::size_t>(rows), std::vector<Cell>(static_cast<std::size_t>(columns))),
      normal_(1, std::vector<Cell>(static_cast<std::size_t>(columns))) {}

void TestTerminal::Print(std::string_view output) {
  // A sequence or a character split between two reads is taken whole with the second.
  const std::string text = std::exchange(unfinished_, {}) + std::string(output);
  const std::string_view bytes = text;
  for (std::size_t i = 0; i < bytes.size();) {
    const char c = bytes[i];
    // The byte after the escape decides its kind, so a lone escape at the end has to wait.
    if (c == '\x1B' && i + 1 == bytes.size()) {
      unfinished_ = bytes.substr(i);
      return;
    }
    if (c == '\x1B') {
      const char kind = bytes[i + 1];
      if (kind == '[') {
        std::size_t end = i + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        if (end == bytes.size()) {
          unfinished_ = bytes.substr(i);
          return;
        }
        Control(bytes[end], bytes.substr(i + 2, end - i - 2));
        i = end + 1;
      } else if (kind == '_' || kind == 'P' || kind == ']') {  // an image or a string, up to ST or BEL
        std::size_t end = bytes.find("\x1B\\", i + 2);
        const std::size_t bell = bytes.find('\a', i + 2);
        // The nearer terminator ends the string; a missing one counts as the end of the text, so
        // that min picks the other.
        end = std::min(end == std::string_view::npos ? bytes.size() : end + 2,
                       bell == std::string_view::npos ? bytes.size() : bell + 1);
        // Reaching the end of the text is complete only if a terminator really stands there;
        // otherwise the whole string is kept and scanned again with the next output.
        if (end == bytes.size() && !bytes.ends_with("\x1B\\") && !bytes.ends_with('\a')) {
          unfinished_ = bytes.substr(i);
          return;
        }
        i = end;
      } else {
        i += 2;
      }
    } else if (c == '\r') {
      column_ = 0;
      ++i;
    } else if (c == '\n') {
      LineFeed();
      ++i;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      ++i;
    } else {
      const auto lead = static_cast<unsigned char>(c);
      // The lead byte tells the length of a UTF-8 character: 0xE2 starts one of 3 bytes, which
      // together fill a single cell.
      const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      if (i + length > bytes.size()) {
        unfinished_ = bytes.substr(i);
        return;
      }
      Put(std::string(bytes.substr(i, length)));
      i += length;
    }
  }
}

void TestTerminal::Control(char final, std::string_view parameters) {
  const std::vector<int> n = Numbers(parameters);
  if (final == 'H' || final == 'f') {
    // Positions are sent from 1 and kept from 0, and a missing or zero number means 1: "5;10"
    // gives row 4, column 9.
    row_ = std::max(1, n[0]) - 1;
    column_ = std::max(1, n.size() > 1 ? n[1] : 1) - 1;
    // The position is flagged but not pulled back, which is why Put checks the row before it
    // writes.
    if (alternate_ && (row_ >= rows_ || column_ >= columns_)) wentOutside_ = true;
    if (!alternate_)
      while (static_cast<int>(normal_.size()) <= row_) normal_.emplace_back(static_cast<std::size_t>(columns_));
  } else if (final == 'J' && n[0] == 2) {
    for (auto& row : Active()) std::fill(row.begin(), row.end(), Cell{});
  } else if (final == 'm') {
    for (std::size_t k = 0; k < n.size(); ++k) {
      const int p = n[k];
      if (p == 0 || p == 27) reverse_ = false;
      if (p == 7) reverse_ = true;
      // Colours of the terminal's own (its default and its 16) or given absolutely.
      if (p == 0 || p == 39 || (p >= 30 && p <= 37) || (p >= 90 && p <= 97)) absoluteForeground_ = false;
      if (p == 0 || p == 49 || (p >= 40 && p <= 47) || (p >= 100 && p <= 107)) absoluteBackground_ = false;
      // The numbers that belong to an extended colour are skipped, or they would be read as
      // attributes: in "38;5;7" the 7 would switch reverse on. Indexes below 16 are the terminal's
      // own colours, so this one is not absolute.
      if ((p == 38 || p == 48) && k + 1 < n.size()) {
        const bool indexed = n[k + 1] == 5;
        const bool absolute = !indexed || (k + 2 < n.size() && n[k + 2] >= 16);
        (p == 38 ? absoluteForeground_ : absoluteBackground_) = absolute;
        k += indexed ? 2 : 4;
      }
    }
  } else if (final == 'C') {
    column_ += std::max(1, n[0]);
  } else if (final == 'b') {
    // Repeats the character Put wrote last: "3b" adds three more of it.
    for (int k = 0; k < std::max(1, n[0]); ++k) Put(last_);
  } else if ((final == 'h' || final == 'l') && parameters == "?1049") {
    // The raw parameters are compared because Numbers loses the question mark. Entering blanks the
    // alternate screen; leaving keeps its cells, so ScreenRow can still read them afterwards.
    alternate_ = final == 'h';
    if (alternate_)
      for (auto& row : screen_) std::fill(row.begin(), row.end(), Cell{});
  }
}

void TestTerminal::Put(std::string character) {
  // The wrap waits for the next character: one written in the last column leaves column_ equal to
  // columns_, so filling the bottom row exactly does not count as going outside.
  if (column_ >= columns_) {
    column_ = 0;
    LineFeed();
  }
  Grid& grid = Active();
  // What the cell shows: its background, and its foreground unless it is blank.
  const bool shownBackground = reverse_ ? absoluteForeground_ : absoluteBackground_;
  // Reverse swaps the two colours, so the foreground shown is then the background that was set.
  const bool shownForeground = reverse_ ? absoluteBackground_ : absoluteForeground_;
  const bool absolute = shownBackground && (character == " " || shownForeground);
  if (row_ < static_cast<int>(grid.size()))
    grid[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = Cell{character, reverse_, absolute};
  last_ = std::move(character);
  ++column_;
}

void TestTerminal::LineFeed() {
  ++row_;
  // On the alternate screen the cursor is held on the last row and the rows keep their places;
  // wentOutside_ records that it happened.
  if (alternate_ && row_ >= rows_) {
    wentOutside_ = true;
    row_ = rows_ - 1;
  }
  if (!alternate_ && row_ >= static_cast<int>(normal_.size())) normal_.emplace_back(static_cast<std::size_t>(columns_));
}

std::string TestTerminal::ScreenRow(int row) const { return Text(screen_[static_cast<std::size_t>(row)]); }

int TestTerminal::ColumnOf(int row, std::string_view text) const {
  const auto& cells = screen_[static_cast<std::size_t>(row)];
  for (std::size_t start = 0; start < cells.size(); ++start) {
    std::string from;
    // Joins just enough cells to cover the text's bytes. The result counts cells, so a character
    // of several bytes before the text moves it by one column only.
    for (std::size_t i = start; i < cells.size() && from.size() < text.size(); ++i) from += cells[i].character;
    if (from.starts_with(text)) return static_cast<int>(start);
  }
  return -1;
}

std::vector<std::string> TestTerminal::NormalLines() const {
  std::vector<std::string> lines;
  for (const auto& row : normal_) lines.push_back(Text(row));
  return lines;
}

}  // namespace testing_support
