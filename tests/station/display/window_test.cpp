/*
 * Tests the window display through SDL's dummy video driver, so no real screen is needed. Input is
 * pushed into SDL's event queue and takes effect once the window reads the queue, through
 * PollInput or while it asks for a participant code. The results are read from the window's frame
 * and viewport, from small listeners that record presses and key codes, or from the files a whole
 * station run leaves behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "pc/computer.h"
#include "pc/devices/cga.h"
#include "pc/machine_host.h"
#include "results/research_log.h"
#include "station/display/window_display.h"
#include "station/display/window_keys.h"
#include "station/display/window_viewport.h"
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
    // As in PC scan codes, a release sets the top bit of the press's byte: 0x38 for the right Alt
    // becomes 0xB8. Pause sends everything on its press, so its release gives an empty list.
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

// Runs the same short key script once in a window and once with no display, then compares the two
// final screenshots byte for byte.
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
    // A new folder for each run keeps the files of the first from influencing the second.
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
    // The script stops in the middle of a testing, so the run is expected to end with 124 and not
    // with the 0 of a finished one.
    EXPECT_EQ(status, 124) << display << ": " << err.str();
    shots.push_back(folder.Read("end.png"));
  }
  // Two empty screenshots would also be equal, so the comparison below means something only after
  // this check.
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
  // Renders the machine's memory anew at each call, without a cursor, so it has to be called after
  // the change it is meant to show.
  const auto rendered = [&machine] {
    std::vector<std::uint8_t> rgba(pc::Cga::Pixels * 4);
    machine.Video().RenderRgba(machine.AddressSpace(),
                               std::span<std::uint8_t, pc::Cga::Pixels * 4>(rgba.data(), rgba.size()));
    return rgba;
  };

  // Text mode: the picture, and the cursor's two lines at the foot of cell (2, 1).
  pc::Registers r;
  // Interrupt 0x10 with AH = 2 places the cursor; DH = 1 is the row and DL = 2 the column.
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
  // AH = 0 sets the video mode, here 6, which is 640 by 200 with one bit for each pixel.
  machine.Interrupt(0x10, r);
  // In this mode 0x81 lights the first and the eighth pixel of the top line, so the frame compared
  // is not blank.
  machine.AddressSpace().SetByte({0xB800, 0}, 0x81);
  SDL_Delay(20);
  window->Present(machine);
  EXPECT_EQ(window->Frame(), rendered());
}

// The side that limits the picture is kept whole and the other is rounded down: a height of 1080
// gives a width of 1440, leaving (1920 - 1440) / 2 = 240 on the left. For 701 the exact width
// would be 934.67, hence 934, and a 1 by 1 window leaves no height at all.
TEST(WindowViewport, IsTheLargestFourToThreeRectangleCentred) {
  const struct {
    int width, height;
    SDL_Rect viewport;
  } cases[] = {
      {960, 720, {0, 0, 960, 720}},
      {1920, 1080, {240, 0, 1440, 1080}},  // full HD: bars left and right
      {1280, 1024, {0, 32, 1280, 960}},
      {1000, 701, {33, 0, 934, 701}},  // within a pixel of 4:3
      {1, 1, {0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    const SDL_Rect v = station::LetterboxedViewport(c.width, c.height);
    EXPECT_TRUE(v.x == c.viewport.x && v.y == c.viewport.y && v.w == c.viewport.w && v.h == c.viewport.h)
        << c.width << "x" << c.height << ": " << v.x << "," << v.y << " " << v.w << "x" << v.h;
  }
}

TEST(WindowViewport, GivesThePictureUnderAPointOfTheViewportAndNothingOnTheBlack) {
  const SDL_Rect viewport{80, 0, 640, 480};
  const struct {
    double x, y;
    std::optional<std::pair<int, int>> point;
  } cases[] = {
      {80, 0, {{0, 0}}},         {719.9, 479.9, {{639, 199}}}, {400, 240, {{320, 100}}}, {81.5, 2.5, {{1, 1}}},
      {79.9, 240, std::nullopt}, {720, 240, std::nullopt},     {400, 480, std::nullopt}, {400, -0.1, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto point = station::PictureAt(viewport, c.x, c.y);
    // The point is turned into a pair so that it can be compared with the table's optional, with
    // nullopt standing for a place off the picture.
    EXPECT_EQ(point ? std::optional(std::pair(point->x, point->y)) : std::nullopt, c.point) << c.x << "," << c.y;
  }
}

// The points pressed, in the picture's pixels.
struct PressesHeard final : station::PicturePresses {
  bool Press(pc::Machine&, station::PicturePoint point) override {
    points.emplace_back(point.x, point.y);
    return true;
  }
  std::vector<std::pair<int, int>> points;
};

// Queues a left click, a right click, a click that SDL derived from a touch, and a tap. Only the
// first and the last may arrive as presses.
TEST(WindowDisplay, TakesClicksAndTapsOnThePictureAsPressesOnceEach) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string problem;
  auto window = station::WindowDisplay::Open("test", problem);
  ASSERT_TRUE(window) << problem;
  testing_support::TempFolder folder;
  pc::Computer computer({}, folder.Path());
  PressesHeard heard;
  window->TakePresses(heard);
  const SDL_Rect shown = window->Viewport();
  // The tap's position is a fraction of the window, so the expected point holds only if the
  // picture begins at the window's corner.
  ASSERT_EQ(shown.x, 0);
  ASSERT_EQ(shown.y, 0);
  const auto click = [](int x, int y, std::uint8_t button, std::uint32_t which) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
  };
  // The middle of the viewport is the middle of the picture, 320 across and 100 down.
  click(shown.x + shown.w / 2, shown.y + shown.h / 2, SDL_BUTTON_LEFT, 0);
  click(shown.x + shown.w / 2, shown.y + shown.h / 2, SDL_BUTTON_RIGHT, 0);
  // SDL marks such a click with SDL_TOUCH_MOUSEID. Taking it as well as the finger event would
  // count one tap twice.
  click(shown.x, shown.y, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // the click SDL makes of a tap
  SDL_Event tap{};
  tap.type = SDL_FINGERDOWN;
  // Finger positions run from 0 to 1: 0.25 of 640 is 160 and 0.5 of 200 is 100.
  tap.tfinger.x = 0.25F;
  tap.tfinger.y = 0.5F;
  SDL_PushEvent(&tap);
  window->PollInput(computer.Machine());
  // The window opens at the monitor's shape, the picture over all of it: the tap
  // a quarter across and half down is there on the picture too.
  EXPECT_EQ(heard.points, (std::vector<std::pair<int, int>>{{320, 100}, {160, 100}}))
      << shown.x << "," << shown.y << " " << shown.w << "x" << shown.h;
}

// What reached the PC's keyboard.
struct KeysHeard final : pc::Host {
  void OnKeyTyped(std::uint8_t code) override { codes.push_back(code); }
  Bytes codes;
};

// A window showing a PC, and the keys that reached the PC's keyboard from it.
class WindowOfAPc : public ::testing::Test {
 protected:
  // The driver has to be chosen before Open starts SDL's video. The first Present gives the window
  // a frame, which a test can then compare with a later one.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string problem;
    window_ = station::WindowDisplay::Open("test", problem);
    ASSERT_TRUE(window_) << problem;
    computer_.SetHost(heard_);
    window_->Present(computer_.Machine());
  }

  std::unique_ptr<station::WindowDisplay> window_;
  testing_support::TempFolder folder_;
  // Built from folder_'s path, so it must stay declared after folder_: members are initialised in
  // the order of their declaration.
  pc::Computer computer_{{}, folder_.Path()};
  KeysHeard heard_;
};

// Only queues the event. The modifiers travel inside it, so a test can send Alt+Enter without
// pressing Alt first.
void Press(SDL_Scancode key, bool down, std::uint16_t modifiers) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = key;
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

// Goes into full screen with Alt+Enter and back with F11, checking both times what reached the PC.
// Releases are sent too, since a release typed without its press would also be wrong.
TEST_F(WindowOfAPc, AltEnterTogglesFullScreenAndTypesNothing) {
  Press(SDL_SCANCODE_RETURN, true, KMOD_LALT);
  Press(SDL_SCANCODE_RETURN, false, KMOD_LALT);
  window_->PollInput(computer_.Machine());
  EXPECT_TRUE(window_->FullScreen());
  EXPECT_TRUE(heard_.codes.empty());
  // The picture whole and centred on the desktop's size, not the window's before.
  SDL_DisplayMode desktop{};
  SDL_GetDesktopDisplayMode(0, &desktop);
  // The expected rectangle is computed from the desktop's size, so the test does not depend on the
  // resolution the driver reports.
  const SDL_Rect v = window_->Viewport(), expected = station::LetterboxedViewport(desktop.w, desktop.h);
  EXPECT_TRUE(v.x == expected.x && v.y == expected.y && v.w == expected.w && v.h == expected.h)
      << desktop.w << "x" << desktop.h << ": " << v.x << "," << v.y << " " << v.w << "x" << v.h;

  Press(SDL_SCANCODE_F11, true, 0);
  Press(SDL_SCANCODE_F11, false, 0);
  Press(SDL_SCANCODE_RETURN, true, 0);  // Enter alone is the PC's
  window_->PollInput(computer_.Machine());
  EXPECT_FALSE(window_->FullScreen());
  // A single 0x1C means that neither F11 nor its release was typed, and that plain Enter still
  // gets through after the toggles.
  EXPECT_EQ(heard_.codes, Bytes{0x1C});
}

// The text is copied into the event's own fixed array; snprintf cuts what does not fit and always
// ends it with a zero.
void TypeText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
  SDL_PushEvent(&event);
}

// Two testings of a key script, each begun with the code typed into the window's
// field; an empty code is refused there and the field asks again.
TEST(WindowDisplay, AsksForTheCodeOfEachTesting) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const station::HostDisplays displays{
      {station::DisplayKind::Window,
       [](const std::string& name, std::string& problem) -> std::unique_ptr<station::Display> {
         auto window = station::WindowDisplay::Open(name, problem);
         // All the typing is queued as soon as the window is open, before the station asks for
         // anything. This first Enter meets an empty field and must be refused.
         Press(SDL_SCANCODE_RETURN, true, 0);
         TypeText("W");
         TypeText("X");
         // Takes back the X, so W, X, Backspace and -1 leave W-1 in the field.
         Press(SDL_SCANCODE_BACKSPACE, true, 0);
         TypeText("-1");
         Press(SDL_SCANCODE_RETURN, true, 0);
         Press(SDL_SCANCODE_RETURN, false, 0);
         // Already queued before the first testing starts, yet expected as the code of the second.
         TypeText("W-2");
         Press(SDL_SCANCODE_RETURN, true, 0);
         return window;
       }}};
  testing_support::TempFolder folder;
  std::string testing = "Enter";
  // Makes 49 Enters for a testing: one to begin and 48 for its answers.
  for (int n = 0; n < 48; ++n) testing += " Enter";
  // After each testing Space passes the report's pause; y then asks for another testing and n ends
  // the run.
  folder.Write("keys.txt", testing + " Space y " + testing + " Space n");
  std::istringstream in;
  std::ostringstream out, err;
  const int status = station::RunStation(station::VizoraKind,
                                         {"--display", "window", "--dir", (folder.Path() / "station").string(),
                                          "--keys", (folder.Path() / "keys.txt").string(), "--participant", "ask"},
                                         station::StartVizora, displays, in, out, err);
  ASSERT_EQ(status, 0) << err.str();
  const auto log = results::ReadResearchLog(folder.Path() / "station" / "vizora-log.jsonl");
  // The testings are looked up by number, from 1, so a missing one has to stop the test before
  // at() is reached.
  ASSERT_EQ(log.testings.size(), 2U);
  EXPECT_EQ(log.testings.at(1).participant, "W-1");
  EXPECT_EQ(log.testings.at(2).participant, "W-2");
}

// The keys typed into the field never reach the PC, their releases after it neither.
TEST_F(WindowOfAPc, KeepsTheKeysOfTheFieldFromThePc) {
  // A copy taken before the field opens, to show afterwards that the box left no trace in the
  // frame.
  const std::vector<std::uint8_t> picture = window_->Frame();
  TypeText("K-7");
  Press(SDL_SCANCODE_RETURN, true, 0);
  // The text and Enter are queued before this call because it reads the events itself until a code
  // is accepted.
  EXPECT_EQ(window_->AskParticipantCode(computer_.Machine(), [](std::string_view) { return ""; }), "K-7");
  // This release comes once the field has closed. Passed on, it would reach the PC as 0x9C, a
  // release without a press.
  Press(SDL_SCANCODE_RETURN, false, 0);
  window_->PollInput(computer_.Machine());
  EXPECT_TRUE(heard_.codes.empty());
  EXPECT_EQ(window_->Frame(), picture);  // the box is the host's, never in the PC's picture
}

}  // namespace
