#include "cyrkbd/driver_program.h"

#include "cyrkbd/glyph_table.h"
#include "pc/bios/bios_data_area.h"
#include "pc/bios/keyboard_service.h"
#include "pc/bios/rom.h"
#include "pc/devices/scan_codes.h"
#include "pc/dos/dos_functions.h"
#include "pc/machine_model.h"
#include "pc/vectors.h"

namespace cyrkbd {

namespace {

constexpr auto AtClass = static_cast<std::uint8_t>(pc::Model::At);
constexpr auto PcJr = static_cast<std::uint8_t>(pc::Model::PcJr);
// A PCjr is served as XT class when its typematic service answers the query with
// 80h; otherwise the driver makes the second call and refuses.
constexpr std::uint16_t PcJrQuery = pc::FunctionAx(pc::keyboard_function::Typematic, 0x80);
constexpr std::uint16_t PcJrRefusalCall = pc::FunctionAx(pc::keyboard_function::Typematic, 0x04);
constexpr std::uint8_t PcJrAccepted = 0x80;
// On the AT the Cyrillic tables differ at the three scan codes from Grave to Backslash.
constexpr std::uint8_t FirstAtAdjusted = pc::scan::Grave;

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
    machine.AddressSpace().SetByte({segment, static_cast<std::uint16_t>(BannerOffset + i)},
                                   static_cast<std::uint8_t>(Banner[i]));
  for (std::uint16_t i = 0; i < GlyphTable.size(); ++i)
    machine.AddressSpace().SetByte({segment, static_cast<std::uint16_t>(GlyphTableOffset + i)}, GlyphTable[i]);
}

void DriverProgram::InstallDriver(pc::Machine& machine, std::uint16_t segment) {
  // The machine: an AT is marked for the handler; a PCjr that does not answer as
  // expected is refused, the program ending before it changes anything.
  machineModel_ = machine.ReadByte(pc::rom::ModelByte);
  if (machineModel_ == AtClass) {
    const pc::FarPtr status = pc::bda::At(pc::bda::KeyboardStatus);
    machine.WriteByte(status, static_cast<std::uint8_t>(machine.ReadByte(status) | pc::bda::keyboard_status::AtMarker));
  } else if (machineModel_ == PcJr) {
    if (Call(machine, pc::vector::KeyboardService, PcJrQuery).al() != PcJrAccepted) {
      Call(machine, pc::vector::KeyboardService, PcJrRefusalCall);
      Call(machine, pc::vector::ProgramEnd, 0);
    }
  }

  // The layouts: Latin first; on an AT, the Cyrillic tables take its keys.
  handler_.emplace(machine);
  handler_->SetLayout(LayoutMode::Latin);
  if (machineModel_ == AtClass) {
    for (int i = 0; i < 3; ++i) {
      handler_->CyrillicLowerTable()[FirstAtAdjusted + i] = AtAdjustLower[static_cast<std::size_t>(i)];
      handler_->CyrillicUpperTable()[FirstAtAdjusted + i] = AtAdjustUpper[static_cast<std::size_t>(i)];
    }
  }

  // The keyboard interrupt and the graphics glyphs point into the driver, both set
  // with interrupts disabled.
  namespace dos = pc::dos_function;
  const pc::FarPtr keyboardInterrupt{segment, KeyboardInterruptOffset};
  machine.Bind(keyboardInterrupt, [this](pc::Registers&) { handler_->KeyboardInterrupt(); });
  machine.Cli();
  Call(machine, pc::vector::DosService, pc::FunctionAx(dos::SetVector, pc::vector::KeyboardInterrupt),
       keyboardInterrupt);
  Call(machine, pc::vector::DosService, pc::FunctionAx(dos::SetVector, pc::vector::GraphicsGlyphs),
       {segment, GlyphTableOffset});
  machine.Sti();

  // The banner, and the driver stays resident.
  Call(machine, pc::vector::DosService, pc::FunctionAx(dos::PrintString), {segment, BannerOffset});
  pc::Registers regs;
  regs.ax = pc::FunctionAx(dos::KeepResident);
  regs.dx = ResidentParagraphs;
  machine.Interrupt(pc::vector::DosService, regs);
}

}  // namespace cyrkbd
