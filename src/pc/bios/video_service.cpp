/*
 * Carries out INT 10h on CGA video memory, with mode and cursor kept in the BIOS data area.
 * VideoService is made anew for each call and holds no state of its own, so a program that changes
 * those fields changes what the next call does. Text and graphics share the cursor and window
 * logic and part only where a cell is drawn or moved. GraphicsGlyph also serves the print-screen
 * code, which compares screen cells with the same shapes.
 */
#include "pc/bios/video_service.h"

#include "pc/bios/bios_data_area.h"
#include "pc/bios/rom.h"
#include "pc/devices/cga.h"
#include "pc/devices/system_board.h"
#include "pc/vectors.h"

namespace pc {

namespace {

// One supported mode with the values SetMode sends to the CGA ports and records in the data area.
struct ModeSetting {
  std::uint8_t mode;
  std::uint8_t modeRegister;
  std::uint8_t colorSelect;
  std::uint16_t pageSize;
  bool graphics;
};

constexpr std::array<ModeSetting, 3> Modes = {{
    {2, 0x2D, 0x30, 0x1000, false},
    {3, 0x29, 0x30, 0x1000, false},
    {6, 0x1E, 0x3F, 0x4000, true},
}};

class VideoService {
 public:
  explicit VideoService(Machine& machine) : machine_(machine), memory_(machine.AddressSpace()) {}

  // Functions not listed leave the registers as they were. The page number that a caller passes
  // for the cursor is not looked at: there is one cursor, in the first word of CursorPositions.
  void Handle(Registers& r) {
    switch (r.ah()) {
      // Bit 7 is dropped, so 83h sets mode 3 and clears the screen just the same.
      case 0x00: SetMode(r.al() & 0x7FU); break;
      case 0x01: memory_.SetWord(bda::At(bda::CursorShape), r.cx); break;
      case 0x02: SetCursor(r.dl(), r.dh()); break;
      case 0x03:
        // The word holds the column low and the row high, which is just how DL and DH want them.
        r.dx = memory_.Word(bda::At(bda::CursorPositions));
        r.cx = memory_.Word(bda::At(bda::CursorShape));
        break;
      case 0x06: ScrollUp(r.al(), r.bh(), r.ch(), r.cl(), r.dh(), r.dl()); break;
      case 0x09: WriteRepeated(r.al(), r.bl(), r.cx, true); break;
      case 0x0A: WriteRepeated(r.al(), r.bl(), r.cx, false); break;
      case 0x0E: Teletype(r.al(), r.bl()); break;
      case 0x0F:
        r.set_al(memory_.Byte(bda::At(bda::VideoMode)));
        r.set_ah(static_cast<std::uint8_t>(memory_.Word(bda::At(bda::ScreenColumns))));
        r.set_bh(0);
        break;
      default: break;
    }
  }

 private:
  bool Graphics() const { return memory_.Byte(bda::At(bda::VideoMode)) == 6; }
  int Column() const { return memory_.Byte(bda::At(bda::CursorPositions)); }
  int Row() const { return memory_.Byte(bda::At(bda::CursorPositions + 1)); }
  FarPtr Video(std::uint16_t offset) const { return {Cga::VideoSegment, offset}; }

