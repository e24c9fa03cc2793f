#include "runtime/console.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "pc/bios/keyboard_service.h"
#include "pc/bios/video_service.h"
#include "pc/devices/cga.h"
#include "pc/vectors.h"

namespace runtime {

namespace {

constexpr std::uint8_t Cr = 13, Lf = 10, Bs = 8, Bel = 7;

constexpr int RowBytes = pc::TextColumns * 2;
constexpr std::uint16_t ScreenBytes = pc::TextRows * RowBytes;

std::size_t Cell(int column, int row) { return static_cast<std::size_t>(row * RowBytes + column * 2); }

}  // namespace

pc::Registers Console::Video(pc::Registers r) {
  machine_.Interrupt(pc::vector::VideoService, r);
  return r;
}

void Console::TextMode() {
  pc::Registers r;
  r.ax = 0x0003;
  Video(r);
  throughBios_ = false;
}

void Console::ClearScreen() {
  pc::Registers r;
  r.ax = 0x0600;
  r.bx = static_cast<std::uint16_t>(attribute_ << 8U);
  r.cx = 0;
  r.dx = 0x184F;
  Video(r);
  SetCursor({0, 0});
}

Console::Cursor Console::GetCursor() {
  pc::Registers r;
  r.ax = 0x0300;
  r = Video(r);
  return {r.dl(), r.dh()};
}

void Console::SetCursor(Cursor cursor) {
  pc::Registers r;
  r.ax = 0x0200;
  r.set_dl(static_cast<std::uint8_t>(cursor.column));
  r.set_dh(static_cast<std::uint8_t>(cursor.row));
  Video(r);
}

void Console::GoToXY(int column, int row) {
  if (column < 1 || column > pc::TextColumns || row < 1 || row > pc::TextRows) return;
  SetCursor({column - 1, row - 1});
}

int Console::WhereX() { return GetCursor().column + 1; }

void Console::TextColor(int colour) {
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70U) | (static_cast<unsigned>(colour) & 0x8FU));
}

void Console::TextBackground(int colour) {
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8FU) | ((static_cast<unsigned>(colour) & 0x07U) << 4U));
}

bool Console::KeyPressed() {
  if (extendedPending_) return true;
  pc::Registers r;
  r.ax = pc::FunctionAx(pc::keyboard_function::KeyStatus);
  machine_.Interrupt(pc::vector::KeyboardService, r);
  return !r.zero();
}

std::uint8_t Console::ReadKey() {
  if (extendedPending_) {
    extendedPending_ = false;
    return extendedCode_;
  }
  pc::Registers r;
  r.ax = pc::FunctionAx(pc::keyboard_function::ReadKey);
  machine_.Interrupt(pc::vector::KeyboardService, r);
  if (r.al() == 0) {
    extendedPending_ = true;
    extendedCode_ = r.ah();
  }
  return r.al();
}

Console::Line Console::ReadLine() {
  Line line;
  for (;;) {
    const std::uint8_t key = ReadKey();
    if (key == 0) {
      ReadKey();  // extended keys do not edit the line
    } else if (key == Cr) {
      Write("\r\n");
      return line;
    } else if (key == Bs) {
      if (!line.empty()) {
        line.RemoveLast();
        Write("\b \b");
      }
    } else if (key >= 32 && line.Append(static_cast<char>(key))) {
      Write(static_cast<char>(key));
    }
  }
}

void Console::Write(char c) { Write(std::string_view(&c, 1)); }

void Console::Write(std::string_view text) {
  if (throughBios_) {
    for (char c : text) {
      pc::Registers r;
      r.ax = static_cast<std::uint16_t>(0x0E00U | static_cast<std::uint8_t>(c));
      r.bx = attribute_;
      Video(r);
    }
    return;
  }
  Cursor cursor = GetCursor();
  // The text screen as one run, as the run time's string moves reached it.
  const std::span<std::uint8_t> screen = machine_.Block({pc::Cga::VideoSegment, 0}, ScreenBytes);
  for (char c : text) PutDirect(c, cursor, screen);
  SetCursor(cursor);
}

void Console::PutDirect(char c, Cursor& cursor, std::span<std::uint8_t> screen) {
  switch (static_cast<std::uint8_t>(c)) {
    case Cr: cursor.column = 0; break;
    case Lf: ++cursor.row; break;
    case Bs:
      if (cursor.column > 0) --cursor.column;
      break;
    case Bel: {
      pc::Registers r;
      r.ax = 0x0E07;
      Video(r);
      break;
    }
    default: {
      const std::size_t cell = Cell(cursor.column, cursor.row);
      screen[cell] = static_cast<std::uint8_t>(c);
      screen[cell + 1] = attribute_;
      if (++cursor.column == pc::TextColumns) {
        cursor.column = 0;
        ++cursor.row;
      }
      break;
    }
  }
  if (cursor.row == pc::TextRows) {
    ScrollDirect(screen);
    cursor.row = pc::TextRows - 1;
  }
}

void Console::ScrollDirect(std::span<std::uint8_t> screen) {
  std::copy(screen.begin() + RowBytes, screen.end(), screen.begin());
  for (std::size_t cell = Cell(0, pc::TextRows - 1); cell < screen.size(); cell += 2) {
    screen[cell] = ' ';
    screen[cell + 1] = attribute_;
  }
}

void Console::WriteNumber(std::int32_t value, int width) {
  std::array<char, 16> digits{};
  const auto end = std::to_chars(digits.begin(), digits.end(), value).ptr;
  const auto length = static_cast<int>(end - digits.begin());
  for (int pad = width - length; pad > 0; --pad) Write(' ');
  Write(std::string_view(digits.data(), static_cast<std::size_t>(length)));
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

}  // namespace runtime
