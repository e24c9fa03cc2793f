#include "results/participant_code.h"

#include <array>
#include <cstddef>

namespace results {

namespace {

// The C0 controls and DEL as bytes, the C1 controls (U+0080 to U+009F) as their UTF-8: C2 80 to C2 9F.
bool HasControl(std::string_view code) {
  for (std::size_t i = 0; i < code.size(); ++i) {
    const auto byte = static_cast<unsigned char>(code[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < code.size() && (static_cast<unsigned char>(code[i + 1]) & 0xE0U) == 0x80) return true;
  }
  return false;
}

// The marks, embeddings, overrides and isolates that turn the direction of the text after them.
constexpr std::array<std::string_view, 12> DirectionControls = {
    "\u061C", "\u200E", "\u200F", "\u202A", "\u202B", "\u202C",
    "\u202D", "\u202E", "\u2066", "\u2067", "\u2068", "\u2069",
};

}  // namespace

std::string ParticipantCodeProblem(std::string_view code) {
  if (HasControl(code)) return "a participant code of printable characters is expected";
  for (std::string_view control : DirectionControls)
    if (code.find(control) != std::string_view::npos)
      return "a participant code without controls of the writing direction is expected";
  return "";
}

}  // namespace results
