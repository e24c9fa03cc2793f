/*
 * Plays the file, frame and key events of a testing to a TestingObserver by hand and compares the
 * lines it logs with expected ones. Observed holds the observer together with a clock that stands
 * still until a test moves it, and collects the lines. A test plays the title first, then
 * portraits; a write of a whole 48-byte record to VIZORA.DAT then yields the line of a finished
 * testing, and EndedEarly that of one broken off. Response times come from the moved clock, so the
 * expected milliseconds are exact sums of the pauses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "station/log/testing_observer.h"
#include "vizora/panel/rating_panel.h"

namespace {

using namespace std::chrono_literals;
using Kind = pc::FileEvent::Kind;
using results::LoggedReview;
using results::LoggedTesting;

// Key words as the PC's BIOS returns them: the scan code in the high byte, the character in the
// low one, so Enter is 0x1C with 0x0D. The cursor keys have a zero low byte.
constexpr std::uint16_t Right = 0x4D00, Left = 0x4B00, PgUp = 0x4900, Home = 0x4700, Enter = 0x1C0D, Space = 0x3920,
                        LetterM = 0x326D, LetterK = 0x254B, Digit = 0x0231, Esc = 0x011B;

// The observer under a clock the test moves, with every line it logs.
struct Observed {
  // The callbacks capture this, so an Observed has to stay where it was built: a copy's observer
  // would still use the clock and lines of the first. Each request for a time of day gives the
  // next number, "0T", then "1T", which shows in what order the times were taken.
  explicit Observed(bool timed)
      : observer(
            {"P7", "xt", "1.2.3", "id-7"}, timed,
            {[this] { return now; }, [this] { return std::to_string(times++) + "T"; }},
            [](std::string_view name) { return std::string("sha of ") + std::string(name); },
            [this](const results::LogLine& line) { lines.push_back(line); }) {}

  void File(Kind kind, std::string_view name, std::uint32_t position = 0, std::uint16_t count = 0) {
    observer.OnFileEvent({kind, name, position, count});
  }
  void TitleScreen() {
    File(Kind::Opened, "VIZORA.PIC");
    File(Kind::Read, "VIZORA.PIC", 0, 10000);
    File(Kind::Read, "VIZORA.PIC", 500, 8);
  }
  // One portrait as the program shows and rates it: drawn, shown, the keys
  // waiting thrown away, then the keys of the rating each after a pause.
  void Portrait(std::vector<std::uint16_t> waiting,
                std::vector<std::pair<std::chrono::milliseconds, std::uint16_t>> keys) {
    // Every portrait is read from the same position with the same size, so its number can come
    // only from the order of the reads since the title.
    File(Kind::Read, "VIZORA.PIC", 600, 10000);
    // These 3 ms pass before the first frame and must not appear in a response time: portrait 48
    // with a pause of 48 ms is expected as 48, not 51.
    now += 3ms;  // drawing
    observer.OnFramePresented();
    // Keys read while the status still says one is waiting belong to no rating: the Right and
    // Enter given here for portrait 1 neither move nor accept.
    for (std::uint16_t word : waiting) {
      observer.OnKeyStatus(true);
      observer.OnKeyWordRead(word);
    }
    // The first status of "no key" opens the rating; key words read after it move the highlight or
    // accept.
    observer.OnKeyStatus(false);
    for (const auto& [pause, word] : keys) {
      // The clock moves before the frame and the key, so the pause counts towards the key that
      // follows. The later frames must not restart the measurement.
      now += pause;
      observer.OnFramePresented();
      observer.OnKeyWordRead(word);
    }
  }

  // The observer is declared last so that the clock, the counter and the lines its callbacks use
  // are built before it and destroyed after it.
  std::chrono::steady_clock::time_point now{};
  int times = 0;
  std::vector<results::LogLine> lines;
  station::TestingObserver observer;
};

TEST(TestingObserver, TimesEachPortraitFromItsFirstFrameAndCountsTheMovesOfTheRating) {
  Observed o(true);
  o.TitleScreen();
  // 100 + 50 + 20 + 30 gives 200 ms. Right and the letter m are the two moves; the digit is
  // ignored.
  o.Portrait({Right, Enter}, {{100ms, Right}, {50ms, LetterM}, {20ms, Digit}, {30ms, Enter}});
  // Home, PgUp and the letter K count as moves like the two Lefts, so there are five, and Space
  // accepts after 5 * 10 + 5 = 55 ms.
  o.Portrait({}, {{10ms, Left}, {10ms, Home}, {10ms, PgUp}, {10ms, LetterK}, {10ms, Left}, {5ms, Space}});
  o.Portrait({}, {{10ms, Esc}, {40ms, Right}, {7ms, Enter}});  // Esc with a key behind it is dropped
  for (int n = 4; n <= 48; ++n) o.Portrait({}, {{std::chrono::milliseconds(n), Enter}});
  o.File(Kind::Opened, "VIZORA.DAT");
  o.File(Kind::Read, "VIZORA.TXT", 0, 128);
  // The position tells the number of the testing: 2 * 48 is the start of the third record, so the
  // line says 3.
  o.File(Kind::Written, "VIZORA.DAT", 2 * 48, 48);

  ASSERT_EQ(o.lines.size(), 1U);
  const auto& t = std::get<LoggedTesting>(o.lines[0]);
  EXPECT_EQ(t.testing, 3);
  EXPECT_EQ(t.participant, "P7");
  EXPECT_EQ(t.start, "0T");
  EXPECT_EQ(t.end, "1T");
  EXPECT_EQ(t.machine, "xt");
  EXPECT_EQ(t.portraitsSha256, "sha of VIZORA.PIC");
  EXPECT_EQ(t.textsSha256, "sha of VIZORA.TXT");
  EXPECT_EQ(t.station, "1.2.3");
  EXPECT_EQ(t.stationId, "id-7");
  EXPECT_EQ(t.portraits[0], (results::PortraitTiming{200, 2, results::AnswerInput::Key}));
  EXPECT_EQ(t.portraits[1], (results::PortraitTiming{55, 5, results::AnswerInput::Key}));
  EXPECT_EQ(t.portraits[2], (results::PortraitTiming{57, 1, results::AnswerInput::Key}));
  EXPECT_EQ(t.portraits[47], (results::PortraitTiming{48, 0, results::AnswerInput::Key}));
}

TEST(TestingObserver, UnderAKeyScriptCountsMovesButGivesNoTimes) {
  Observed o(false);
  o.TitleScreen();
  for (int n = 1; n <= 48; ++n) o.Portrait({}, {{1ms, Right}, {1ms, Enter}});
  o.File(Kind::Written, "VIZORA.DAT", 0, 48);
  const auto& t = std::get<LoggedTesting>(o.lines.at(0));
  EXPECT_EQ(t.testing, 1);
  // The script's pauses do move the clock, yet an untimed observer leaves every response time
  // empty and still counts the one move.
  for (const auto& portrait : t.portraits)
    EXPECT_EQ(portrait, (results::PortraitTiming{std::nullopt, 1, results::AnswerInput::Key}));
}

TEST(TestingObserver, AReadOfAnArchiveRecordIsAReviewAndOtherFilesAreNoTestings) {
  Observed o(true);
  o.TitleScreen();  // review mode: the portrait file closed at once
  o.File(Kind::Opened, "VIZORA.DAT");
  // A record read at 4 * 48 is the fifth, logged as a review of 5. The two writes below add no
  // line: one goes to another file, the other starts at 50, which is no multiple of 48.
  o.File(Kind::Read, "VIZORA.DAT", 4 * 48, 48);
  o.File(Kind::Written, "VIZORA.TMP", 0, 48);   // the report, however long
  o.File(Kind::Written, "VIZORA.DAT", 50, 48);  // no whole record
  ASSERT_EQ(o.lines.size(), 1U);
  EXPECT_EQ(std::get<LoggedReview>(o.lines[0]), (LoggedReview{5, "0T", "id-7"}));
}

// The highlight starts on box 3 and stops at either end; the line has the boxes
// accepted so far, and the portrait on the screen with its moves.
TEST(TestingObserver, ATestingEndedEarlyIsLoggedWithTheBoxesAcceptedSoFar) {
  Observed o(true);
  o.observer.EndedEarly("esc", 0);  // no testing begun
  o.TitleScreen();
  // From box 3 the highlight goes to 4, then 5, and stays there. The third Right still counts as a
  // move, hence rating 5 with 3 moves in 40 ms.
  o.Portrait({}, {{10ms, Right}, {10ms, Right}, {10ms, Right}, {10ms, Enter}});
  // The highlight is on box 1 when Left finds it at the end; Right then takes it to 2, the second
  // rating. The third portrait is accepted unmoved on 3, which completes "523".
  o.Portrait({}, {{10ms, Home}, {10ms, LetterK}, {10ms, Left}, {10ms, Right}, {10ms, Space}});
  o.Portrait({}, {{10ms, Digit}, {10ms, Enter}});
  // Moved but never accepted: the line keeps the one move of portrait 4, without a time or a kind
  // of input, and no fourth rating.
  o.Portrait({}, {{30ms, Left}});
  o.observer.EndedEarly("ctrl-break", 255);
  o.observer.EndedEarly("esc", 0);  // logged once
  ASSERT_EQ(o.lines.size(), 1U);
  const auto& a = std::get<results::LoggedAborted>(o.lines[0]);
  EXPECT_EQ(a.ratings, "523");
  EXPECT_EQ(a.portrait, 4);
  EXPECT_EQ(a.ended, "ctrl-break");
  EXPECT_EQ(a.status, 255);
  EXPECT_EQ(a.participant, "P7");
  EXPECT_EQ(a.start, "0T");
  EXPECT_EQ(a.end, "1T");
  EXPECT_EQ(a.stationId, "id-7");
  EXPECT_EQ(a.portraits[0], (results::PortraitTiming{40, 3, results::AnswerInput::Key}));
  EXPECT_EQ(a.portraits[3], (results::PortraitTiming{std::nullopt, 1, std::nullopt}));
  EXPECT_EQ(a.portraits[4], (results::PortraitTiming{}));
  EXPECT_TRUE(o.observer.LoggedAnEarlyEnd());
  EXPECT_TRUE(o.observer.StoredTestings().empty());
}

TEST(TestingObserver, ATestingCutShortAndStartedAgainIsMeasuredAnew) {
  Observed o(true);
  o.TitleScreen();
  o.Portrait({}, {{500ms, Right}});  // then Ctrl-Alt-Del: the program starts over
  // A second title discards what was measured. It also takes a new start time, so the line starts
  // at "1T", and portrait 1 has 20 ms and no moves instead of the 500 ms and one move before.
  o.TitleScreen();
  for (int n = 1; n <= 48; ++n) o.Portrait({}, {{20ms, Enter}});
  o.File(Kind::Written, "VIZORA.DAT", 0, 48);
  const auto& t = std::get<LoggedTesting>(o.lines.at(0));
  EXPECT_EQ(t.start, "1T");
  EXPECT_EQ(t.portraits[0], (results::PortraitTiming{20, 0, results::AnswerInput::Key}));
}

TEST(TestingObserver, TellsTheBoxHighlightedWhileRatingAndMarksAnAnswerAcceptedByAPressAsTouch) {
  Observed o(false);
  o.TitleScreen();
  EXPECT_FALSE(o.observer.RatingBox());
  o.File(Kind::Read, "VIZORA.PIC", 600, 10000);
  EXPECT_FALSE(o.observer.RatingBox());  // the keys waiting are not yet thrown away
  o.observer.OnKeyStatus(false);
  EXPECT_EQ(o.observer.RatingBox(), vizora::StartingBox);
  // The mark holds for one acceptance and survives the move in between: Right leads from box 3 to
  // 4, Enter accepts it as touch, and the next portrait's Enter is a key again.
  o.observer.AcceptNextByPress();
  o.observer.OnKeyWordRead(Right);
  EXPECT_EQ(o.observer.RatingBox(), vizora::StartingBox + 1);
  o.observer.OnKeyWordRead(Enter);
  EXPECT_FALSE(o.observer.RatingBox());
  o.Portrait({}, {{0ms, Enter}});
  o.observer.EndedEarly("esc", 0);

  ASSERT_EQ(o.lines.size(), 1U);
  const auto& aborted = std::get<results::LoggedAborted>(o.lines[0]);
  EXPECT_EQ(aborted.ratings, "43");
  EXPECT_EQ(aborted.portraits[0], (results::PortraitTiming{std::nullopt, 1, results::AnswerInput::Touch}));
  EXPECT_EQ(aborted.portraits[1], (results::PortraitTiming{std::nullopt, 0, results::AnswerInput::Key}));
}

}  // namespace
