#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "pc/devices/cga.h"
#include "station/display/window_display.h"
#include "station/display/window_keys.h"
#include "station/programs.h"
#include "station/shipped_data.h"
#include "station/station.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(WindowKeys, MapHostKeysByTheirPlaceToThePcKeyboard) {
  const struct {
    SDL_Scancode key;
    bool down, ctrl;
    Bytes bytes;
    // clang-format off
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
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(station::KeyboardBytes(c.key, c.down, c.ctrl), c.bytes) << SDL_GetScancodeName(c.key);
}

TEST(WindowDisplay, ShowsWhatTheHeadlessStationShows) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const station::HostDisplays displays{
      {station::DisplayKind::Window,
       [](const std::string& name, std::string& problem) -> std::unique_ptr<station::Display> {
         return station::WindowDisplay::Open(name, problem);
       }}};
  std::vector<std::string> shots;
  for (const char* display : {"window", "none"}) {
    testing_support::TempFolder folder;
    station::FillStationDirectory(folder.Path(), "en");
    folder.Write("keys.txt", "Enter Right");
    const std::string shot = (folder.Path() / "end.png").string();
    std::istringstream in;
    std::ostringstream out, err;
    const int status = station::RunStation(station::VizoraKind,
                                           {"--display", display, "--dir", folder.Path().string(), "--keys",
                                            (folder.Path() / "keys.txt").string(), "--screenshot", shot},
                                           station::StartVizora, displays, in, out, err);
    EXPECT_EQ(status, 124) << display << ": " << err.str();
    shots.push_back(folder.Read("end.png"));
  }
  EXPECT_FALSE(shots[0].empty());
  EXPECT_EQ(shots[0], shots[1]);
}

TEST(WindowDisplay, PresentsTheMachinesPictureWithTheTextCursor) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string problem;
  auto window = station::WindowDisplay::Open("test", problem);
  ASSERT_TRUE(window) << problem;
  testing_support::TempFolder folder;
  pc::Computer computer({}, folder.Path());
  pc::Machine& machine = computer.Machine();
  const auto rendered = [&machine] {
    std::vector<std::uint8_t> rgba(pc::Cga::Pixels * 4);
    machine.Video().RenderRgba(machine.AddressSpace(),
                               std::span<std::uint8_t, pc::Cga::Pixels * 4>(rgba.data(), rgba.size()));
    return rgba;
  };

  // Text mode: the picture, and the cursor's two lines at the foot of cell (2, 1).
  pc::Registers r;
  r.ax = 0x0200;
  r.dx = 0x0102;
  machine.Interrupt(0x10, r);
  window->Present(machine);
  auto expected = rendered();
  for (int line = 6; line < 8; ++line)
    for (int x = 16; x < 24; ++x)
      for (int c = 0; c < 3; ++c) expected[static_cast<std::size_t>(((8 + line) * 640 + x) * 4 + c)] = 0xAA;
  EXPECT_EQ(window->Frame(), expected);

  // The graphics mode has no cursor.
  r.ax = 0x0006;
  machine.Interrupt(0x10, r);
  machine.AddressSpace().SetByte({0xB800, 0}, 0x81);
  SDL_Delay(20);
  window->Present(machine);
  EXPECT_EQ(window->Frame(), rendered());
}

}  // namespace
