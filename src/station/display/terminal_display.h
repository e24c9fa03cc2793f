#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <vector>

#include "station/display/display.h"
#include "station/display/terminal_screen.h"

namespace station {

// The PC in the terminal: the text mode as text, the graphics mode as a picture
// (terminal_graphics.h), the keys from the terminal's sequences. The terminal is
// put back as it was on every way out.
class TerminalDisplay final : public Display {
 public:
  // Nothing, with the reason, where standard input and output are no terminal of 80x25 or more.
  static std::unique_ptr<TerminalDisplay> Open(std::string& problem);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  void Present(const pc::Machine& machine) override;
  void WaitForInput(pc::Machine& machine) override;
  void PollInput(pc::Machine& machine) override;

 private:
  TerminalDisplay() = default;
  // Reads what the terminal sent within the timeout; types the keys; true when any.
  bool ReadKeys(pc::Machine& machine, int timeoutMilliseconds);
  void DrawGraphics(const pc::Machine& machine);
  void Write(const std::string& text);

  TerminalTextScreen text_;
  std::string pending_;
  std::vector<std::uint8_t> lastPicture_;
  bool graphicsShown_ = false;
  bool kittyKeys_ = false;
};

// Puts the terminal back: raw mode off, the main screen, the cursor shown.
void RestoreTerminal();

}  // namespace station
