/*
 * Shows the PC's screen in an SDL window and types the window's keys into the machine. The machine
 * renders into next_, which becomes frame_ and the texture only when it differs, and Redraw scales
 * that texture to the window. Events come back through Handle, or through HandleInField while a
 * participant code is asked for; both let ServeHostKey take the keys meant for the window itself.
 * held_, typedInField_ and forThePc_ keep each key's press and release with the same receiver when
 * the focus is lost or the field opens and closes.
 */
#include "station/display/window_display.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <utility>

#include "pc/bios/bios_data_area.h"
#include "pc/devices/cga.h"
#include "pc/devices/scan_codes.h"
#include "pc/machine_events.h"
#include "station/display/screenshot.h"
#include "station/display/window_field.h"
#include "station/display/window_keys.h"
#include "station/display/window_viewport.h"
#include "station/stop_signals.h"

namespace station {

namespace {

bool IsEnter(SDL_Scancode key) { return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER; }

constexpr int ShownWidth = 640, ShownHeight = 480;  // the picture at 4:3
constexpr std::uint32_t FrameInterval = 16;         // about 60 frames a second
constexpr int AudioRate = 22050;
constexpr std::uint32_t NoticeTime = 4000;  // how long the title names a saved screenshot

// SDL's video drivers and the sound libraries under it write their complaints
// (no Wayland runtime folder, no sound card) to standard error; a missing sound
// is no error of the station, and the reason a window fails comes from SDL_GetError.
class QuietStandardError {
 public:
  // The descriptor is swapped, not the stream, so that libraries writing to it directly are
  // silenced too. The flush comes first, or text still buffered would go to /dev/null.
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietStandardError() {
    // Flushed while the descriptor still leads to /dev/null, so that nothing written meanwhile
    // appears after the restore.
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

// Drivers that open no window anyone can see; SDL falls back on them when no
// display server answers, so they serve only when asked for by name.
bool ShowsNothing(const char* driver) {
  const std::string name = driver != nullptr ? driver : "";
  return name == "offscreen" || name == "dummy";
}

}  // namespace

// Returns null with the reason in problem, and with SDL shut down again, when any step fails.
// Sound is left to the constructor, as its failure does not stop the window.
std::unique_ptr<WindowDisplay> WindowDisplay::Open(const std::string& name, std::string& problem) {
  const QuietStandardError quiet;
  // SIGINT and SIGTERM stay the station's, which ends the run as interrupted, not as the window closed.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    problem = SDL_GetError();
    return nullptr;
  }
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && ShowsNothing(SDL_GetCurrentVideoDriver())) {
    problem = "no display server answers";
    SDL_Quit();
    return nullptr;
  }
  // Nearest-pixel scaling, which keeps the PC's pixels sharp. SDL reads the hint when a texture is
  // created, so it has to be set before that.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_Window* window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        ShownWidth * 3 / 2, ShownHeight * 3 / 2, SDL_WINDOW_RESIZABLE);
  // Each step runs only if the one before it succeeded, so the one test of the texture below
  // covers all three.
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer != nullptr
                             ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                                 pc::Cga::Width, pc::Cga::Height)
                             : nullptr;
  if (texture == nullptr) {
    // Read before the clean-up, whose own SDL calls could replace the error text.
    problem = SDL_GetError();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  return std::unique_ptr<WindowDisplay>(new WindowDisplay(name, window, renderer, texture));
}

WindowDisplay::WindowDisplay(std::string name, SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture)
    : name_(std::move(name)), window_(window), renderer_(renderer), texture_(texture), next_(pc::Cga::Pixels * 4) {
  const QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec wanted{};
    wanted.freq = AudioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    // With no callback given, the device plays what Beep queues, and SDL converts from this format
    // if the hardware wants another. A device opens paused, hence the call after it. An audio_ of
    // 0 means no sound.
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (audio_ != 0) SDL_PauseAudioDevice(audio_, 0);
  }
}

