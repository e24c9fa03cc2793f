#include "station/display/web/web_display.h"

#include <emscripten.h>

#include <array>

#include "pc/bios/bios_data_area.h"
#include "pc/bios/video_service.h"
#include "pc/devices/cga.h"
#include "pc/machine_events.h"
#include "station/display/participant_field.h"
#include "station/display/web/web_keys.h"

namespace station {

namespace {

constexpr double FrameInterval = 16;  // milliseconds: about 60 frames a second
constexpr double WaitSlice = 500;     // a wait for a key looks at the page's restart this often

// The page's side, reached through the object it gave the module as `page`.
// clang-format off
EM_JS(void, PageShowFrame, (const std::uint8_t* rgba, int size), {
  Module.page.showFrame(HEAPU8.subarray(rgba, rgba + size));
});
EM_JS(void, PageShowCursor, (int column, int row, int red, int green, int blue), {
  Module.page.showCursor(column, row, red, green, blue);
});
EM_JS(void, PageShowLights, (int caps, int num, int scroll, int fastClock), {
  Module.page.showLights(caps !== 0, num !== 0, scroll !== 0, fastClock !== 0);
});
EM_JS(void, PageBeep, (), { Module.page.beep(); });
EM_JS(void, PageWaiting, (int waiting), { Module.page.waiting(waiting !== 0); });
EM_JS(int, PageStopRequested, (), { return Module.page.stopRequested() ? 1 : 0; });
// The next key event the page has seen: 1 down, 0 up, -1 none; its code and modifiers.
EM_JS(int, PageTakeKey, (char* code, int size, int* ctrlHeld, int* altHeld), {
  const key = Module.page.takeKey();
  if (!key) return -1;
  stringToUTF8(key.code, code, size);
  HEAP32[ctrlHeld >> 2] = key.ctrl ? 1 : 0;
  HEAP32[altHeld >> 2] = key.alt ? 1 : 0;
  return key.down ? 1 : 0;
});
// Waits until the page has a key or the time is up.
EM_ASYNC_JS(void, PageWaitForKey, (double milliseconds), {
  await Module.page.keyOrTimeout(milliseconds);
});
// A testing begun, stored (with its number and record) or ended unstored, with its line of the research log.
EM_JS(void, PageTesting, (const char* news, double testing, const std::uint8_t* record, int size, const char* line), {
  Module.page.testing(UTF8ToString(news), testing, HEAPU8.slice(record, record + size), UTF8ToString(line));
});
// The participant code's form, open with the reason the last code was refused ("" for none).
EM_JS(void, PageAskCode, (const char* problem), { Module.page.askCode(UTF8ToString(problem)); });
// The code submitted since the last look: 1 and the code, else 0.
EM_JS(int, PageTakeCode, (char* code, int size), {
  const given = Module.page.takeCode();
  if (given === null) return 0;
  stringToUTF8(given, code, size);
  return 1;
});
EM_ASYNC_JS(void, PageWaitForCode, (double milliseconds), {
  await Module.page.codeOrTimeout(milliseconds);
});
EM_JS(void, PageCodeTaken, (), { Module.page.codeTaken(); });
EM_JS(int, PageFilesChanged, (), { return Module.page.filesChanged() ? 1 : 0; });
// Writes the station directory to the browser's storage.
EM_ASYNC_JS(void, PageKeepFiles, (), {
  await Module.page.keepFiles();
});
// clang-format on

// The news by the names the page gives its events.
const char* NewsName(TestingNews::Kind kind) {
  switch (kind) {
    case TestingNews::Kind::Begun: return "begun";
    case TestingNews::Kind::Stored: return "stored";
    case TestingNews::Kind::Aborted: return "aborted";
  }
  return "";
}

}  // namespace

WebDisplay::WebDisplay() : next_(pc::Cga::Pixels * 4) {}

void WebDisplay::Present(const pc::Machine& machine) {
  if (!frame_.empty() && emscripten_get_now() - lastPresent_ < FrameInterval) return;
  Show(machine);
}

void WebDisplay::Show(const pc::Machine& machine) {
  lastPresent_ = emscripten_get_now();
  if (machine.Board().BeepCount() != beepsHeard_) {
    beepsHeard_ = machine.Board().BeepCount();
    PageBeep();
  }
  ShowLights(machine);
  ShowCursor(machine);
  machine.Video().RenderRgba(machine.AddressSpace(),
                             std::span<std::uint8_t, pc::Cga::Pixels * 4>(next_.data(), next_.size()));
  if (next_ == frame_) return;
  frame_ = next_;
  PageShowFrame(frame_.data(), static_cast<int>(frame_.size()));
}

// The text cursor is the page's, over the canvas, so that the canvas holds the
// PC's picture exactly as a screenshot has it.
void WebDisplay::ShowCursor(const pc::Machine& machine) {
  const std::uint16_t cursor = machine.AddressSpace().Word(pc::bda::At(pc::bda::CursorPositions));
  const int column = cursor & 0xFF, row = cursor >> 8U;
  const bool shown = !machine.Video().ShowsGraphics() && column < pc::TextColumns && row < pc::TextRows;
  const int cell = row * pc::TextColumns + column;
  const std::uint8_t attribute =
      shown ? machine.AddressSpace().Byte({pc::Cga::VideoSegment, static_cast<std::uint16_t>(cell * 2 + 1)}) : 0;
  const int state = shown ? cell * 16 + (attribute & 0x0F) : -1;
  if (state == cursor_) return;
  cursor_ = state;
  if (!shown) {
    PageShowCursor(-1, -1, 0, 0, 0);
    return;
  }
  const auto& rgb = pc::Cga::Palette[attribute & 0x0FU];
  PageShowCursor(column, row, rgb[0], rgb[1], rgb[2]);
}

void WebDisplay::ShowLights(const pc::Machine& machine) {
  const std::uint8_t toggles = machine.AddressSpace().Byte(pc::bda::At(pc::bda::ShiftFlags));
  const bool fastClock = machine.Board().FastClockSelected();
  const int lights = (toggles & (pc::bda::shift::CapsLock | pc::bda::shift::NumLock | pc::bda::shift::ScrollLock)) |
                     (fastClock ? 1 : 0);
  if (lights == lights_) return;
  lights_ = lights;
  PageShowLights(toggles & pc::bda::shift::CapsLock, toggles & pc::bda::shift::NumLock,
                 toggles & pc::bda::shift::ScrollLock, fastClock ? 1 : 0);
}

void WebDisplay::KeepFiles() {
  if (PageFilesChanged() != 0) PageKeepFiles();
}

bool WebDisplay::TypeWaitingKeys(pc::Machine& machine) {
  if (PageStopRequested() != 0) throw pc::PowerOff{};
  KeepFiles();
  bool typed = false;
  std::array<char, 32> code{};
  int ctrlHeld = 0, altHeld = 0;
  for (int down; (down = PageTakeKey(code.data(), static_cast<int>(code.size()), &ctrlHeld, &altHeld)) >= 0;)
    for (std::uint8_t b : BrowserKeyBytes(code.data(), down == 1, ctrlHeld != 0, altHeld != 0)) {
      machine.Type(b);
      typed = true;
    }
  return typed;
}

// The page hears of the wait only once the files are stored: a tab closed at the
// screen the program waits on loses nothing.
void WebDisplay::WaitForInput(pc::Machine& machine) {
  Show(machine);
  KeepFiles();
  PageWaiting(1);
  while (!TypeWaitingKeys(machine)) {
    PageWaitForKey(WaitSlice);
    Present(machine);
  }
  lastYield_ = emscripten_get_now();
  PageWaiting(0);
}

std::optional<std::string> WebDisplay::AskParticipantCode(const pc::Machine& machine, const CodeCheck& check) {
  Show(machine);
  KeepFiles();
  PageAskCode("");
  std::array<char, 512> given{};  // the form takes 100 characters
  for (;;) {
    if (PageStopRequested() != 0) {
      PageCodeTaken();
      throw pc::PowerOff{};
    }
    if (PageTakeCode(given.data(), static_cast<int>(given.size())) != 0) {
      ParticipantField field;
      field.Type(given.data());
      if (auto code = field.Accept(check)) {
        PageCodeTaken();
        return code;
      }
      PageAskCode(field.Problem().c_str());
    }
    PageWaitForCode(WaitSlice);
  }
}

// A program that only looks at the keyboard still lets the page run, a frame at a time.
void WebDisplay::PollInput(pc::Machine& machine) {
  if (emscripten_get_now() - lastYield_ >= FrameInterval) {
    emscripten_sleep(0);
    lastYield_ = emscripten_get_now();
  }
  TypeWaitingKeys(machine);
}

void WebDisplay::TellTesting(const TestingNews& news, std::span<const std::uint8_t> record) {
  PageTesting(NewsName(news.kind), static_cast<double>(news.testing), record.data(), static_cast<int>(record.size()),
              news.logLine.c_str());
}

}  // namespace station
