#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "pc/devices/cga.h"
#include "station/display/screenshot.h"
#include "station/display/window_display.h"
#include "station/programs.h"
#include "station/shipped_data.h"
#include "station/station.h"
#include "support/temp_folder.h"

using ::testing::HasSubstr;

namespace {

using testing_support::TempFolder;

// The vizora executable in the folder, its standard error kept; the environment given comes first.
int RunExecutable(const TempFolder& folder, const std::string& environment, const std::string& arguments) {
  const std::string command = "cd '" + folder.Path().string() + "' && env " + environment + " '" VIZORA_STATION "' " +
                              arguments + " </dev/null >/dev/null 2>err.txt";
  return WEXITSTATUS(std::system(command.c_str()));
}

// The window as the station's only display of the host, from its library.
station::HostDisplays Window() {
  return {{station::DisplayKind::Window,
           [](const std::string& name, std::string& problem) -> std::unique_ptr<station::Display> {
             return station::WindowDisplay::Open(name, problem);
           }}};
}

const std::string Hint = "; --display terminal or --display none runs without one\n";

TEST(WindowDisplay, WithNoDisplayServerEndsAtOnceWithTheHint) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  for (const char* driver : {"x11", "wayland"}) {
    setenv("SDL_VIDEODRIVER", driver, 1);
    TempFolder folder;
    std::istringstream in;
    std::ostringstream out, err;
    const std::vector<std::string> args = {"--display", "window", "--dir", (folder.Path() / "new").string()};
    const int status = station::RunStation(station::VizoraKind, args, station::StartVizora, Window(), in, out, err);
    EXPECT_EQ(status, 125) << driver;
    EXPECT_EQ(err.str().substr(0, 30), "vizora: cannot open a window: ") << driver;
    EXPECT_EQ(err.str().substr(err.str().size() - Hint.size()), Hint) << driver;
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "new")) << driver;
  }
}

// With no display server SDL falls back on a driver that shows nothing; the
// complaints of the drivers it tried on the way stay off the user's terminal.
TEST(WindowDisplay, RefusesAWindowNobodySeesAndKeepsTheLibrariesQuiet) {
  TempFolder folder;
  folder.Write("keys.txt", "Enter");
  EXPECT_EQ(RunExecutable(folder, "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR",
                          "--display window --dir . --keys keys.txt"),
            125);
  EXPECT_EQ(folder.Read("err.txt"), "vizora: cannot open a window: no display server answers" + Hint);

  // The sound libraries that SDL loads keep their configuration to the end, which
  // the leak checker of a sanitizer build would report as theirs.
  station::FillStationDirectory(folder.Path(), "en");
  EXPECT_EQ(RunExecutable(folder, "-u SDL_AUDIODRIVER SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0",
                          "--display window --dir . --keys keys.txt"),
            124);
  EXPECT_EQ(folder.Read("err.txt"), "");
}

void PushKey(SDL_Scancode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = key;
  SDL_PushEvent(&event);
}

// The end screen stays until a key; F12 there saves the picture as the window shows it.
TEST(WindowDisplay, KeepsTheLastScreenUntilAKeyAndSavesItAsShown) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempFolder folder;
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  std::string problem;
  auto window = station::WindowDisplay::Open("vizora", problem);
  ASSERT_TRUE(window) << problem;
  pc::Computer computer({}, folder.Path());
  pc::Machine& machine = computer.Machine();
  pc::Registers r;
  r.ax = 0x0E41;  // an A at the top left
  machine.Interrupt(0x10, r);

  PushKey(SDL_SCANCODE_F12);
  PushKey(SDL_SCANCODE_SPACE);
  window->HoldLastScreen(machine, 3);
  std::filesystem::current_path(home);
  EXPECT_THAT(window->Title(), HasSubstr("the program ended with status 3")) << window->Title();
  EXPECT_THAT(window->Title(), HasSubstr("saved vizora-")) << window->Title();

  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 1U);
  const std::string name = shots[0].filename().string();
  EXPECT_EQ(name.size(), std::string("vizora-20261222-183005.png").size()) << name;
  EXPECT_THAT(window->Title(), HasSubstr(name));
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load(shots[0].c_str(), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width * 3, height * 4);  // the window's 4:3 picture, not the raw 640 by 200
  const auto expected = station::ShownPicture(window->Frame(), width, height);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pixels));
  stbi_image_free(pixels);
}

