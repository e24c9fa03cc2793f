/*
 * Checks the window side of the station: the translation of host keys into PC keyboard bytes, and
 * the picture shown. The display tests select SDL's dummy drivers before anything opens a window,
 * so they need no screen. One compares a windowed run with a headless run, the other compares a
 * presented frame with the video's own rendering.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "pc/cga.h"
#include "station/programs.h"
#include "station/station.h"
#include "station/window_display.h"
#include "station/window_keys.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(WindowKeys, MapHostKeysByTheirPlaceToThePcKeyboard) {
  // A release is the press code with the top bit set: A gives 0x1E down and 0x9E up. The arrows
  // share codes with the keypad, so Left and keypad 4 both give 0x4B. Pause and PrintScreen send
  // their whole sequence, releases included, on the press. A key with no place on the PC keyboard,
  // such as F11, gives no bytes.
  const struct {
    SDL_Scancode key;
    bool down, ctrl;
    Bytes bytes;
  } cases[] = {
      {SDL_SCANCODE_A, true, false, {0x1E}},        {SDL_SCANCODE_A, false, false, {0x9E}},
      {SDL_SCANCODE_Q, true, false, {0x10}},        {SDL_SCANCODE_F10, true, false, {0x44}},
      {SDL_SCANCODE_RCTRL, true, false, {0x1D}},    {SDL_SCANCODE_RALT, false, false, {0xB8}},
      {SDL_SCANCODE_LEFT, true, false, {0x4B}},     {SDL_SCANCODE_KP_4, true, false, {0x4B}},
      {SDL_SCANCODE_DELETE, true, false, {0x53}},   {SDL_SCANCODE_INSERT, false, false, {0xD2}},
      {SDL_SCANCODE_KP_ENTER, true, false, {0x1C}}, {SDL_SCANCODE_KP_DIVIDE, true, false, {0x35}},
      {SDL_SCANCODE_SYSREQ, true, false, {0x54}},   {SDL_SCANCODE_GRAVE, true, false, {0x29}},
      {SDL_SCANCODE_PAUSE, true, false, {0x1D, 0x45, 0xC5, 0x9D}},
      {SDL_SCANCODE_PAUSE, true, true, {0x46, 0xC6}},  // Ctrl held: Break
      {SDL_SCANCODE_PAUSE, false, false, {}},
      {SDL_SCANCODE_PRINTSCREEN, true, false, {0x2A, 0x37, 0xB7, 0xAA}},
      {SDL_SCANCODE_F11, true, false, {}},          {SDL_SCANCODE_LGUI, true, false, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(station::KeyboardBytes(c.key, c.down, c.ctrl), c.bytes) << SDL_GetScancodeName(c.key);
}

TEST(WindowDisplay, ShowsWhatTheHeadlessStationShows) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<std::string> shots;
  for (const char* display : {"window", "none"}) {
    testing_support::TempFolder folder;
    folder.Write("keys.txt", "Enter Right");
    const std::string shot = (folder.Path() / "end.png").string();
    std::istringstream in;
    std::ostringstream out, err;
    const int status = station::RunStation(station::VizoraKind,
                                           {"--display", display, "--dir", folder.Path().string(), "--keys",
                                            (folder.Path() / "keys.txt").string(), "--screenshot", shot},
                                           station::StartVizora, in, out, err);
    // The script ends after Enter and Right, so both runs stop at a wait for a key, and their
    // screenshots show the same moment.
    EXPECT_EQ(status, 124) << display << ": " << err.str();
    shots.push_back(folder.Read("end.png"));
  }
  // Without this check, two empty files would pass as equal pictures.
  EXPECT_FALSE(shots[0].empty());
  EXPECT_EQ(shots[0], shots[1]);
}

TEST(WindowDisplay, PresentsTheMachinesPicture) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string problem;
  auto window = station::WindowDisplay::Open("test", problem);
  // The window is used below, so a failed open must end the test here and show the reason.
  ASSERT_TRUE(window) << problem;
  testing_support::TempFolder folder;
  pc::Computer computer({}, folder.Path());
  // The letter goes straight into video memory, with no program running, so the frame depends on
  // Present alone.
  computer.machine().Mem().SetByte({0xB800, 0}, 'A');
  window->Present(computer.machine());
  std::vector<std::uint8_t> expected(pc::Cga::Pixels * 4);
  computer.machine().Video().RenderRgba(computer.machine().Mem(),
                                        std::span<std::uint8_t, pc::Cga::Pixels * 4>(expected.data(), expected.size()));
  EXPECT_EQ(window->Frame(), expected);
}

}  // namespace
