// The text resource reader and the report: a whole testing over any Vizora.txt.
#include <cstddef>
#include <cstdint>

#include "station_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::StationRun run;
  run.WholeTestingOver("Vizora.txt", data, size);
  return 0;
}
