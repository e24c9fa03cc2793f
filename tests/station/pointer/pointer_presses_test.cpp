/*
 * Runs a whole testing through the real station with a display that answers by presses on the
 * picture, and the same testing again from a key script, then compares the two archives.
 * PointingSubject is that display: the station hands it the PicturePresses and calls it at each
 * wait for a key, and it plays the next action of a list. The test builds that list and the key
 * script in one loop, so both give the same ratings. Faults are collected in a vector of the test,
 * which outlives the display.
 */
#include "station/pointer/pointer_presses.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "pc/devices/scan_codes.h"
#include "results/research_log.h"
#include "station/pointer/panel_boxes.h"
#include "station/programs.h"
#include "station/script/key_names.h"
#include "station/station.h"
#include "station/vizora_station.h"
#include "support/temp_folder.h"
#include "support/vizora_files.h"

namespace {

using station::PicturePoint;

// A subject who answers by pointing: at each wait for a key the next of its
// actions, a press on the picture or a key typed. A press that should do nothing
// is followed by the next action at the same wait. A press that does not do what
// it should, or a wait past the last action, closes the display.
class PointingSubject final : public station::Display {
 public:
  struct Press {
    PicturePoint point;
    // Whether the press is expected to type keys; false for one that must have no effect.
    bool types = true;
  };
  using Action = std::variant<Press, std::uint8_t>;  // a press, or a key by its make code

  // The faults are held by reference and must outlive the display, as the test reads them after
  // the station has ended.
  PointingSubject(std::vector<Action> actions, std::vector<std::string>& faults)
      : actions_(std::move(actions)), faults_(faults) {}

  void Present(const pc::Machine&) override {}
  void PollInput(pc::Machine&) override {}
  void TakePresses(station::PicturePresses& presses) override { presses_ = &presses; }

  // Returns once something has been typed, since the machine is waiting for it. A press expected
  // to type nothing leaves the machine waiting, so the loop goes straight on to the next action.
  void WaitForInput(pc::Machine& machine) override {
    for (;;) {
      // Fault throws, so the index below is never past the end.
      if (next_ == actions_.size()) Fault("a wait after the last action");
      const Action& action = actions_[next_++];
      if (const auto* key = std::get_if<std::uint8_t>(&action)) {
        for (const std::uint8_t b : station::Chord({*key})) machine.Type(b);
        return;
      }
      const auto& press = std::get<Press>(action);
      // Compares what the press did with what was expected, so an unwanted effect is a fault as
      // much as a missing one. A press before the station has handed over its presses is a fault
      // too. The index has already advanced, so the message counts actions from 1.
      if (presses_ == nullptr || presses_->Press(machine, press.point) != press.types)
        Fault("action " + std::to_string(next_) + (press.types ? ": the press typed nothing" : ": the press typed"));
      if (press.types) return;
    }
  }

 private:
  [[noreturn]] void Fault(std::string what) {
    faults_.push_back(std::move(what));
    // The exception leaves WaitForInput at once and ends the run. The text recorded before it is
    // what tells the test why.
    throw pc::PowerOff{};
  }

  std::vector<Action> actions_;
  std::vector<std::string>& faults_;
  std::size_t next_ = 0;
  station::PicturePresses* presses_ = nullptr;
};

// Goes through the boxes in turn: portraits 1 to 5 get 1 to 5, portrait 6 gets 1 again, and
// portrait 25 gets (25 - 1) % 5 + 1 = 5.
int RatingOf(int portrait) { return (portrait - 1) % vizora::BoxCount + 1; }

TEST(PointerPresses, AWholeTestingByPressesStoresTheRecordKeysWouldAndLogsEveryAnswerAsTouch) {
  const auto boxes = station::PanelBoxesOfTexts(testing_support::TextFile());
  ASSERT_TRUE(boxes);
  const auto centre = [&](int box) {
    const auto& r = boxes->rect[box];
    return PointingSubject::Press{{(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2}};
  };
  const PointingSubject::Press onThePortrait{{500, 100}, false};
  std::vector<PointingSubject::Action> actions = {PointingSubject::Press{{500, 20}}};  // the title
  std::string keys = "Enter\n";
  for (int n = 1; n <= vizora::PortraitCount; ++n) {
    if (n == 1) actions.emplace_back(onThePortrait);
    // Portrait 25 is rated 5, two steps from the starting box, so the first press under Num Lock
    // already needs cursor keys. The script below has no such key, as it must not affect the
    // record.
    if (n == 25) actions.emplace_back(pc::scan::NumLock);  // the keypad's cursor keys are digits from here
    actions.emplace_back(centre(RatingOf(n)));
    // At most one of the two loops runs: rating 1 from box 3 gives two Lefts, rating 5 two Rights,
    // rating 3 only the Enter.
    for (int b = vizora::StartingBox; b < RatingOf(n); ++b) keys += "Right ";
    for (int b = vizora::StartingBox; b > RatingOf(n); --b) keys += "Left ";
    keys += "Enter\n";
  }
  actions.emplace_back(PointingSubject::Press{{10, 190}});         // the report's pause
  actions.emplace_back(PointingSubject::Press{{10, 190}, false});  // once more? (y/n): no obvious key
  actions.emplace_back(pc::scan::N);
  keys += "Enter n\n";

  testing_support::TempFolder pointed;
  pointed.Write("Vizora.PIC", testing_support::PictureFileOf());
  pointed.Write("Vizora.txt", testing_support::TextFile());
  std::vector<std::string> faults;
  const station::HostDisplays displays = {
      {station::DisplayKind::Window, [&](const std::string&, std::string&) -> std::unique_ptr<station::Display> {
         // The actions are copied into the display, while the faults stay the test's own vector.
         return std::make_unique<PointingSubject>(actions, faults);
       }}};
  std::istringstream in;
  std::ostringstream out, err;
  const int status = station::RunStation(station::VizoraKind, {"--display", "window", "--dir", pointed.Path().string()},
                                         station::StartVizora, displays, in, out, err);
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_TRUE(faults.empty()) << faults.front();

  testing_support::TempFolder typed;
  typed.Write("Vizora.PIC", testing_support::PictureFileOf());
  typed.Write("Vizora.txt", testing_support::TextFile());
  ASSERT_EQ(testing_support::RunVizora(typed, keys).status, 0);
  EXPECT_EQ(pointed.Read("VIZORA.DAT"), typed.Read("VIZORA.DAT"));

  const auto log = results::ReadResearchLog(pointed.Path() / results::ResearchLogName);
  ASSERT_EQ(log.testings.size(), 1U);
  for (int n = 1; n <= vizora::PortraitCount; ++n) {
    const auto& portrait = log.testings.at(1).portraits[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(portrait.input, results::AnswerInput::Touch) << "portrait " << n;
    // The moves are the distance from the starting box, such as 2 for ratings 1 and 5 and 0 for 3:
    // a press goes there by the shortest way.
    EXPECT_EQ(portrait.moves, std::abs(RatingOf(n) - vizora::StartingBox)) << "portrait " << n;
  }
}

}  // namespace
