#include "results/log_join.h"

#include <string>
#include <string_view>
#include <utility>

namespace results {

namespace {

// The number of the testing a line would be of, found at a glance where the line
// begins as a station writes it and no other "testing" or "kind", nor any escape,
// stands further on (so that no later member can name another); nothing where it
// takes a reading of the whole line. A damaged line may give a number too: it
// only tells the walk where the line stands.
std::optional<std::int64_t> TestingAtAGlance(std::string_view text) {
  constexpr std::string_view Opening = R"({"kind":"testing","testing":)";
  if (!text.starts_with(Opening)) return std::nullopt;
  const std::size_t digits = text.find_first_not_of("0123456789", Opening.size());
  const std::size_t count = digits - Opening.size();
  if (digits == std::string_view::npos || text[digits] != ',' || count == 0 || count > 18 ||
      text[Opening.size()] == '0')
    return std::nullopt;
  const std::string_view rest = text.substr(digits);
  for (std::string_view other : {R"("testing")", R"("kind")", R"(\)"})
    if (rest.find(other) != std::string_view::npos) return std::nullopt;
  std::int64_t number = 0;
  for (char digit : text.substr(Opening.size(), count)) number = number * 10 + (digit - '0');
  return number;
}

const LoggedTesting* TestingOf(const std::optional<LogLine>& line) {
  return line ? std::get_if<LoggedTesting>(&*line) : nullptr;
}

// Where the walk places a line: the testing it names at a glance, else by its
// reading (that of the walk, or one of its own).
std::optional<std::int64_t> PlaceOf(std::string_view text, const std::optional<LogLine>& line) {
  if (const auto number = TestingAtAGlance(text)) return number;
  if (const auto* testing = TestingOf(line)) return testing->testing;
  return std::nullopt;
}

std::optional<std::int64_t> PlaceOf(std::string_view text) {
  if (const auto number = TestingAtAGlance(text)) return number;
  return PlaceOf(text, ParseLogLine(text));
}

}  // namespace

LogJoin::LogJoin(const std::filesystem::path& file, LogWarning warn) : warn_(std::move(warn)) {
  std::string problem;
  reader_ = ResearchLogReader::Open(file, problem);
  if (!reader_) {
    warn_(UnreadableLogWarning(file, problem));
    return;
  }
  // A line placed at a testing not above every one before it came late; any line
  // of a testing logged again is among them, since the testing's first line was
  // placed before it.
  std::int64_t highest = 0;
  for (ReadLogLine entry; reader_->Next(entry);) {
    const auto place = PlaceOf(entry.text);
    if (!place) continue;
    if (*place > highest) highest = *place;
    else late_[*place].push_back(entry.offset);
  }
  reader_->Rewind();
}

bool LogJoin::Step() {
  ReadLogLine entry;
  if (!reader_ || !reader_->Next(entry)) return false;
  auto line = ParseLogLine(entry.text);
  if (!line) warn_(DamagedLineWarning(reader_->File(), entry.number));
  auto* testing = TestingOf(line);
  if (testing != nullptr && late_.contains(testing->testing)) {
    auto [seen, first] = lateLoggedOn_.try_emplace(testing->testing, entry.number);
    if (!first) {
      warn_(LoggedAgainWarning(reader_->File(), entry.number, testing->testing, seen->second));
      seen->second = entry.number;
    }
  }
  if (const auto place = PlaceOf(entry.text, line); place && *place > highest_) {
    highest_ = *place;
    ahead_.reset();
    if (testing != nullptr) ahead_ = std::move(*testing);
  }
  return true;
}

// The last of those lines that is the testing's, or null.
const LoggedTesting* LogJoin::LateLine(const std::vector<std::uint64_t>& places, std::int64_t testing) {
  for (auto place = places.rbegin(); place != places.rend(); ++place) {
    const auto text = reader_->LineAt(*place);
    if (!text) continue;
    auto line = ParseLogLine(*text);
    if (auto* found = TestingOf(line); found != nullptr && found->testing == testing) {
      lateLine_ = std::move(*found);
      return &lateLine_;
    }
  }
  return nullptr;
}

const LoggedTesting* LogJoin::For(std::int64_t testing) {
  if (const auto late = late_.find(testing); late != late_.end())
    if (const auto* line = LateLine(late->second, testing)) return line;
  // Its line in order, if it has one, is the first placed at it or above.
  while (highest_ < testing && Step()) {
  }
  return highest_ == testing && ahead_ ? &*ahead_ : nullptr;
}

void LogJoin::Finish() {
  while (Step()) {
  }
}

}  // namespace results
