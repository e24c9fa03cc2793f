#include "station/display/terminal_display.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "pc/bios/bios_data_area.h"
#include "pc/bios/video_service.h"
#include "pc/devices/cga.h"
#include "station/display/control_sequence.h"
#include "station/display/end_screen.h"
#include "station/display/terminal_graphics.h"
#include "station/display/utf8.h"
#include "station/stop_signals.h"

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
TerminalAnswers AskForKittyKeys() {
  const std::string query = "\x1B[?u\x1B[c";
  if (::write(STDOUT_FILENO, query.data(), query.size()) != static_cast<ssize_t>(query.size())) return {};
  std::string received;
  TerminalAnswers answers;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  while (!answers.attributes && ::poll(&input, 1, 200) > 0) {
    char buffer[64];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
    answers = PickTerminalAnswers(received);
  }
  return answers;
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

TerminalKeyReader::Milliseconds Now() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<TerminalKeyReader::Milliseconds>(sinceStart);
}

TerminalSize CurrentSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return {pc::TextColumns, pc::TextRows};
  return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

// One line in the middle of a terminal too small for the PC's screen.
std::string TooSmallNotice(const TerminalSize& size) {
  const std::string notice = "Please make the terminal at least 80 x 25";
  const std::string shown = notice.substr(0, static_cast<std::size_t>(std::max(0, size.columns)));
  const int column = std::max(0, (size.columns - static_cast<int>(shown.size())) / 2);
  return "\x1B[" + std::to_string(size.rows / 2 + 1) + ";" + std::to_string(column + 1) + "H" + shown;
}

GlyphSet GlyphsInForce(const pc::Machine& machine) {
  GlyphSet glyphs;
  for (std::size_t code = 0; code < glyphs.size(); ++code)
    glyphs[code] = pc::GraphicsGlyph(machine, static_cast<std::uint8_t>(code));
  return glyphs;
}

// The picture as colour numbers, row by row.
std::array<std::uint8_t, pc::Cga::Pixels> Picture(const pc::Machine& machine) {
  std::array<std::uint8_t, pc::Cga::Pixels> picture;
  machine.Video().Render(machine.AddressSpace(), picture);
  return picture;
}

// The bytes of the escape sequence at the start: a CSI or SS3 sequence to its
// final byte, else the Esc and the key after it.
std::size_t EscapeLength(std::string_view bytes) {
  if (bytes.size() < 2) return bytes.size();
  if (bytes[1] == 'O') return std::min<std::size_t>(3, bytes.size());
  if (bytes[1] != '[') return 2;
  std::size_t end = 2;
  while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
  return std::min(end + 1, bytes.size());
}

// Types the terminal's bytes into the field up to an Enter (true), which gives
// the code; what follows it is dropped, as no key reaches the PC meanwhile.
// Backspace erases, Ctrl-C stops the run as it would at a shell, and the keys
// that send escape sequences or other controls pass.
bool TypeIntoField(ParticipantField& field, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\r' || byte == '\n') return true;
    if (byte == 0x7F || byte == 0x08) field.EraseLast();
    else if (byte == 0x03) std::raise(SIGINT);
    else if (byte == 0x1B) i += EscapeLength(bytes.substr(i)) - 1;
    else if (byte >= 0x20) field.Type(bytes.substr(i, 1));
  }
  return false;
}

// Moves the cursor to the start of the terminal's last row.
std::string LastRow(const TerminalSize& size) { return "\x1B[" + std::to_string(std::max(1, size.rows)) + ";1H"; }

// The characters of the UTF-8 text, each whole.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at + 1;
    while (end < text.size() && ContinuesACharacter(text[end])) ++end;
    characters.push_back(text.substr(at, end - at));
    at = end;
  }
  return characters;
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
  // While the PC runs, the station takes SIGINT, SIGTERM and SIGHUP over and ends the run, which puts the
  // terminal back on its way out.
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) std::signal(signal, OnSignal);
  auto display = std::unique_ptr<TerminalDisplay>(new TerminalDisplay());
  display->pixels_ = DetectTerminalPixels();
  const TerminalAnswers answers = AskForKittyKeys();
  display->typedAhead_ = answers.typed;
  if (answers.kittyFlags) {
    saved.kittyKeys = true;
    display->keys_ = TerminalKeyReader(true);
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
  if (!FitToTerminal()) return;
  if (machine.Video().ShowsGraphics()) {
    DrawGraphics(machine);
    return;
  }
  if (graphicsShown_) {
    Write("\x1B[2J\x1B[?25h");
    text_.Forget();
    graphicsShown_ = false;
  }
  const std::uint16_t cursor = machine.AddressSpace().Word(pc::bda::At(pc::bda::CursorPositions));
  Write(text_.Update(machine.AddressSpace(), cursor & 0xFF, cursor >> 8U));
}

