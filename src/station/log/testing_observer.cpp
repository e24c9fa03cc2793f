/*
 * Pieces each testing together from file events, key events and shown frames, and sends the
 * finished log lines to the sink. Reading a portrait sets the stage to Drawing, an empty keyboard
 * buffer moves it to Rating, and an accepted box returns it to Idle until the next portrait is
 * read. The data gathers in testing_ until Stored or EndedEarly completes it with the station's
 * facts and clears it. A start time that is not empty marks a testing as begun.
 */
#include "station/log/testing_observer.h"

#include <algorithm>
#include <utility>

#include "runtime/up_case.h"
#include "vizora/panel/rating_panel.h"

namespace station {

namespace {

constexpr std::string_view PictureFile = "VIZORA.PIC";
constexpr std::string_view TextFile = "VIZORA.TXT";
constexpr std::string_view ArchiveFile = "VIZORA.DAT";
constexpr std::uint32_t RecordSize = vizora::PortraitCount;
// Vizora.PIC is read as the title, the record passed over, then portraits 1 to 48.
constexpr int ReadsBeforePortraits = 2;

// The code the rating panel acts on: an extended key's code, else the
// character, upper-cased as the panel does.
std::uint8_t PanelCode(std::uint16_t word) {
  // The word 0x1C0D gives its character 0x0D, while 0x4D00 has no character and gives its scan
  // code 0x4D.
  const auto character = static_cast<std::uint8_t>(word & 0xFFU);
  const auto scan = static_cast<std::uint8_t>(word >> 8U);
  return runtime::UpCase(character == 0 ? scan : character);
}

}  // namespace

TestingObserver::TestingObserver(TestingFacts facts, bool timed, ObserverClock clock, FileDigest digest, Sink sink)
    : facts_(std::move(facts)),
      timed_(timed),
      clock_(std::move(clock)),
      digest_(std::move(digest)),
      sink_(std::move(sink)) {
  // Kept apart from the facts, because the first testing uses it up and GiveParticipant may
  // replace it.
  nextParticipant_ = facts_.participant;
}

void TestingObserver::OnFileEvent(const pc::FileEvent& event) {
  using Kind = pc::FileEvent::Kind;
  if (event.name == PictureFile) {
    if (event.kind == Kind::Opened) {
      // The program opens it anew for each testing: none is begun before its first portrait.
      pictureReads_ = 0;
      stage_ = Stage::Idle;
      // A testing still begun is dropped here without a log line, so EndedEarly has to be called
      // before this when it should be logged.
      testing_ = results::LoggedTesting{};
    } else if (event.kind == Kind::Read) {
      // The first two reads give -1 and 0, the third gives portrait 1 and the fiftieth portrait
      // 48.
      const int portrait = ++pictureReads_ - ReadsBeforePortraits;
      if (portrait >= 1 && portrait <= vizora::PortraitCount) PortraitRead(portrait);
    }
    return;
  }
  // Only whole records on a record boundary count: 48 bytes at position 96 are testing 3.
  if (event.name != ArchiveFile || event.count != RecordSize || event.position % RecordSize != 0) return;
  const std::int64_t testing = event.position / RecordSize + 1;
  if (event.kind == Kind::Written) Stored(testing);
  if (event.kind == Kind::Read) sink_(results::LoggedReview{testing, clock_.localTime(), facts_.stationId});
}

void TestingObserver::PortraitRead(int portrait) {
  if (portrait == 1) {
    testing_ = results::LoggedTesting{};
    testing_.start = clock_.localTime();
    testing_.participant = std::move(nextParticipant_);
    // A moved-from string has no certain content; clearing it keeps the code from reaching a
    // second testing.
    nextParticipant_.clear();
    ratings_.clear();
  }
  portrait_ = portrait;
  box_ = vizora::StartingBox;
  acceptByPress_ = false;
  // The count becomes 0 only for portraits that were read, and OnKeyWordRead relies on it being
  // set when it adds a move.
  testing_.portraits[static_cast<std::size_t>(portrait - 1)].moves = 0;
  stage_ = Stage::Drawing;
  shownAt_.reset();
}

void TestingObserver::OnFramePresented() {
  // Only the first frame after the portrait was read sets the time; later frames leave it alone.
  if (stage_ != Stage::Idle && !shownAt_) shownAt_ = clock_.monotonic();
}

// The keys waiting when the portrait was drawn are thrown away by the program
// until the BIOS answers that none waits; the rating starts there.
void TestingObserver::OnKeyStatus(bool waiting) {
  if (stage_ == Stage::Drawing && !waiting) stage_ = Stage::Rating;
}

void TestingObserver::OnKeyWordRead(std::uint16_t word) {
  if (stage_ != Stage::Rating) return;
  const std::uint8_t code = PanelCode(word);
  auto& portrait = testing_.portraits[static_cast<std::size_t>(portrait_ - 1)];
  if (const int step = vizora::HighlightStep(code); step != 0) {
    *portrait.moves += 1;
    // The move is counted before the clamp, so a step against the first or last box counts
    // although the highlight stays.
    box_ = std::clamp(box_ + step, 1, vizora::BoxCount);
  }
  if (!vizora::AcceptsTheBox(code)) return;
  ratings_ += static_cast<char>('0' + box_);
  // The exchange clears the mark, so one press accounts for one rating and the next is a key's
  // again.
  portrait.input = std::exchange(acceptByPress_, false) ? results::AnswerInput::Touch : results::AnswerInput::Key;
  if (timed_ && shownAt_)
    portrait.responseMs = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.monotonic() - *shownAt_).count();
  // Further keys are ignored until the next portrait is read.
  stage_ = Stage::Idle;
}

void TestingObserver::Stored(std::int64_t testing) {
  testing_.testing = testing;
  testing_.end = clock_.localTime();
  testing_.machine = facts_.machine;
  testing_.portraitsSha256 = digest_(PictureFile);
  testing_.textsSha256 = digest_(TextFile);
  testing_.station = facts_.station;
  testing_.stationId = facts_.stationId;
  sink_(testing_);
  stored_.push_back(testing);
  // With the start time empty again, a later EndedEarly finds no testing to log.
  testing_ = results::LoggedTesting{};
  stage_ = Stage::Idle;
}

void TestingObserver::EndedEarly(std::string_view how, std::optional<int> status) {
  if (testing_.start.empty()) return;
  results::LoggedAborted aborted;
  aborted.participant = testing_.participant;
  aborted.start = testing_.start;
  aborted.end = clock_.localTime();
  aborted.ended = how;
  aborted.status = status;
  // The last portrait read, rated or not: after eleven ratings, with the twelfth portrait on the
  // screen, this is 12 and the ratings hold eleven digits.
  aborted.portrait = portrait_;
  aborted.ratings = ratings_;
  aborted.machine = facts_.machine;
  aborted.portraitsSha256 = digest_(PictureFile);
  aborted.textsSha256 = digest_(TextFile);
  aborted.station = facts_.station;
  aborted.stationId = facts_.stationId;
  aborted.portraits = testing_.portraits;
  sink_(aborted);
  loggedEarlyEnd_ = true;
  testing_ = results::LoggedTesting{};
  stage_ = Stage::Idle;
}

}  // namespace station
