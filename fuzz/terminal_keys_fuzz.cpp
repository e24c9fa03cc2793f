// The terminal's key parser, over any bytes a terminal could send: every key it
// reads uses up at least one character and no more than it was given, a key read
// while more may follow is the key read at the input's end, and the terminal's
// keys (which come without releases) give each make code its break code.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pc/devices/scan_codes.h"
#include "station/display/terminal_keys.h"

namespace {

using Parser = std::optional<station::TerminalKey> (*)(std::string_view, bool);

void ReadAll(std::string_view input, Parser parse, bool pairsMakesWithBreaks) {
  while (!input.empty()) {
    const auto key = parse(input, false);
    if (!key || key->length < 1 || key->length > input.size()) __builtin_trap();
    if (const auto early = parse(input, true); early && (early->length != key->length || early->bytes != key->bytes))
      __builtin_trap();
    if (pairsMakesWithBreaks) {
      std::array<int, 128> held{};
      for (const std::uint8_t code : key->bytes) held[pc::scan::MakeOf(code)] += pc::scan::IsRelease(code) ? -1 : 1;
      for (const int count : held)
        if (count != 0) __builtin_trap();
    }
    input.remove_prefix(key->length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  ReadAll(input, station::ParseTerminalKey, true);
  ReadAll(input, station::ParseKittyKey, false);
  return 0;
}
