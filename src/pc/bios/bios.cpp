/*
 * Builds what a program finds after power-on: the ROM bytes, the BIOS data area and the interrupt
 * vectors. InstallBios fills memory first, then installs the services, and last sets the video
 * mode through INT 10h. The keyboard handler and the keyboard service share NextBufferOffset,
 * whose wrap rule depends on the year digits that WriteRom put in ROM.
 */
#include "pc/bios/bios.h"

#include "pc/bios/bios_data_area.h"
#include "pc/bios/keyboard_interrupt.h"
#include "pc/bios/keyboard_service.h"
#include "pc/bios/print_screen.h"
#include "pc/bios/rom.h"
#include "pc/bios/video_service.h"
#include "pc/devices/character_rom.h"
#include "pc/machine_events.h"
#include "pc/vectors.h"

namespace pc {

namespace {

void WriteRom(Machine& machine) {
  Memory& memory = machine.AddressSpace();
  const auto& date = machine.Settings().biosDate;
  for (std::uint16_t i = 0; i < 8 && i < date.size(); ++i)
    memory.SetByte(rom::BiosDate + i, static_cast<std::uint8_t>(date[i]));
  memory.SetByte(rom::ModelByte, static_cast<std::uint8_t>(machine.Settings().model));
  for (std::uint16_t i = 0; i < 128 * 8; ++i) memory.SetByte(rom::Font + i, CharacterRom[i]);
}

void InitialiseDataArea(Memory& memory) {
  memory.SetWord(bda::At(bda::EquipmentWord), 0x0021);  // 80x25 colour, one diskette
  memory.SetWord(bda::At(bda::MemorySizeKb), 640);
  // Head equal to tail means an empty buffer, so both start at the same offset.
  memory.SetWord(bda::At(bda::BufferHead), bda::StandardBuffer);
  memory.SetWord(bda::At(bda::BufferTail), bda::StandardBuffer);
  memory.SetWord(bda::At(bda::BufferStart), bda::StandardBuffer);
  memory.SetWord(bda::At(bda::BufferEnd), bda::StandardBufferEnd);
}

}  // namespace

void InstallBios(Machine& machine) {
  WriteRom(machine);
  InitialiseDataArea(machine.AddressSpace());

  machine.Bind(rom::ResetEntry, [](Registers&) { throw MachineReset{}; });
  machine.Bind(rom::ReturnEntry, [](Registers&) {});
  machine.Bind(rom::SystemServiceEntry, [](Registers&) {});
  machine.SetVector(vector::SystemService, rom::SystemServiceEntry);
  machine.SetVector(vector::CtrlBreak, rom::ReturnEntry);
  InstallVideoService(machine);
  InstallKeyboardService(machine);
  InstallKeyboardInterrupt(machine);
  InstallPrintScreen(machine);

  // AX=0003h asks for mode 3. This must follow InstallVideoService, which sets the vector used
  // here, and it fills the video fields that InitialiseDataArea leaves alone.
  Registers regs;
  regs.ax = 0x0003;
  machine.Interrupt(vector::VideoService, regs);
}

bool IsFirstBios(const Memory& memory) {
  return memory.Byte(rom::BiosYear) == '8' && memory.Byte(rom::BiosYear + 1) == '1';
}

std::uint16_t NextBufferOffset(const Memory& memory, std::uint16_t p) {
  // Key words are two bytes: after 003Ch comes 003Eh, the standard end, which wraps to 001Eh.
  auto next = static_cast<std::uint16_t>(p + 2);
  if (IsFirstBios(memory)) return next == bda::StandardBufferEnd ? bda::StandardBuffer : next;
  if (next == memory.Word(bda::At(bda::BufferEnd))) next = memory.Word(bda::At(bda::BufferStart));
  return next;
}

}  // namespace pc
