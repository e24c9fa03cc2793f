#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "station/display/display.h"
#include "station/display/participant_field.h"

namespace station {

// The PC in a window (SDL2): the 640x200 picture at the 4:3 shape of a monitor with
// sharp pixels, the host keyboard by the keys' places, the beep as a tone, the
// lights and the processor clock in the title. F11 or Alt-Enter toggles full screen
// (the Enter not reaching the PC, as in emulators), F12 saves the picture as shown
// in a PNG in the current folder. At the end the window keeps
// the last screen, its title saying so, until a key or the close button.
class WindowDisplay final : public Display {
 public:
  // Nothing, with the reason, where no window can be opened.
  static std::unique_ptr<WindowDisplay> Open(const std::string& name, std::string& problem);
  ~WindowDisplay() override;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  void Present(const pc::Machine& machine) override;
  void WaitForInput(pc::Machine& machine) override;
  void PollInput(pc::Machine& machine) override;
  void ShowEnd(const pc::Machine& machine, const RunEnd& end) override {
    if (end.hold) HoldLastScreen(machine, end.status);
  }
  // The field in a box over the picture, typed into with the host's text input.
  std::optional<std::string> AskParticipantCode(const pc::Machine& machine, const CodeCheck& check) override;
  // The last screen kept, its title saying how the program ended, until a key or
  // the close button.
  void HoldLastScreen(const pc::Machine& machine, int status);

  // The picture last presented, red, green, blue and alpha bytes, the text cursor drawn in.
  const std::vector<std::uint8_t>& Frame() const { return frame_; }
  const std::string& Title() const { return title_; }
  // Where the picture is drawn in the window's drawable.
  SDL_Rect Viewport() const;
  bool FullScreen() const;

 private:
  WindowDisplay(std::string name, SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture);
  // True when the event typed something.
  bool Handle(const SDL_Event& event, pc::Machine& machine);
  // F11, Alt-Enter and F12 serve the host; true when the press was one.
  bool ServeHostKey(const SDL_KeyboardEvent& press);
  void Draw(const pc::Machine& machine);
  // True when the event gave the field a code it takes.
  bool HandleInField(const SDL_Event& event, ParticipantField& field, const CodeCheck& check);
  void ShowField(const ParticipantField& field);
  void SaveShownScreenshot();
  void ToggleFullScreen();
  void Redraw();
  void ReleaseHeldKeys(pc::Machine& machine);
  void UpdateTitle(const pc::Machine& machine);
  void DrawCursor(const pc::Machine& machine);
  void Beep();

  std::string name_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  SDL_AudioDeviceID audio_ = 0;
  std::vector<std::uint8_t> frame_;
  std::vector<std::uint8_t> next_;
  std::set<std::uint8_t> held_;
  std::uint32_t lastPresent_ = 0;
  std::uint32_t beepsHeard_ = 0;
  std::string title_;
  std::string notice_;  // shown in the title until noticeEnd_
  std::uint32_t noticeEnd_ = 0;
  std::string ending_;                   // the title's words on the program's end
  SDL_Rect windowed_{};                  // the window's place and size before full screen
  bool enterServed_ = false;             // the Enter of Alt-Enter is down, its release kept from the PC
  std::set<SDL_Scancode> typedInField_;  // keys pressed in the field, their releases kept from the PC
  std::vector<SDL_Event> forThePc_;      // releases of keys held before the field opened
};

}  // namespace station
