/*
 * Draws a chart of the characters 80h to FFh, then loops: it waits for a key word from the BIOS
 * keyboard service and adds it to a scrolling list below, until a break has been seen. The list
 * always writes on its bottom row, after the video service has moved the earlier lines up.
 */
#include "cyrkbd/key_viewer.h"

#include <array>

#include "pc/bios/keyboard_service.h"
#include "pc/vectors.h"
#include "runtime/runtime.h"

namespace cyrkbd {

namespace {

constexpr int FirstListRow = 14;  // 1-based rows of the list of key words
constexpr int LastListRow = 25;

void WriteHex(runtime::Console& screen, std::uint8_t value) {
  constexpr std::string_view Digits = "0123456789ABCDEF";
  screen.Write(Digits[value >> 4U]);
  screen.Write(Digits[value & 0x0FU]);
}

void DrawChart(runtime::Console& screen) {
  screen.GoToXY(1, 1);
  screen.Write("Key viewer - type keys to see their key words; Ctrl-Break ends.");
  for (int high = 0x8; high <= 0xF; ++high) {
    screen.GoToXY(3, 3 + (high - 0x8));
    WriteHex(screen, static_cast<std::uint8_t>(high << 4U));
    screen.Write("  ");
    for (int low = 0; low < 16; ++low) {
      screen.Write(static_cast<char>((high << 4) | low));
      screen.Write(' ');
    }
  }
  screen.GoToXY(3, 12);
  screen.Write("char code scan");
}

// The list scrolls inside its own rows, under the chart.
void ShowKeyWord(runtime::Runtime& rt, std::uint16_t word) {
  pc::Registers scroll;
  scroll.ax = 0x0601;
  // The video service counts rows from 0 and the console from 1, so rows 14 to 25 become 13 to 24,
  // over columns 0 to 79.
  scroll.cx = static_cast<std::uint16_t>((FirstListRow - 1) << 8U);
  scroll.dx = static_cast<std::uint16_t>(((LastListRow - 1) << 8U) | 79U);
  rt.Machine().Interrupt(pc::vector::VideoService, scroll);
  runtime::Console& screen = rt.Screen();
  screen.GoToXY(4, LastListRow);
  const auto character = static_cast<std::uint8_t>(word & 0xFFU);
  // Control codes are drawn as a space, as they could move the cursor; the word 1E61h shows as a,
  // 61 and 1E.
  screen.Write(character >= 0x20 ? static_cast<char>(character) : ' ');
  screen.Write("    ");
  WriteHex(screen, character);
  screen.Write("   ");
  WriteHex(screen, static_cast<std::uint8_t>(word >> 8U));
}

}  // namespace

void KeyViewer::Main(pc::Machine& machine, std::uint16_t pspSegment) {
  runtime::Runtime rt(machine, pspSegment);
  rt.GraphicsLibrary().HighResolution();
  DrawChart(rt.Screen());
  for (;;) {
    pc::Registers read;
    read.ax = pc::FunctionAx(pc::keyboard_function::ReadKey);
    machine.Interrupt(pc::vector::KeyboardService, read);
    // Tested after the read, which blocks: the driver's Ctrl-Break also stores a zero key word, so
    // the read returns and that word is not listed.
    if (rt.BreakSeen()) break;
    ShowKeyWord(rt, read.ax);
  }
  rt.Halt(0);
}

}  // namespace cyrkbd
