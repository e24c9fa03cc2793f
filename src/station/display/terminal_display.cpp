#include "station/display/terminal_display.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "pc/bios_data_area.h"
#include "pc/cga.h"
#include "station/display/terminal_graphics.h"
#include "station/display/terminal_keys.h"

namespace station {

namespace {

constexpr const char* EnterScreen = "\x1B[?1049h\x1B[2J";
constexpr const char* LeaveScreen = "\x1B[0m\x1B[?25h\x1B[?1049l";

// The terminal's settings before raw mode, for every way out, signals included.
struct SavedTerminal {
  termios settings{};
  bool active = false;
  bool kittyKeys = false;  // the kitty keyboard protocol was switched on
};

// Asks whether the terminal speaks the kitty keyboard protocol; the device
// attributes query after it is answered by every terminal, so the wait ends.
bool AsksForKittyKeys() {
  const std::string query = "\x1B[?u\x1B[c";
  if (::write(STDOUT_FILENO, query.data(), query.size()) != static_cast<ssize_t>(query.size())) return false;
  std::string answer;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  while (answer.find('c') == std::string::npos && ::poll(&input, 1, 200) > 0) {
    char buffer[64];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  const auto at = answer.find("\x1B[?");
  return at != std::string::npos && answer.find('u', at) != std::string::npos &&
         answer.find('u', at) < answer.find('c', at);
}
SavedTerminal& Saved() {
  static SavedTerminal saved;
  return saved;
}

void OnSignal(int signal) {
  RestoreTerminal();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void RestoreTerminal() {
  SavedTerminal& saved = Saved();
  if (!saved.active) return;
  saved.active = false;
  if (saved.kittyKeys) {
    const ssize_t ignored = ::write(STDOUT_FILENO, "\x1B[<u", 4);
    static_cast<void>(ignored);
  }
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved.settings);
  const ssize_t ignored = ::write(STDOUT_FILENO, LeaveScreen, std::strlen(LeaveScreen));
  static_cast<void>(ignored);
}

std::unique_ptr<TerminalDisplay> TerminalDisplay::Open(std::string& problem) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    problem = "standard input and output are not a terminal";
    return nullptr;
  }
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col != 0 && (size.ws_col < 80 || size.ws_row < 25)) {
    problem = "the terminal has " + std::to_string(size.ws_col) + " columns and " + std::to_string(size.ws_row) +
              " rows; the PC's screen needs 80 by 25";
    return nullptr;
  }
  SavedTerminal& saved = Saved();
  tcgetattr(STDIN_FILENO, &saved.settings);
  termios raw = saved.settings;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  saved.active = true;
  std::atexit(RestoreTerminal);
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) std::signal(signal, OnSignal);
  auto display = std::unique_ptr<TerminalDisplay>(new TerminalDisplay());
  if (AsksForKittyKeys()) {
    saved.kittyKeys = true;
    display->kittyKeys_ = true;
    display->Write("\x1B[>11u");  // every key as an escape code, releases included
  }
  display->Write(EnterScreen);
  return display;
}

TerminalDisplay::~TerminalDisplay() { RestoreTerminal(); }

void TerminalDisplay::Write(const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void TerminalDisplay::Present(const pc::Machine& machine) {
  if (machine.Video().ShowsGraphics()) {
    DrawGraphics(machine);
    return;
  }
  if (graphicsShown_) {
    Write("\x1B[2J");
    text_.Forget();
    graphicsShown_ = false;
  }
  const std::uint16_t cursor = machine.AddressSpace().Word(pc::bda::At(pc::bda::CursorPositions));
  Write(text_.Update(machine.AddressSpace(), cursor & 0xFF, cursor >> 8U));
}

void TerminalDisplay::DrawGraphics(const pc::Machine& machine) {
  std::vector<std::uint8_t> rgba(pc::Cga::Pixels * 4);
  const std::span<std::uint8_t, pc::Cga::Pixels * 4> picture(rgba.data(), rgba.size());
  machine.Video().RenderRgba(machine.AddressSpace(), picture);
  if (graphicsShown_ && rgba == lastPicture_) return;
  lastPicture_ = rgba;
  if (!graphicsShown_) Write("\x1B[2J");
  graphicsShown_ = true;
  text_.Forget();
  Write(GraphicsPicture(picture));
}

bool TerminalDisplay::ReadKeys(pc::Machine& machine, int timeoutMilliseconds) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, timeoutMilliseconds) > 0) {
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) pending_.append(buffer, static_cast<std::size_t>(n));
  }
  bool typed = false;
  while (!pending_.empty()) {
    // An escape alone is the Esc key once nothing follows it quickly.
    const bool moreMayFollow = kittyKeys_ || (pending_.size() == 1 && pending_[0] == '\x1B' && timeoutMilliseconds != 0);
    const auto key = kittyKeys_ ? ParseKittyKey(pending_, moreMayFollow) : ParseTerminalKey(pending_, moreMayFollow);
    if (!key) break;
    for (std::uint8_t b : key->bytes) machine.Type(b);
    typed = typed || !key->bytes.empty();
    pending_.erase(0, key->length);
  }
  return typed;
}

void TerminalDisplay::WaitForInput(pc::Machine& machine) {
  while (!ReadKeys(machine, 50)) {
    if (pending_ == "\x1B" && !ReadKeys(machine, 0)) {
      // nothing came after the escape: it was the Esc key
      const auto key = ParseTerminalKey(pending_, false);
      for (std::uint8_t b : key->bytes) machine.Type(b);
      pending_.clear();
      return;
    }
    Present(machine);
  }
}

void TerminalDisplay::PollInput(pc::Machine& machine) { ReadKeys(machine, 0); }

}  // namespace station
