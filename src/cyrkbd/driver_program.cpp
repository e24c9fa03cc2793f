#include "cyrkbd/driver_program.h"

#include "cyrkbd/glyph_table.h"
#include "pc/bios_data_area.h"
#include "pc/rom.h"

namespace cyrkbd {

namespace {

constexpr std::uint8_t AtClass = 0xFC, PcJr = 0xFD;
constexpr std::uint8_t AtMarker = 0x08;

pc::Registers Call(pc::Machine& machine, std::uint8_t vector, std::uint16_t ax, pc::FarPtr address = {}) {
  pc::Registers regs;
  regs.ax = ax;
  regs.ds = address.segment;
  regs.dx = address.offset;
  machine.Interrupt(vector, regs);
  return regs;
}

}  // namespace

void DriverProgram::Main(pc::Machine& machine, std::uint16_t pspSegment) {
  const auto segment = static_cast<std::uint16_t>(pspSegment + 0x10);
  LoadImage(machine, segment);
  InstallDriver(machine, segment);
}

// The banner and the glyph table are part of the driver's image in memory.
void DriverProgram::LoadImage(pc::Machine& machine, std::uint16_t segment) {
  for (std::uint16_t i = 0; i < Banner.size(); ++i)
    machine.AddressSpace().SetByte({segment, static_cast<std::uint16_t>(BannerOffset + i)}, static_cast<std::uint8_t>(Banner[i]));
  for (std::uint16_t i = 0; i < GlyphTable.size(); ++i)
    machine.AddressSpace().SetByte({segment, static_cast<std::uint16_t>(GlyphTableOffset + i)}, GlyphTable[i]);
}

void DriverProgram::InstallDriver(pc::Machine& machine, std::uint16_t segment) {
  // Steps 1 to 4: the machine.
  machineModel_ = machine.ReadByte(pc::rom::ModelByte);
  if (machineModel_ == AtClass) {
    const pc::FarPtr status = pc::bda::At(pc::bda::KeyboardStatus);
    machine.WriteByte(status, static_cast<std::uint8_t>(machine.ReadByte(status) | AtMarker));
  } else if (machineModel_ == PcJr) {
    if (Call(machine, 0x16, 0x0580).al() != 0x80) {
      Call(machine, 0x16, 0x0504);
      Call(machine, 0x20, 0);
    }
  }

  // Steps 5 and 6: the layouts.
  handler_.emplace(machine);
  handler_->SetLayout(LayoutMode::Latin);
  if (machineModel_ == AtClass) {
    for (int i = 0; i < 3; ++i) {
      handler_->CyrillicLowerTable()[0x29 + i] = AtAdjustLower[static_cast<std::size_t>(i)];
      handler_->CyrillicUpperTable()[0x29 + i] = AtAdjustUpper[static_cast<std::size_t>(i)];
    }
  }

  // Step 7: the vectors, with interrupts disabled.
  const pc::FarPtr keyboardInterrupt{segment, KeyboardInterruptOffset};
  machine.Bind(keyboardInterrupt, [this](pc::Registers&) { handler_->KeyboardInterrupt(); });
  machine.Cli();
  Call(machine, 0x21, 0x2509, keyboardInterrupt);
  Call(machine, 0x21, 0x251F, {segment, GlyphTableOffset});
  machine.Sti();

  // Steps 8 and 9: the banner, and staying resident.
  Call(machine, 0x21, 0x0900, {segment, BannerOffset});
  pc::Registers regs;
  regs.ax = 0x3100;
  regs.dx = ResidentParagraphs;
  machine.Interrupt(0x21, regs);
}

}  // namespace cyrkbd
