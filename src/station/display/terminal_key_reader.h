#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace station {

// The PC's make and break codes for what a terminal sends, fed the bytes as they
// arrive and the time they arrive at. The bytes of one sequence come together, so
// an escape that nothing follows for EscapeSilence is the Esc key itself, and an
// escape followed at once by a key is Alt with that key.
class TerminalKeyReader {
 public:
  using Milliseconds = std::chrono::milliseconds;
  static constexpr Milliseconds EscapeSilence{50};

  // kittyKeys: the terminal reports presses and releases in the kitty keyboard protocol.
  explicit TerminalKeyReader(bool kittyKeys) : kittyKeys_(kittyKeys) {}

  // The codes of every key complete now that these bytes (none: only time passed)
  // have arrived at that time.
  std::vector<std::uint8_t> Read(std::string_view bytes, Milliseconds now);
  // How long after now the bytes held back stand for themselves; nothing when none are held.
  std::optional<Milliseconds> Silence(Milliseconds now) const;

 private:
  bool kittyKeys_;
  std::string held_;
  Milliseconds lastArrival_{};
};

}  // namespace station