  // Leaves everything as it is for a mode not in the table. Otherwise the picture is switched off
  // first, memory and data area are filled, and the last write switches it on, so the half-made
  // screen is not shown.
  void SetMode(unsigned mode) {
    const ModeSetting* setting = nullptr;
    for (const auto& m : Modes)
      if (m.mode == mode) setting = &m;
    if (setting == nullptr) return;
    machine_.Out(Cga::ModePort, static_cast<std::uint8_t>(setting->modeRegister & ~Cga::VideoEnable));
    // Text cells become a space (20h) with attribute 07h, graphics bytes go dark.
    for (std::uint16_t offset = 0; offset < Cga::VideoBytes; offset += 2)
      memory_.SetWord(Video(offset), setting->graphics ? 0x0000 : 0x0720);
    memory_.SetByte(bda::At(bda::VideoMode), setting->mode);
    memory_.SetWord(bda::At(bda::ScreenColumns), TextColumns);
    memory_.SetWord(bda::At(bda::VideoPageSize), setting->pageSize);
    memory_.SetWord(bda::At(bda::VideoPageStart), 0);
    for (std::uint16_t page = 0; page < 8; ++page)
      memory_.SetWord(bda::At(static_cast<std::uint16_t>(bda::CursorPositions + page * 2)), 0);
    memory_.SetWord(bda::At(bda::CursorShape), 0x0607);
    memory_.SetByte(bda::At(bda::ActivePage), 0);
    memory_.SetWord(bda::At(bda::CrtcPort), 0x03D4);
    memory_.SetByte(bda::At(bda::CgaModeRegister), setting->modeRegister);
    memory_.SetByte(bda::At(bda::CgaPalette), setting->colorSelect);
    machine_.Out(Cga::ColorPort, setting->colorSelect);
    machine_.Out(Cga::ModePort, setting->modeRegister);
  }

  void SetCursor(int column, int row) {
    memory_.SetByte(bda::At(bda::CursorPositions), static_cast<std::uint8_t>(column));
    memory_.SetByte(bda::At(bda::CursorPositions + 1), static_cast<std::uint8_t>(row));
  }

  // Writes from the cursor without moving it and stops at the right edge: with 80 columns, a count
  // of 5 at column 78 fills two cells. A count of 0 writes nothing.
  void WriteRepeated(std::uint8_t code, std::uint8_t attribute, std::uint16_t count, bool withAttribute) {
    const int row = Row();
    for (int column = Column(); count > 0 && column < TextColumns; ++column, --count)
      PutCell(code, attribute, column, row, withAttribute);
  }

  void PutCell(std::uint8_t code, std::uint8_t attribute, int column, int row, bool withAttribute) {
    // The cursor can be set anywhere from 0 to 255, so cells off the screen are dropped here
    // before an offset is made from them.
    if (row >= TextRows || column >= TextColumns) return;
    if (Graphics()) {
      // The attribute is passed on even when the caller wants none stored, as its bit 7 chooses
      // how the pixels combine.
      DrawGlyph(code, attribute, column, row);
      return;
    }
    const auto cell = static_cast<std::uint16_t>((row * TextColumns + column) * 2);
    memory_.SetByte(Video(cell), code);
    // Without an attribute the cell keeps the colours it had.
    if (withAttribute) memory_.SetByte(Video(cell + 1), attribute);
  }

  // Lit on dark over the whole cell; attribute bit 7 combines by exclusive or.
  void DrawGlyph(std::uint8_t code, std::uint8_t attribute, int column, int row) {
    const auto glyph = GraphicsGlyph(machine_, code);
    for (int line = 0; line < 8; ++line) {
      const FarPtr at = Video(static_cast<std::uint16_t>(GraphicsRowOffset(row * 8 + line) + column));
      const std::uint8_t bits = glyph[static_cast<std::size_t>(line)];
      // Drawing the same glyph twice with bit 7 set restores what was there.
      memory_.SetByte(at, (attribute & 0x80U) != 0 ? static_cast<std::uint8_t>(memory_.Byte(at) ^ bits) : bits);
    }
  }

  // Writes one character and moves the cursor on. Bell, backspace, carriage return and line feed
  // act instead of being drawn; backspace moves left without erasing and stops at column 0.
  void Teletype(std::uint8_t code, std::uint8_t colour) {
    int column = Column();
    int row = Row();
    switch (code) {
      case 0x07: Bell(); return;
      case 0x08:
        if (column > 0) --column;
        break;
      case 0x0D: column = 0; break;
      case 0x0A: ++row; break;
      default:
        PutCell(code, colour, column, row, false);
        // The line wraps as soon as its last column is filled, not when the next character comes.
        if (++column == TextColumns) {
          column = 0;
          ++row;
        }
        break;
    }
    // Going past the bottom scrolls the whole screen by one line and keeps the cursor on the last
    // row. In text, the new line takes the attribute found on the bottom row at the cursor's
    // column, read before the scroll moves it.
    if (row == TextRows) {
      row = TextRows - 1;
      const auto cell = static_cast<std::uint16_t>((row * TextColumns + column) * 2 + 1);
      ScrollUp(1, Graphics() ? 0 : memory_.Byte(Video(cell)), 0, 0, TextRows - 1, TextColumns - 1);
    }
    SetCursor(column, row);
  }

