/*
 * Sends the screen to the printer as characters, row by row, with a line end before the first row
 * and after each one. Text cells give their character byte directly; in mode 6 GraphicsCell
 * recovers it from the pixels. A status byte in low memory keeps a second request from starting
 * while one runs.
 */
#include "pc/bios/print_screen.h"

#include "pc/bios/bios_data_area.h"
#include "pc/bios/rom.h"
#include "pc/bios/video_service.h"
#include "pc/devices/cga.h"
#include "pc/vectors.h"

namespace pc {

namespace {

constexpr std::uint8_t Printing = 1;

std::uint8_t GraphicsCell(const Machine& machine, int column, int row) {
  std::array<std::uint8_t, 8> cell{};
  // A cell is one byte wide and eight lines high, and the lines need not lie next to each other in
  // memory.
  for (int line = 0; line < 8; ++line)
    cell[static_cast<std::size_t>(line)] = machine.AddressSpace().Byte(
        {Cga::VideoSegment, static_cast<std::uint16_t>(GraphicsRowOffset(row * 8 + line) + column)});
  // The lowest code wins when several glyphs look alike.
  for (unsigned code = 0; code < 256; ++code)
    if (GraphicsGlyph(machine, static_cast<std::uint8_t>(code)) == cell) return static_cast<std::uint8_t>(code);
  return ' ';
}

void PrintScreen(Machine& machine) {
  Memory& memory = machine.AddressSpace();
  if (memory.Byte(bda::PrintScreenStatus) == Printing) return;
  memory.SetByte(bda::PrintScreenStatus, Printing);
  machine.Sti();
  const bool graphics = memory.Byte(bda::At(bda::VideoMode)) == 6;
  machine.PrintByte('\r');
  machine.PrintByte('\n');
  for (int row = 0; row < TextRows; ++row) {
    for (int column = 0; column < TextColumns; ++column) {
      // Text cells are two bytes, character first, so only even offsets are read.
      const std::uint8_t code =
          graphics ? GraphicsCell(machine, column, row)
                   : memory.Byte({Cga::VideoSegment, static_cast<std::uint16_t>((row * TextColumns + column) * 2)});
      machine.PrintByte(code == 0 ? ' ' : code);
    }
    machine.PrintByte('\r');
    machine.PrintByte('\n');
  }
  memory.SetByte(bda::PrintScreenStatus, 0);
}

}  // namespace

void InstallPrintScreen(Machine& machine) {
  machine.Bind(rom::PrintScreenEntry, [&machine](Registers&) { PrintScreen(machine); });
  machine.SetVector(vector::PrintScreen, rom::PrintScreenEntry);
}

}  // namespace pc