bool TerminalDisplay::FitToTerminal() {
  const TerminalSize size = CurrentSize();
  if (size == size_) return layout_.fits;
  size_ = size;
  layout_ = LayOutScreen(size, pixels_ != TerminalPixels::Symbols);
  Write("\x1B[0m\x1B[2J");
  text_.PlaceAt(layout_.text.column, layout_.text.row);
  lastPicture_.reset();
  if (!layout_.fits) Write("\x1B[?25l" + TooSmallNotice(size));
  else if (!graphicsShown_) Write("\x1B[?25h");
  return layout_.fits;
}

void TerminalDisplay::DrawGraphics(const pc::Machine& machine) {
  const auto picture = Picture(machine);
  if (graphicsShown_ && lastPicture_ && picture == *lastPicture_) return;
  lastPicture_ = picture;
  if (!graphicsShown_) Write("\x1B[2J\x1B[?25l");
  graphicsShown_ = true;
  text_.Forget();
  Write(GraphicsPicture(picture, GlyphsInForce(machine), layout_, pixels_));
}

bool TerminalDisplay::ReadKeys(pc::Machine& machine, int timeoutMilliseconds) {
  int timeout = timeoutMilliseconds;
  if (const auto silence = keys_.Silence(Now())) timeout = std::min(timeout, static_cast<int>(silence->count()));
  std::string bytes = std::exchange(typedAhead_, {});
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, bytes.empty() ? timeout : 0) > 0) {
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
  }
  const std::vector<std::uint8_t> codes = keys_.Read(bytes, Now());
  for (std::uint8_t code : codes) machine.Type(code);
  return !codes.empty();
}

void TerminalDisplay::WaitForInput(pc::Machine& machine) {
  while (!ReadKeys(machine, 50) && StopSignal() == 0) Present(machine);
}

void TerminalDisplay::PollInput(pc::Machine& machine) { ReadKeys(machine, 0); }

void TerminalDisplay::DrawField(const ParticipantField& field) {
  // Light on blue, in colours of the palette's own; a line longer than the row keeps its end, where the code is typed.
  std::string line(1, ' ');
  line += field.Question();
  line += field.Code();
  const std::vector<std::string_view> characters = Characters(line);
  const auto cells = static_cast<std::size_t>(std::max(1, size_.columns - 1));
  std::string out = LastRow(size_);
  out += "\x1B[0;38;5;231;48;5;25m\x1B[2K";
  for (std::size_t i = characters.size() > cells ? characters.size() - cells : 0; i < characters.size(); ++i)
    out += characters[i];
  Write(out + "\x1B[?25h");
}

std::optional<std::string> TerminalDisplay::AskParticipantCode(const pc::Machine& machine, const CodeCheck& check) {
  Present(machine);
  // Plain text while the field is open, not the kitty protocol's codes of keys.
  if (Saved().kittyKeys) Write("\x1B[<u");
  ParticipantField field;
  DrawField(field);
  std::optional<std::string> code;
  while (!code && StopSignal() == 0) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 50) > 0) {
      char buffer[256];
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n > 0 && TypeIntoField(field, std::string_view(buffer, static_cast<std::size_t>(n))))
        code = field.Accept(check);
      DrawField(field);
    }
    const TerminalSize before = size_;
    Present(machine);
    if (size_ != before) DrawField(field);
  }
  if (Saved().kittyKeys) Write("\x1B[>11u");
  // The row and the picture under it drawn again.
  std::string clear = LastRow(size_);
  clear += "\x1B[0m\x1B[2K";
  if (graphicsShown_) clear += "\x1B[?25l";
  Write(clear);
  lastPicture_.reset();
  text_.Forget();
  Present(machine);
  return code;
}

void TerminalDisplay::ShowEnd(const pc::Machine& machine, const RunEnd& end) {
  std::array<std::uint16_t, pc::TextColumns * pc::TextRows> cells{};
  if (machine.Video().ShowsGraphics()) {
    // The graphics mode's text, read back from its glyphs, in their colour.
    const GlyphCells glyphs = MatchGlyphCells(Picture(machine), GlyphsInForce(machine));
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto& glyph = glyphs[i];
      const unsigned attribute = !glyph ? 0x07U : glyph->inverse ? (glyph->colour & 0x07U) << 4U : glyph->colour;
      cells[i] = static_cast<std::uint16_t>((glyph ? glyph->code : ' ') | attribute << 8U);
    }
  } else {
    for (std::size_t i = 0; i < cells.size(); ++i)
      cells[i] = machine.AddressSpace().Word({pc::Cga::VideoSegment, static_cast<std::uint16_t>(i * 2)});
  }
  RestoreTerminal();
  Write(EndScreen(cells, end.status, end.directoryNote));
}

}  // namespace station
