// The portrait records and their drawing: a whole testing over any Vizora.PIC.
#include <cstddef>
#include <cstdint>

#include "station_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::StationRun run;
  run.WholeTestingOver("Vizora.PIC", data, size);
  return 0;
}
