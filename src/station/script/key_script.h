#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace station {

// One step of a key script: bytes typed at the program's next wait for a key,
// bytes typed ahead at its next look at the keyboard (a bracketed group), a
// screenshot taken at its next wait, or the participant code of the next testing
// begun, given at its next wait.
struct ScriptItem {
  enum class Kind { Keys, Group, Screen, Participant };
  Kind kind = Kind::Keys;
  std::vector<std::uint8_t> bytes;
  std::string text;  // the screenshot's file, or the participant code
  int line = 0;
};

class KeyScriptError : public std::runtime_error {
 public:
  KeyScriptError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// Screenshot files end in .txt, .png or .pbm.
bool IsScreenshotName(std::string_view file);

std::vector<ScriptItem> ParseKeyScript(std::string_view text);

}  // namespace station
