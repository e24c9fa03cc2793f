// The archive lookup: a stored testing recalled by any typed number from any
// VIZORA.DAT. The first byte says how many of the next bytes are the number's
// characters (digits and a minus sign); the rest is the archive.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "station_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::StationRun run;
  if (size == 0) return 0;
  const std::size_t typed = std::min<std::size_t>(data[0] % 16, size - 1);
  std::string number;
  for (std::size_t i = 1; i <= typed; ++i) number += "0123456789-"[data[i] % 11];
  run.Write("VIZORA.DAT", {reinterpret_cast<const char*>(data) + 1 + typed, size - 1 - typed});
  run.Vizora("l \"" + number + "\" Enter Enter Space n");
  return 0;
}
