// The key-script parser: any text either parses or is refused with a line number.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "station/script/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    station::ParseKeyScript({reinterpret_cast<const char*>(data), size});
  } catch (const station::KeyScriptError& error) {
    if (error.Line() < 1) __builtin_trap();
  }
  return 0;
}
