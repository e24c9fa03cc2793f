#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "results/research_log.h"
#include "station/display/pty_station.h"
#include "support/temp_folder.h"
#include "support/vizora_files.h"

namespace {

using namespace std::chrono_literals;
using testing_support::PtyStation;
using testing_support::TestTerminal;

// The station has shown what the keys typed after `before` bytes of its output
// led to, and waits for keys again; what it wrote before it fell asleep is read.
// When it was seen waiting, or nothing if it was not.
std::optional<std::chrono::steady_clock::time_point> ShownAndWaiting(PtyStation& station, std::size_t before) {
  if (!station.WaitFor([&](const TestTerminal&) { return station.Output().size() > before; }, 20s) ||
      !station.WaitUntilWaitingForKeys(20s))
    return std::nullopt;
  const auto waiting = std::chrono::steady_clock::now();
  station.WaitFor([](const TestTerminal&) { return false; }, 20ms);
  return waiting;
}

bool Shows(PtyStation& station, const std::string& text) {
  return station.WaitFor(
      [&](const TestTerminal& terminal) {
        for (int row = 0; row < 30; ++row)
          if (terminal.ScreenRow(row).find(text) != std::string::npos) return true;
        return false;
      },
      20s);
}

std::string Screen(const TestTerminal& terminal) {
  std::string text;
  for (int row = 0; row < 30; ++row) text += terminal.ScreenRow(row) + "\n";
  return text;
}

// A user at the terminal who looks at each portrait for a while before moving the
// highlight (n mod 4 times for portrait n) and accepting the box.
TEST(ResearchLog, ATestingAtTheTerminalLogsTheResponseTimesTheMovesAndTheParticipant) {
  constexpr auto Pause = 30ms;
  const std::string Right = "\x1B[C", Left = "\x1B[D", Enter = "\r";
  testing_support::TempFolder folder;
  folder.Write("Vizora.PIC", testing_support::PictureFileOf());
  folder.Write("Vizora.txt", testing_support::TextFile());
  PtyStation station(100, 30, {"--dir", folder.Path().string(), "--participant", "T-3"});
  // The title, once the station has taken the terminal's screen (after its questions to the terminal).
  ASSERT_TRUE(station.WaitFor(
      [&](const TestTerminal&) { return station.Output().find("\x1B[?1049h") != std::string::npos; }, 20s));
  ASSERT_TRUE(ShownAndWaiting(station, 0));
  std::size_t before = station.Output().size();
  station.Type(Enter);
  for (int n = 1; n <= 48; ++n) {
    const auto waiting = ShownAndWaiting(station, before);
    ASSERT_TRUE(waiting) << "portrait " << n;
    // The subject looks at the portrait from the moment it is shown; reading the
    // station's last output is part of that look.
    std::this_thread::sleep_until(*waiting + Pause);
    std::string keys;
    for (int move = 0; move < n % 4; ++move) keys += move % 2 == 0 ? Right : Left;
    before = station.Output().size();
    station.Type(keys + Enter);
  }
  ASSERT_TRUE(Shows(station, "Press a key to go on")) << Screen(station.Terminal());  // the report's pause
  station.Type(" ");
  ASSERT_TRUE(Shows(station, "Once more?")) << Screen(station.Terminal());
  station.Type("n");
  EXPECT_EQ(station.Finish(20s), 0);

  const auto log = results::ReadResearchLog(folder.Path() / "vizora-log.jsonl");
  EXPECT_TRUE(log.warnings.empty());
  ASSERT_EQ(log.testings.size(), 1U);
  const auto& t = log.testings.at(1);
  EXPECT_EQ(t.participant, "T-3");
  for (int n = 1; n <= 48; ++n) {
    const auto& portrait = t.portraits[static_cast<std::size_t>(n - 1)];
    ASSERT_TRUE(portrait.responseMs) << n;
    EXPECT_GE(*portrait.responseMs, Pause.count()) << n;
    EXPECT_EQ(portrait.moves, n % 4) << n;
  }
}

}  // namespace
