/*
 * Writes each stored key word low byte first: 0x1E61 becomes "61 1E".
 */
#include "station/script/key_trace.h"

#include <cstdio>

namespace station {

void KeyTrace::OnKeyWordStored(std::uint16_t word) {
  char line[8];
  std::snprintf(line, sizeof line, "%02X %02X\n", word & 0xFFU, word >> 8U);
  out_ << line << std::flush;
}

}  // namespace station