// A whole testing typed through the window's feed, keys typed ahead among them,
// recorded and then replayed headless, gives the same archive and report.
TEST(KeyRecording, AWindowSessionReplaysHeadlessToTheSameFiles) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TempFolder live, replay;
  station::FillStationDirectory(live.Path(), "en");
  station::FillStationDirectory(replay.Path(), "en");
  std::string script = "Enter [ Right ] ";
  const char* moves[] = {"Left", "Right Right", "", "Left Left", "Right"};
  for (int n = 1; n <= 48; ++n) script += std::string(moves[n % 5]) + (n % 7 == 0 ? " [ Left ] Enter " : " Space ");
  script += "Space n";  // past the report's pause, and no further testing
  live.Write("keys.txt", script);
  const std::string record = (live.Path() / "session.keys").string();
  const auto run = [](const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = station::RunStation(station::VizoraKind, args, station::StartVizora, Window(), in, out, err);
    EXPECT_EQ(err.str(), "");
    return status;
  };
  EXPECT_EQ(run({"--display", "window", "--dir", live.Path().string(), "--keys", (live.Path() / "keys.txt").string(),
                 "--record", record}),
            0);
  EXPECT_EQ(run({"--display", "none", "--dir", replay.Path().string(), "--keys", record}), 0);
  EXPECT_EQ(live.Read("VIZORA.DAT").size(), 48U);
  EXPECT_EQ(replay.Read("VIZORA.DAT"), live.Read("VIZORA.DAT"));
  EXPECT_EQ(replay.Read("VIZORA.TMP"), live.Read("VIZORA.TMP"));
  EXPECT_THAT(live.Read("session.keys"), HasSubstr("[ Left ]")) << live.Read("session.keys");
}

TEST(Screenshots, ShownPictureKeepsEveryPixelSharp) {
  std::vector<std::uint8_t> picture(pc::Cga::Pixels * 4, 0);
  for (std::size_t i = 0; i < 4; ++i) picture[(199 * 640 + 639) * 4 + i] = 0xFF;  // the bottom right pixel lit
  const auto shown = station::ShownPicture(picture, 1280, 960);
  ASSERT_EQ(shown.size(), 1280U * 960 * 4);
  // 2 by 4.8 pixels a pixel: the last one covers the last 2 columns and rows 956..959
  EXPECT_EQ(shown[(956 * 1280 + 1278) * 4], 0xFF);
  EXPECT_EQ(shown[(959 * 1280 + 1279) * 4], 0xFF);
  EXPECT_EQ(shown[(955 * 1280 + 1279) * 4], 0x00);
  EXPECT_EQ(shown[(959 * 1280 + 1277) * 4], 0x00);
}

TEST(Screenshots, AreNamedByTheStationAndTheTimeAndNeverOverwritten) {
  TempFolder folder;
  std::tm moment{};
  moment.tm_year = 2026 - 1900;
  moment.tm_mon = 11;
  moment.tm_mday = 22;
  moment.tm_hour = 18;
  moment.tm_min = 30;
  moment.tm_sec = 5;
  moment.tm_isdst = -1;
  const std::time_t when = std::mktime(&moment);
  EXPECT_EQ(station::ScreenshotName(folder.Path(), "cyrkbd", when).filename(), "cyrkbd-20261222-183005.png");
  folder.Write("vizora-20261222-183005.png", "");
  EXPECT_EQ(station::ScreenshotName(folder.Path(), "vizora", when).filename(), "vizora-20261222-183005-2.png");
}

}  // namespace
