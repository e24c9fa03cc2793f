/*
 * Turns the log's records into lines of JSON and back, and reads a log file either whole or for
 * one testing. Writing visits the record and builds an object for its kind; parsing picks a reader
 * by the "kind" member and gives nothing for a malformed line. Both file functions take lines one
 * at a time, parse each and make a bad one a warning, so that the rest is still read. The builders
 * and the readers must agree on each key and its type, or a line written here would not be read
 * back.
 */
#include "results/research_log.h"

#include <nlohmann/json.hpp>

#include "results/research_log_reader.h"

namespace results {

namespace {

using Json = nlohmann::ordered_json;

// These words are both written and matched on reading, so changing one would make lines already in
// a log count as damaged.
constexpr std::string_view TestingKind = "testing";
constexpr std::string_view ReviewKind = "review";
constexpr std::string_view AbortedKind = "aborted";

// The station's id, in every line of a station that has one.
void AddStationId(Json& object, const std::string& id) {
  if (!id.empty()) object["station_id"] = id;
}

// An explicit null rather than nothing: the arrays must keep one place a portrait, and an aborted
// line without its status is refused.
Json OptionalNumber(const std::optional<std::int64_t>& value) { return value ? Json(*value) : Json(nullptr); }

// A recovered line keeps to what is known: whose station found the testing, and that it did.
Json RecoveredObject(const LoggedTesting& t) {
  Json object{{"kind", TestingKind},
              {"testing", t.testing},
              {"recovered", true},
              {"machine", t.machine},
              {"station", t.station}};
  AddStationId(object, t.stationId);
  return object;
}

// The member pointer picks what is written, so that one loop serves times and moves alike; element
// n belongs to portraits[n].
Json PortraitValues(const std::array<PortraitTiming, vizora::PortraitCount>& portraits,
                    std::optional<std::int64_t> PortraitTiming::*field) {
  Json values = Json::array();
  for (const auto& portrait : portraits) values.push_back(OptionalNumber(portrait.*field));
  return values;
}

Json PortraitInputs(const std::array<PortraitTiming, vizora::PortraitCount>& portraits) {
  Json values = Json::array();
  for (const auto& portrait : portraits)
    values.push_back(portrait.input ? Json(AnswerInputName(*portrait.input)) : Json(nullptr));
  return values;
}

// Who and when, in a testing's line and an aborted one alike.
template <typename Line>
void AddWhoAndWhen(Json& object, const Line& line) {
  // The ordered object keeps its members as they were added, so the order of these assignments and
  // of the calls in the builders is the order in the line.
  object["participant"] = line.participant;
  object["start"] = line.start;
  object["end"] = line.end;
}

// On what, and each portrait's time and moves: the end of both lines.
template <typename Line>
void AddWhatOn(Json& object, const Line& line) {
  object["machine"] = line.machine;
  object["vizora_pic_sha256"] = line.portraitsSha256;
  object["vizora_txt_sha256"] = line.textsSha256;
  object["station"] = line.station;
  AddStationId(object, line.stationId);
  object["rt_ms"] = PortraitValues(line.portraits, &PortraitTiming::responseMs);
  object["moves"] = PortraitValues(line.portraits, &PortraitTiming::moves);
  object["input"] = PortraitInputs(line.portraits);
}

Json TestingObject(const LoggedTesting& t) {
  // A recovered testing goes out without participant or times, which is why TestingFrom looks at
  // the flag before it asks for them.
  if (t.recovered) return RecoveredObject(t);
  Json object{{"kind", TestingKind}, {"testing", t.testing}};
  AddWhoAndWhen(object, t);
  AddWhatOn(object, t);
  return object;
}

Json ReviewObject(const LoggedReview& r) {
  Json object{{"kind", ReviewKind}, {"testing", r.testing}, {"time", r.time}};
  AddStationId(object, r.stationId);
  return object;
}

Json AbortedObject(const LoggedAborted& a) {
  Json object{{"kind", AbortedKind}};
  AddWhoAndWhen(object, a);
  object["ended"] = a.ended;
  object["status"] = OptionalNumber(a.status);
  object["portrait"] = a.portrait;
  object["ratings"] = a.ratings;
  AddWhatOn(object, a);
  return object;
}

// One overload for each kind of record, chosen by std::visit in FormatLogLine.
struct LineObject {
  Json operator()(const LoggedTesting& t) const { return TestingObject(t); }
  Json operator()(const LoggedReview& r) const { return ReviewObject(r); }
  Json operator()(const LoggedAborted& a) const { return AbortedObject(a); }
};

// Nothing both for a missing key and for a value of another type; testing the type first keeps get
// from throwing on a damaged line.
std::optional<std::string> Text(const Json& object, const char* key) {
  const auto at = object.find(key);
  if (at == object.end() || !at->is_string()) return std::nullopt;
  return at->get<std::string>();
}

// A testing number is a whole number from 1.
std::optional<std::int64_t> TestingNumber(const Json& object) {
  const auto at = object.find("testing");
  // 1.0 is refused, being no integer to the parser. A number from 2^63 up is held unsigned and
  // turns negative in the conversion, so the test against 1 refuses it as well.
  if (at == object.end() || !at->is_number_integer() || at->get<std::int64_t>() < 1) return std::nullopt;
  return at->get<std::int64_t>();
}

// One value a portrait: a whole number from 0, or null.
bool ReadPortraitValues(const Json& object, const char* key,
                        std::array<PortraitTiming, vizora::PortraitCount>& portraits,
                        std::optional<std::int64_t> PortraitTiming::*field) {
  const auto at = object.find(key);
  // The length must match exactly, since an element's place is all that ties it to its portrait.
  if (at == object.end() || !at->is_array() || at->size() != portraits.size()) return false;
  for (std::size_t n = 0; n < portraits.size(); ++n) {
    const Json& value = (*at)[n];
    if (value.is_null()) continue;
    // A 0 is taken, while -1 or 2.5 refuses the whole line. Elements before the bad one are stored
    // by then, so a caller must drop the record on false.
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0) return false;
    portraits[n].*field = value.get<std::int64_t>();
  }
  return true;
}

// The station's id where the line has one; false where it is no text.
bool ReadStationId(const Json& object, std::string& id) {
  const auto at = object.find("station_id");
  // Matches AddStationId, which leaves an empty id out. A "station_id" that is there but null is
  // refused.
  if (at == object.end()) return true;
  if (!at->is_string()) return false;
  id = at->get<std::string>();
  return true;
}

// The number comes already checked by TestingFrom; only the machine, the station and the station's
// id are read, and any other member is ignored.
std::optional<LogLine> RecoveredFrom(const Json& object, std::int64_t testing) {
  LoggedTesting t;
  t.testing = testing;
  t.recovered = true;
  auto machine = Text(object, "machine");
  auto station = Text(object, "station");
  if (!machine || !station || !ReadStationId(object, t.stationId)) return std::nullopt;
  t.machine = std::move(*machine);
  t.station = std::move(*station);
  return t;
}

// "key", "touch" or null a portrait; a line of a station that did not tell has none.
bool ReadPortraitInputs(const Json& object, std::array<PortraitTiming, vizora::PortraitCount>& portraits) {
  const auto at = object.find("input");
  if (at == object.end()) return true;
  if (!at->is_array() || at->size() != portraits.size()) return false;
  for (std::size_t n = 0; n < portraits.size(); ++n) {
    const Json& value = (*at)[n];
    if (value.is_null()) continue;
    // Compared with the same names that PortraitInputs writes, letter for letter: "Key" would
    // refuse the line.
    if (value == AnswerInputName(AnswerInput::Key)) {
      portraits[n].input = AnswerInput::Key;
    } else if (value == AnswerInputName(AnswerInput::Touch)) {
      portraits[n].input = AnswerInput::Touch;
    } else {
      return false;
    }
  }
  return true;
}

// The facts that a testing's line and an aborted one share: who, when, on what,
// and each portrait's time and moves; false where one is missing or malformed.
template <typename Line>
bool ReadRunFacts(const Json& object, Line& line) {
  // Each key is paired with the text member it fills, so that one loop serves both kinds of line.
  // A further text needs its pair here and its assignment in AddWhoAndWhen or AddWhatOn, and lines
  // already logged without it would then be refused.
  for (const auto& [key, field] :
       {std::pair{"participant", &Line::participant}, std::pair{"start", &Line::start}, std::pair{"end", &Line::end},
        std::pair{"machine", &Line::machine}, std::pair{"vizora_pic_sha256", &Line::portraitsSha256},
        std::pair{"vizora_txt_sha256", &Line::textsSha256}, std::pair{"station", &Line::station}}) {
    auto text = Text(object, key);
    if (!text) return false;
    line.*field = std::move(*text);
  }
  return ReadStationId(object, line.stationId) &&
         ReadPortraitValues(object, "rt_ms", line.portraits, &PortraitTiming::responseMs) &&
         ReadPortraitValues(object, "moves", line.portraits, &PortraitTiming::moves) &&
         ReadPortraitInputs(object, line.portraits);
}

std::optional<LogLine> TestingFrom(const Json& object) {
  LoggedTesting t;
  const auto testing = TestingNumber(object);
  if (!testing) return std::nullopt;
  if (const auto recovered = object.find("recovered"); recovered != object.end()) {
    if (!recovered->is_boolean()) return std::nullopt;
    // Only true leads to the short form; a "recovered" of false is read as an ordinary line, with
    // all its facts required.
    if (recovered->get<bool>()) return RecoveredFrom(object, *testing);
  }
  t.testing = *testing;
  if (!ReadRunFacts(object, t)) return std::nullopt;
  return t;
}

// The boxes accepted: up to one digit 1 to 5 a portrait.
bool IsRatings(const std::string& digits) {
  // No digits at all pass, as for a run left before its first rating. "135" passes, and "106"
  // fails on its 0.
  if (digits.size() > static_cast<std::size_t>(vizora::PortraitCount)) return false;
  for (char digit : digits)
    if (digit < '1' || digit > '5') return false;
  return true;
}

std::optional<LogLine> AbortedFrom(const Json& object) {
  LoggedAborted a;
  auto ended = Text(object, "ended");
  auto ratings = Text(object, "ratings");
  if (!ended || !ratings || !ReadRunFacts(object, a)) return std::nullopt;
  a.ended = std::move(*ended);
  a.ratings = std::move(*ratings);
  const auto status = object.find("status");
  const auto portrait = object.find("portrait");
  // The status may be null but must be there; the portrait must be a number, from 1 to the count
  // of portraits.
  if (status == object.end() || !(status->is_null() || status->is_number_integer())) return std::nullopt;
  if (status->is_number_integer()) a.status = status->get<std::int64_t>();
  if (portrait == object.end() || !portrait->is_number_integer()) return std::nullopt;
  a.portrait = portrait->get<std::int64_t>();
  if (a.portrait < 1 || a.portrait > vizora::PortraitCount || !IsRatings(a.ratings)) return std::nullopt;
  return a;
}

std::optional<LogLine> ReviewFrom(const Json& object) {
  const auto testing = TestingNumber(object);
  auto time = Text(object, "time");
  LoggedReview review{};
  // The number is not looked up among the testings, so a review can be read whose testing has no
  // line.
  if (!testing || !time || !ReadStationId(object, review.stationId)) return std::nullopt;
  review.testing = *testing;
  review.time = std::move(*time);
  return review;
}

}  // namespace

