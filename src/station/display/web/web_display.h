#pragma once

#include <cstdint>
#include <vector>

#include "station/display/display.h"

namespace station {

// The PC in a browser page: the picture on the page's canvas, the text cursor and
// the lights beside it, the beep through Web Audio, the keys the page has seen.
// While the program waits for a key the page's own events run; a file the program
// wrote is in the browser's storage before the next key is typed. The page's
// restart ends the run as a closed window would.
class WebDisplay final : public Display {
 public:
  WebDisplay();

  void Present(const pc::Machine& machine) override;
  void WaitForInput(pc::Machine& machine) override;
  void PollInput(pc::Machine& machine) override;
  void TellTesting(const TestingNews& news, std::span<const std::uint8_t> record) override;
  // The page's own form over the canvas, the page's other events running meanwhile.
  std::optional<std::string> AskParticipantCode(const pc::Machine& machine, const CodeCheck& check) override;

 private:
  void Show(const pc::Machine& machine);
  void ShowCursor(const pc::Machine& machine);
  void ShowLights(const pc::Machine& machine);
  // Stores the station directory in the browser if anything in it changed.
  void KeepFiles();
  // True when it typed something.
  bool TypeWaitingKeys(pc::Machine& machine);

  std::vector<std::uint8_t> frame_;
  std::vector<std::uint8_t> next_;
  double lastPresent_ = 0;
  double lastYield_ = 0;
  std::uint32_t beepsHeard_ = 0;
  int lights_ = -1;
  int cursor_ = -1;
};

}  // namespace station