// Frees in the reverse order of creation: the texture belongs to the renderer and the renderer to
// the window, and SDL itself goes last.
WindowDisplay::~WindowDisplay() {
  if (audio_ != 0) SDL_CloseAudioDevice(audio_);
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

// A call within 16 ms of the last drawing is dropped, not put off, so a caller that must show the
// present screen calls Draw. The unsigned difference stays right when the tick counter wraps, and
// the empty frame_ lets the first call through.
void WindowDisplay::Present(const pc::Machine& machine) {
  const std::uint32_t now = SDL_GetTicks();
  if (!frame_.empty() && now - lastPresent_ < FrameInterval) return;
  lastPresent_ = now;
  Draw(machine);
}

void WindowDisplay::Draw(const pc::Machine& machine) {
  // Only a change of the count matters: several beeps between two drawings sound as one.
  if (machine.Board().BeepCount() != beepsHeard_) {
    beepsHeard_ = machine.Board().BeepCount();
    Beep();
  }
  UpdateTitle(machine);
  machine.Video().RenderRgba(machine.AddressSpace(),
                             std::span<std::uint8_t, pc::Cga::Pixels * 4>(next_.data(), next_.size()));
  // Drawn before the comparison, so that a cursor that moved over an unchanged text still counts
  // as a new picture.
  if (!machine.Video().ShowsGraphics()) DrawCursor(machine);
  if (next_ == frame_) return;
  frame_ = next_;
  SDL_UpdateTexture(texture_, nullptr, frame_.data(), pc::Cga::Width * 4);
  Redraw();
}

// The text cursor, two lines at the foot of its cell in the cell's colour, as the
// monitor showed it.
void WindowDisplay::DrawCursor(const pc::Machine& machine) {
  // The low byte is the column and the high byte the row: 0x0C28 is column 40 of row 12.
  const std::uint16_t cursor = machine.AddressSpace().Word(pc::bda::At(pc::bda::CursorPositions));
  const int column = cursor & 0xFF, row = cursor >> 8U;
  // A cursor placed outside the 80x25 cells is not shown; without this the index below could run
  // past the end of next_.
  if (column >= 80 || row >= 25) return;
  const std::uint8_t attribute =
      machine.AddressSpace().Byte({pc::Cga::VideoSegment, static_cast<std::uint16_t>((row * 80 + column) * 2 + 1)});
  const auto& rgb = pc::Cga::Palette[attribute & 0x0FU];
  for (int line = 6; line < 8; ++line)
    for (int x = 0; x < 8; ++x) {
      // For column 40 of row 12 the two lines are y 102 and 103, from x 320 to 327. The fourth
      // byte, the alpha, stays as rendered.
      std::uint8_t* pixel = &next_[static_cast<std::size_t>(((row * 8 + line) * pc::Cga::Width + column * 8 + x) * 4)];
      pixel[0] = rgb[0];
      pixel[1] = rgb[1];
      pixel[2] = rgb[2];
    }
}

void WindowDisplay::UpdateTitle(const pc::Machine& machine) {
  const std::uint8_t toggles = machine.AddressSpace().Byte(pc::bda::At(pc::bda::ShiftFlags));
  std::string title = name_;
  if ((toggles & pc::bda::shift::CapsLock) != 0) title += "  [Caps]";
  if ((toggles & pc::bda::shift::NumLock) != 0) title += "  [Num]";
  if ((toggles & pc::bda::shift::ScrollLock) != 0) title += "  [Scroll]";
  if (machine.Board().FastClockSelected()) title += "  [fast clock]";
  if (!notice_.empty() && SDL_TICKS_PASSED(SDL_GetTicks(), noticeEnd_)) notice_.clear();
  if (!notice_.empty()) title += "  -  " + notice_;
  if (!ending_.empty()) title += "  -  " + ending_;
  // This runs at each drawing, so the window system is told only of a title that differs.
  if (title != title_) {
    title_ = title;
    SDL_SetWindowTitle(window_, title_.c_str());
  }
}

void WindowDisplay::Beep() {
  if (audio_ == 0) return;
  std::vector<std::int16_t> tone(AudioRate / 10);
  // The sign changes every 12 samples, a period of 24: 22050 / 24 is about 919 Hz. The tone is
  // 2205 samples, a tenth of a second; SDL copies them when queued, so the vector may go.
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 12) % 2 == 0 ? 4000 : -4000;  // about 900 Hz
  SDL_QueueAudio(audio_, tone.data(), static_cast<std::uint32_t>(tone.size() * sizeof(std::int16_t)));
}

// Without the focus the window sees no more releases, and a Shift held at that moment would stay
// down for the PC. The break codes are typed here in their place.
void WindowDisplay::ReleaseHeldKeys(pc::Machine& machine) {
  for (std::uint8_t scan : held_) machine.Type(pc::scan::BreakOf(scan));
  held_.clear();
}

