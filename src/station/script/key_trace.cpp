#include "station/script/key_trace.h"

#include <cstdio>

namespace station {

void KeyTrace::Attach(pc::Machine& machine) {
  machine.OnKeyWordStored([this](std::uint16_t word) { Write(word); });
}

void KeyTrace::Write(std::uint16_t word) {
  char line[8];
  std::snprintf(line, sizeof line, "%02X %02X\n", word & 0xFFU, word >> 8U);
  out_ << line << std::flush;
}

}  // namespace station
