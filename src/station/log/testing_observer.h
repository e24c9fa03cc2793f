#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine_host.h"
#include "results/research_log.h"

namespace station {

// What the station knows of the testings of a run.
struct TestingFacts {
  std::string participant;  // of the run's first testing only: a code belongs to one person
  std::string machine;
  std::string station;    // the version
  std::string stationId;  // the station directory's own
};

// The clocks a testing is measured by: the host's monotonic clock for response
// times, and the local time of day with its offset for the log.
struct ObserverClock {
  std::function<std::chrono::steady_clock::time_point()> monotonic;
  std::function<std::string()> localTime;
};

// Follows the test program from outside the PC, by what it does with its files
// and keys: the portrait record it reads from Vizora.PIC, the first frame shown
// after that (the whole portrait), the key words the rating panel takes (moves
// counted, Space or Enter accepting), and the 48-byte record it appends to
// VIZORA.DAT, whose position gives the testing number. A read of a record from
// VIZORA.DAT is a review. Each stored testing and each review goes to the sink,
// and so does a testing begun and not stored, when the station says how it ended.
class TestingObserver final : public pc::Host {
 public:
  using Sink = std::function<void(const results::LogLine&)>;
  // The SHA-256 of a file of the PC's directory by its DOS name, "" when it cannot be read.
  using FileDigest = std::function<std::string(std::string_view dosName)>;

  // Untimed (a key script has no subject), the response times stay null.
  TestingObserver(TestingFacts facts, bool timed, ObserverClock clock, FileDigest digest, Sink sink);

  bool FollowsFiles() const override { return true; }
  void OnFileEvent(const pc::FileEvent& event) override;
  void OnKeyStatus(bool waiting) override;
  void OnKeyWordRead(std::uint16_t word) override;
  // A display has just shown the PC's picture.
  void OnFramePresented();
  // The program ended, or the machine was reset, in the way named (with the run's
  // exit status, if it ends the run): a testing begun is logged as ended early.
  void EndedEarly(std::string_view how, std::optional<int> status);

  // The box highlighted while the rating panel waits for the portrait's rating.
  std::optional<int> RatingBox() const { return stage_ == Stage::Rating ? std::optional(box_) : std::nullopt; }
  // The next rating accepted comes by a press on its box (a click or a tap), not
  // by the keyboard: the press typed the keys that accept it.
  void AcceptNextByPress() { acceptByPress_ = true; }

  // The participant code of the next testing begun, in place of any given before.
  void GiveParticipant(std::string code) { nextParticipant_ = std::move(code); }

  // The numbers of the testings stored so far, in the order stored.
  const std::vector<std::int64_t>& StoredTestings() const { return stored_; }
  bool LoggedAnEarlyEnd() const { return loggedEarlyEnd_; }

 private:
  enum class Stage { Idle, Drawing, Rating };

  void PortraitRead(int portrait);
  void Stored(std::int64_t testing);

  TestingFacts facts_;
  std::string nextParticipant_;
  bool timed_;
  ObserverClock clock_;
  FileDigest digest_;
  Sink sink_;

  int pictureReads_ = 0;  // since Vizora.PIC was last opened
  Stage stage_ = Stage::Idle;
  int portrait_ = 0;
  std::optional<std::chrono::steady_clock::time_point> shownAt_;
  int box_ = 0;  // the box highlighted on the rating panel
  bool acceptByPress_ = false;
  std::string ratings_;  // the boxes accepted in the testing, a digit each
  results::LoggedTesting testing_;
  std::vector<std::int64_t> stored_;
  bool loggedEarlyEnd_ = false;
};

}  // namespace station