// True when the event typed at least one byte, which is what ends WaitForInput. The releases typed
// on a lost focus return false, so they do not end a wait.
bool WindowDisplay::Handle(const SDL_Event& event, pc::Machine& machine) {
  switch (event.type) {
    case SDL_QUIT: throw pc::PowerOff{};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseHeldKeys(machine);
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Redraw();
      return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      const SDL_Scancode key = event.key.keysym.scancode;
      if (typedInField_.contains(key)) {  // a key typed in the field: its repeats and release are the field's too
        if (!down) typedInField_.erase(key);
        return false;
      }
      if (down && ServeHostKey(event.key)) return false;
      // ServeHostKey takes presses alone; the releases of its keys stop here, so that the PC gets
      // no break code without a make code.
      if (key == SDL_SCANCODE_F11 || key == SDL_SCANCODE_F12) return false;
      if (IsEnter(key) && std::exchange(enterServed_, false)) return false;  // the release of Alt-Enter
      const bool ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
      const auto bytes = KeyboardBytes(key, down, ctrl);  // a repeat sends the make code again, as typematic
      for (std::uint8_t b : bytes) {
        machine.Type(b);
        // held_ follows the codes actually typed, not SDL's keys, so that ReleaseHeldKeys can undo
        // exactly what the PC believes is down.
        if (!pc::scan::IsRelease(b)) held_.insert(b);
        else held_.erase(pc::scan::MakeOf(b));
      }
      return !bytes.empty();
    }
    default: return false;
  }
}

SDL_Rect WindowDisplay::Viewport() const {
  int width = 0, height = 0;
  // Asked anew each time, so a resize or a change to full screen needs no stored size to be kept
  // in step.
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  return LetterboxedViewport(width, height);
}

// SDL's desktop flag includes the plain full-screen bit, so either kind of full screen tests true.
bool WindowDisplay::FullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

// Full screen at the desktop's size, with no change of mode. A window manager makes
// the window so; a bare X server has none, so the window is also moved and sized to
// the desktop itself, and back to its place after. The viewport follows.
void WindowDisplay::ToggleFullScreen() {
  if (FullScreen()) {
    // Full screen is left first, so that the size and place that follow apply to the ordinary
    // window.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  } else {
    // Saved before the window is moved, as these are the values the way back restores.
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect desktop{};
    // SDL gives a negative index on failure; the first display is used then.
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &desktop);
    SDL_SetWindowPosition(window_, desktop.x, desktop.y);
    SDL_SetWindowSize(window_, desktop.w, desktop.h);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  Redraw();
}

// Shows the texture as last uploaded, so an exposed or resized window is repaired without the
// machine. The whole window is cleared first, which makes the bars around the 4:3 picture black.
void WindowDisplay::Redraw() {
  const SDL_Rect viewport = Viewport();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0xFF);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &viewport);
  SDL_RenderPresent(renderer_);
}

// True tells the caller that the press was the window's and must go no further. Repeats of a held
// F11 or Alt-Enter are taken too but do not toggle again, or the window would flicker between its
// two states.
bool WindowDisplay::ServeHostKey(const SDL_KeyboardEvent& press) {
  const SDL_Scancode key = press.keysym.scancode;
  const bool altEnter = IsEnter(key) && (press.keysym.mod & KMOD_ALT) != 0;
  if (key == SDL_SCANCODE_F11 || altEnter) {
    enterServed_ = altEnter;
    if (press.repeat == 0) ToggleFullScreen();
    return true;
  }
  if (key == SDL_SCANCODE_F12) {
    SaveShownScreenshot();
    return true;
  }
  return false;
}

// The picture at the size the window shows it: the largest 4:3 that fits.
void WindowDisplay::SaveShownScreenshot() {
  // Taken from frame_, the last picture drawn, with its text cursor; before the first drawing
  // there is nothing to save. The participant field is drawn on a copy, so it does not appear in
  // the file.
  if (frame_.empty()) return;
  const SDL_Rect shown = Viewport();
  // A very small window could leave a side of 0 pixels, and the picture needs at least one.
  const int width = std::max(1, shown.w), height = std::max(1, shown.h);
  const auto file = ScreenshotName(".", name_, std::time(nullptr));
  const std::string problem = SavePng(ShownPicture(frame_, width, height), width, height, file);
  // An empty problem means the file was written. The title gets the bare file name, standard error
  // the full path.
  notice_ = problem.empty() ? "saved " + file.filename().string() : problem;
  noticeEnd_ = SDL_GetTicks() + NoticeTime;
  const std::string saved = "saved " + std::filesystem::absolute(file).lexically_normal().string();
  std::cerr << name_ << ": " << (problem.empty() ? saved : problem) << "\n";
}

