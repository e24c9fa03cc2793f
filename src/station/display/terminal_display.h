#pragma once

#include <termios.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "station/display/display.h"
#include "station/display/participant_field.h"
#include "station/display/terminal_graphics.h"
#include "station/display/terminal_key_reader.h"
#include "station/display/terminal_layout.h"
#include "station/display/terminal_screen.h"

namespace station {

// The PC in the terminal: the text mode as text, the graphics mode as a picture
// (terminal_graphics.h), both fitted to the terminal's size; the keys from the
// terminal's sequences. The terminal is put back as it was on every way out, and
// the PC's last text screen stays on the normal screen after the program.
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
  void ShowEnd(const pc::Machine& machine, const RunEnd& end) override;
  // The field on the terminal's last row, over the picture where it reaches there.
  std::optional<std::string> AskParticipantCode(const pc::Machine& machine, const CodeCheck& check) override;

 private:
  TerminalDisplay() = default;
  // Reads what the terminal sent within the timeout; types the keys; true when any.
  bool ReadKeys(pc::Machine& machine, int timeoutMilliseconds);
  // Follows the terminal's size: a new size clears and redraws, and below 80x25
  // one line asks for more. True while the PC's screen fits.
  bool FitToTerminal();
  void DrawGraphics(const pc::Machine& machine);
  void DrawField(const ParticipantField& field);
  void Write(const std::string& text);

  TerminalTextScreen text_;
  TerminalKeyReader keys_{false};
  std::string typedAhead_;  // what the user typed while the terminal answered its questions
  TerminalPixels pixels_ = TerminalPixels::Symbols;
  TerminalSize size_;
  ScreenLayout layout_;
  std::optional<std::array<std::uint8_t, pc::Cga::Pixels>> lastPicture_;
  bool graphicsShown_ = false;
};

// Puts the terminal back: raw mode off, the main screen, the cursor shown.
void RestoreTerminal();

}  // namespace station