// These two words are the log's format for an input: PortraitInputs writes them and
// ReadPortraitInputs accepts no others.
std::string_view AnswerInputName(AnswerInput input) { return input == AnswerInput::Touch ? "touch" : "key"; }

// The negative indent in dump gives one line, and a line break inside a text is escaped, so a
// record cannot spill onto a second line. No line end is added.
std::string FormatLogLine(const LogLine& line) {
  const Json object = std::visit(LineObject{}, line);
  // Bytes that are not UTF-8 (a participant code typed in another encoding) become U+FFFD.
  return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<LogLine> ParseLogLine(std::string_view text) {
  // With exceptions turned off, text that is not JSON gives a discarded value instead of a throw.
  const Json object = Json::parse(text, nullptr, false);
  if (object.is_discarded() || !object.is_object()) return std::nullopt;
  const auto kind = Text(object, "kind");
  // A line without a kind leaves this empty, which equals none of the three words, and so falls
  // through to nothing.
  if (kind == TestingKind) return TestingFrom(object);
  if (kind == ReviewKind) return ReviewFrom(object);
  if (kind == AbortedKind) return AbortedFrom(object);
  return std::nullopt;
}

std::string DamagedLineWarning(const std::filesystem::path& file, std::size_t line) {
  return file.string() + ":" + std::to_string(line) + ": not a line of the research log; skipped";
}

std::string LoggedAgainWarning(const std::filesystem::path& file, std::size_t line, std::int64_t testing,
                               std::size_t earlier) {
  return file.string() + ":" + std::to_string(line) + ": testing " + std::to_string(testing) + " was logged on line " +
         std::to_string(earlier) + " too; the later line counts";
}

std::string UnreadableLogWarning(const std::filesystem::path& file, const std::string& problem) {
  return file.string() + ": cannot read the research log (" + problem + ")";
}

ResearchLog ReadResearchLog(const std::filesystem::path& file) {
  ResearchLog log;
  std::string problem;
  auto reader = ResearchLogReader::Open(file, problem);
  // A file that cannot be opened gives an empty log with one warning, not a failure.
  if (!reader) {
    log.warnings.push_back(UnreadableLogWarning(file, problem));
    return log;
  }
  std::map<std::int64_t, std::size_t> loggedOn;
  for (ReadLogLine entry; reader->Next(entry);) {
    auto line = ParseLogLine(entry.text);
    if (!line) {
      log.warnings.push_back(DamagedLineWarning(file, entry.number));
      continue;
    }
    if (const auto* review = std::get_if<LoggedReview>(&*line)) {
      // Times are added in the order of the lines, and repeated ones are kept.
      log.reviews[review->testing].push_back(review->time);
      continue;
    }
    // Aborted runs have no testing number to be kept by. They must be passed over here, as the
    // std::get below would throw on one.
    if (std::holds_alternative<LoggedAborted>(*line)) continue;
    auto& testing = std::get<LoggedTesting>(*line);
    if (const auto earlier = loggedOn.find(testing.testing); earlier != loggedOn.end())
      log.warnings.push_back(LoggedAgainWarning(file, entry.number, testing.testing, earlier->second));
    loggedOn[testing.testing] = entry.number;
    log.testings[testing.testing] = std::move(testing);
  }
  return log;
}

// Reads like ReadResearchLog but keeps only what concerns one testing, handing out each warning as
// it arises. Damaged lines are reported wherever they stand, repeated ones only for the testing
// asked for.
LoggedFacts FindLoggedFacts(const std::filesystem::path& file, std::int64_t testing, const LogWarning& warn) {
  LoggedFacts facts;
  std::string problem;
  auto reader = ResearchLogReader::Open(file, problem);
  if (!reader) {
    warn(UnreadableLogWarning(file, problem));
    return facts;
  }
  // 0 stands for not found yet, so the reader's line numbers must start from 1.
  std::size_t loggedOn = 0;
  for (ReadLogLine entry; reader->Next(entry);) {
    auto line = ParseLogLine(entry.text);
    if (!line) {
      warn(DamagedLineWarning(file, entry.number));
    } else if (const auto* review = std::get_if<LoggedReview>(&*line)) {
      // Reviews are gathered whether they stand before or after the testing's own line, and even
      // if it has none.
      if (review->testing == testing) facts.reviews.push_back(review->time);
    } else if (auto* found = std::get_if<LoggedTesting>(&*line); found != nullptr && found->testing == testing) {
      if (loggedOn != 0) warn(LoggedAgainWarning(file, entry.number, testing, loggedOn));
      loggedOn = entry.number;
      // Replaces the whole record of an earlier line, with nothing merged, as the warning says;
      // the reviews gathered so far stay.
      facts.testing = std::move(*found);
    }
  }
  return facts;
}

}  // namespace results