  // Sets the speaker bits and then writes back the value read, so the port's other bits stay as
  // they were.
  void Bell() {
    const std::uint8_t value = machine_.In(SystemBoard::Port);
    machine_.Out(SystemBoard::Port, static_cast<std::uint8_t>(value | SystemBoard::Speaker));
    machine_.Out(SystemBoard::Port, value);
  }

  // Lines count 0 clears the window; blank lines get the attribute (text) or colour 0.
  void ScrollUp(unsigned lines, std::uint8_t attribute, unsigned top, unsigned left, unsigned bottom, unsigned right) {
    // Callers may name a window larger than the screen; it is cut to the screen's edges.
    bottom = std::min(bottom, unsigned{TextRows - 1});
    right = std::min(right, unsigned{TextColumns - 1});
    // Also keeps the unsigned height below from wrapping round.
    if (top > bottom || left > right) return;
    const unsigned height = bottom - top + 1;
    // More lines than the window has would blank every row, so that count is treated like 0.
    if (lines == 0 || lines > height) lines = height;
    // Rows go from top to bottom because each takes its content from a row further down, which
    // must not be overwritten yet. Scrolling rows 0 to 24 by one copies row 1 to row 0 and so on;
    // row 24 would need row 25, past the window, and becomes blank.
    for (unsigned row = top; row <= bottom; ++row) {
      const unsigned source = row + lines;
      for (unsigned column = left; column <= right; ++column) {
        if (Graphics()) {
          for (unsigned line = 0; line < 8; ++line) {
            const FarPtr to =
                Video(static_cast<std::uint16_t>(GraphicsRowOffset(static_cast<int>(row * 8 + line)) + column));
            const std::uint8_t bits = source <= bottom
                                          ? memory_.Byte(Video(static_cast<std::uint16_t>(
                                                GraphicsRowOffset(static_cast<int>(source * 8 + line)) + column)))
                                          : std::uint8_t{0};
            memory_.SetByte(to, bits);
          }
        } else {
          const FarPtr to = Video(static_cast<std::uint16_t>((row * TextColumns + column) * 2));
          const std::uint16_t cell =
              source <= bottom ? memory_.Word(Video(static_cast<std::uint16_t>((source * TextColumns + column) * 2)))
                               : static_cast<std::uint16_t>(0x20U | (unsigned{attribute} << 8U));
          memory_.SetWord(to, cell);
        }
      }
    }
  }

  Machine& machine_;
  Memory& memory_;
};

}  // namespace

void InstallVideoService(Machine& machine) {
  machine.Bind(rom::VideoServiceEntry, [&machine](Registers& r) { VideoService{machine}.Handle(r); });
  machine.SetVector(vector::VideoService, rom::VideoServiceEntry);
}

// Codes below 80h come from the ROM font, eight bytes each, so 41h starts 208h bytes in. The upper
// half comes from the table that the GraphicsGlyphs vector points to, which a program may supply.
std::array<std::uint8_t, 8> GraphicsGlyph(const Machine& machine, std::uint8_t code) {
  std::array<std::uint8_t, 8> glyph{};
  FarPtr source = rom::Font + static_cast<std::uint16_t>(code * 8);
  if (code >= 0x80) {
    const FarPtr table = machine.Vector(vector::GraphicsGlyphs);
    // With no table set, the upper codes are blank glyphs.
    if (table == FarPtr{}) return glyph;
    // The table starts at code 80h, so code 81h is found 8 bytes in.
    source = table + static_cast<std::uint16_t>((code - 0x80) * 8);
  }
  for (std::uint16_t line = 0; line < 8; ++line) glyph[line] = machine.AddressSpace().Byte(source + line);
  return glyph;
}

}  // namespace pc
