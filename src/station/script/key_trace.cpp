#include "station/script/key_trace.h"

#include <cstdio>

#include "pc/bios.h"
#include "pc/bios_data_area.h"

namespace station {

void KeyTrace::Attach(pc::Machine& machine) {
  lastTail_ = machine.AddressSpace().Word(pc::bda::At(pc::bda::BufferTail));
  machine.OnHardwareInterruptDone([this, &machine] { Check(machine); });
}

// A run of the handler stores at most one key word, at the offset just before
// the new tail (Break empties the buffer first, then stores its word).
void KeyTrace::Check(const pc::Machine& machine) {
  const pc::Memory& memory = machine.AddressSpace();
  const std::uint16_t tail = memory.Word(pc::bda::At(pc::bda::BufferTail));
  if (tail == lastTail_) return;
  lastTail_ = tail;
  const bool fixedBuffer = pc::IsFirstBios(memory);
  const std::uint16_t start = fixedBuffer ? pc::bda::StandardBuffer : memory.Word(pc::bda::At(pc::bda::BufferStart));
  const std::uint16_t end = fixedBuffer ? pc::bda::StandardBufferEnd : memory.Word(pc::bda::At(pc::bda::BufferEnd));
  const auto stored = static_cast<std::uint16_t>((tail == start ? end : tail) - 2);
  const std::uint16_t word = memory.Word(pc::bda::At(stored));
  char line[8];
  std::snprintf(line, sizeof line, "%02X %02X\n", word & 0xFFU, word >> 8U);
  out_ << line << std::flush;
}

}  // namespace station