void WindowDisplay::HoldLastScreen(const pc::Machine& machine, int status) {
  // Draw and not Present, whose interval could drop the program's last output.
  Draw(machine);
  ending_ = "the program ended with status " + std::to_string(status) + "; a key or closing the window ends " + name_;
  for (;;) {
    // Called on each round, about every 16 ms, so that a screenshot's notice leaves the title in
    // time though nothing else is drawn.
    UpdateTitle(machine);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(FrameInterval)) == 0) continue;
    if (event.type == SDL_QUIT) return;
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      Redraw();
    // A key still held from the program's last moments sends only repeats, so it takes a new press
    // to end; full screen and screenshots still work here.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && !ServeHostKey(event.key)) return;
  }
}

// True only when Enter was pressed and the field accepted the code; a refused code leaves the
// field open.
bool WindowDisplay::HandleInField(const SDL_Event& event, ParticipantField& field, const CodeCheck& check) {
  switch (event.type) {
    case SDL_QUIT: throw pc::PowerOff{};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Redraw();
      return false;
    // Characters arrive as text, with the user's keyboard layout applied; the key presses below
    // serve only Backspace, Enter and the window's own keys.
    case SDL_TEXTINPUT: field.Type(event.text.text); return false;
    case SDL_KEYDOWN: {
      // Noted before anything else looks at the press. The Enter that closes the field is usually
      // released after it, and Handle drops that release by this mark.
      typedInField_.insert(event.key.keysym.scancode);
      if (ServeHostKey(event.key)) return false;
      if (event.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) field.EraseLast();
      return IsEnter(event.key.keysym.scancode) && field.Accept(check);
    }
    case SDL_KEYUP:
      // Nothing to erase means the key went down before the field opened. The PC may have had its
      // press, so the release is kept for it.
      if (typedInField_.erase(event.key.keysym.scancode) == 0) forThePc_.push_back(event);
      return false;
    default: return false;
  }
}

void WindowDisplay::ShowField(const ParticipantField& field) {
  // A copy, so that frame_ stays the PC's picture alone and can be put back when the field closes.
  std::vector<std::uint8_t> shown = frame_;
  DrawParticipantField(std::span<std::uint8_t, pc::Cga::Pixels * 4>(shown.data(), shown.size()), field);
  SDL_UpdateTexture(texture_, nullptr, shown.data(), pc::Cga::Width * 4);
  Redraw();
}

// Gives no code when a stop signal ends the wait; closing the window leaves by the exception from
// HandleInField.
std::optional<std::string> WindowDisplay::AskParticipantCode(const pc::Machine& machine, const CodeCheck& check) {
  Draw(machine);
  if (SDL_IsTextInputActive() == SDL_FALSE) SDL_StartTextInput();
  ParticipantField field;
  ShowField(field);
  std::optional<std::string> code;
  while (!code && StopSignal() == 0) {
    SDL_Event event;
    // The short timeout brings the loop back to StopSignal even when no event comes.
    if (SDL_WaitEventTimeout(&event, static_cast<int>(FrameInterval)) == 0) continue;
    if (HandleInField(event, field, check)) code = field.Code();
    ShowField(field);
  }
  // The texture still holds the field while frame_ does not, so Draw would find an unchanged
  // picture and leave the field on the screen.
  SDL_UpdateTexture(texture_, nullptr, frame_.data(), pc::Cga::Width * 4);
  Redraw();
  // Pushed back only after the loop, which would otherwise fetch them again itself. The next
  // Handle types them as ordinary releases.
  for (SDL_Event& release : std::exchange(forThePc_, {})) SDL_PushEvent(&release);
  return code;
}

// Returns after the first event that types something, or with nothing typed once a stop signal has
// come. The timeout keeps the picture and the signal looked after while no event arrives.
void WindowDisplay::WaitForInput(pc::Machine& machine) {
  while (StopSignal() == 0) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(FrameInterval)) != 0) {
      if (Handle(event, machine)) {
        // Types whatever else is already queued, so that the rest of a quick burst of keys does
        // not wait for the next call.
        PollInput(machine);
        return;
      }
    }
    Present(machine);
  }
}

// Never waits: it empties SDL's queue and returns. Whether anything was typed is not reported, and
// a closed window leaves by the exception from Handle.
void WindowDisplay::PollInput(pc::Machine& machine) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Handle(event, machine);
}

}  // namespace station
