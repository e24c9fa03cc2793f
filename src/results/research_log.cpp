#include "results/research_log.h"

#include <nlohmann/json.hpp>

#include "results/research_log_reader.h"

namespace results {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view TestingKind = "testing";
constexpr std::string_view ReviewKind = "review";
constexpr std::string_view AbortedKind = "aborted";

Json OptionalNumber(const std::optional<std::int64_t>& value) { return value ? Json(*value) : Json(nullptr); }

// A recovered line keeps to what is known: whose station found the testing, and that it did.
Json RecoveredObject(const LoggedTesting& t) {
  return Json{{"kind", TestingKind},
              {"testing", t.testing},
              {"recovered", true},
              {"machine", t.machine},
              {"station", t.station}};
}

Json PortraitValues(const std::array<PortraitTiming, vizora::PortraitCount>& portraits,
                    std::optional<std::int64_t> PortraitTiming::*field) {
  Json values = Json::array();
  for (const auto& portrait : portraits) values.push_back(OptionalNumber(portrait.*field));
  return values;
}

Json TestingObject(const LoggedTesting& t) {
  if (t.recovered) return RecoveredObject(t);
  const Json rt = PortraitValues(t.portraits, &PortraitTiming::responseMs);
  const Json moves = PortraitValues(t.portraits, &PortraitTiming::moves);
  return Json{{"kind", TestingKind},
              {"testing", t.testing},
              {"participant", t.participant},
              {"start", t.start},
              {"end", t.end},
              {"machine", t.machine},
              {"vizora_pic_sha256", t.portraitsSha256},
              {"vizora_txt_sha256", t.textsSha256},
              {"station", t.station},
              {"rt_ms", rt},
              {"moves", moves}};
}

Json ReviewObject(const LoggedReview& r) {
  return Json{{"kind", ReviewKind}, {"testing", r.testing}, {"time", r.time}};
}

Json AbortedObject(const LoggedAborted& a) {
  return Json{{"kind", AbortedKind},
              {"participant", a.participant},
              {"start", a.start},
              {"end", a.end},
              {"ended", a.ended},
              {"status", OptionalNumber(a.status)},
              {"portrait", a.portrait},
              {"ratings", a.ratings},
              {"machine", a.machine},
              {"vizora_pic_sha256", a.portraitsSha256},
              {"vizora_txt_sha256", a.textsSha256},
              {"station", a.station},
              {"rt_ms", PortraitValues(a.portraits, &PortraitTiming::responseMs)},
              {"moves", PortraitValues(a.portraits, &PortraitTiming::moves)}};
}

struct LineObject {
  Json operator()(const LoggedTesting& t) const { return TestingObject(t); }
  Json operator()(const LoggedReview& r) const { return ReviewObject(r); }
  Json operator()(const LoggedAborted& a) const { return AbortedObject(a); }
};

std::optional<std::string> Text(const Json& object, const char* key) {
  const auto at = object.find(key);
  if (at == object.end() || !at->is_string()) return std::nullopt;
  return at->get<std::string>();
}

// A testing number is a whole number from 1.
std::optional<std::int64_t> TestingNumber(const Json& object) {
  const auto at = object.find("testing");
  if (at == object.end() || !at->is_number_integer() || at->get<std::int64_t>() < 1) return std::nullopt;
  return at->get<std::int64_t>();
}

// One value a portrait: a whole number from 0, or null.
bool ReadPortraitValues(const Json& object, const char* key,
                        std::array<PortraitTiming, vizora::PortraitCount>& portraits,
                        std::optional<std::int64_t> PortraitTiming::*field) {
  const auto at = object.find(key);
  if (at == object.end() || !at->is_array() || at->size() != portraits.size()) return false;
  for (std::size_t n = 0; n < portraits.size(); ++n) {
    const Json& value = (*at)[n];
    if (value.is_null()) continue;
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0) return false;
    portraits[n].*field = value.get<std::int64_t>();
  }
  return true;
}

std::optional<LogLine> RecoveredFrom(const Json& object, std::int64_t testing) {
  LoggedTesting t;
  t.testing = testing;
  t.recovered = true;
  auto machine = Text(object, "machine");
  auto station = Text(object, "station");
  if (!machine || !station) return std::nullopt;
  t.machine = std::move(*machine);
  t.station = std::move(*station);
  return t;
}

std::optional<LogLine> TestingFrom(const Json& object) {
  LoggedTesting t;
  const auto testing = TestingNumber(object);
  if (!testing) return std::nullopt;
  if (const auto recovered = object.find("recovered"); recovered != object.end()) {
    if (!recovered->is_boolean()) return std::nullopt;
    if (recovered->get<bool>()) return RecoveredFrom(object, *testing);
  }
  t.testing = *testing;
  for (const auto& [key, field] :
       {std::pair{"participant", &LoggedTesting::participant}, std::pair{"start", &LoggedTesting::start},
        std::pair{"end", &LoggedTesting::end}, std::pair{"machine", &LoggedTesting::machine},
        std::pair{"vizora_pic_sha256", &LoggedTesting::portraitsSha256},
        std::pair{"vizora_txt_sha256", &LoggedTesting::textsSha256}, std::pair{"station", &LoggedTesting::station}}) {
    auto text = Text(object, key);
    if (!text) return std::nullopt;
    t.*field = std::move(*text);
  }
  if (!ReadPortraitValues(object, "rt_ms", t.portraits, &PortraitTiming::responseMs) ||
      !ReadPortraitValues(object, "moves", t.portraits, &PortraitTiming::moves))
    return std::nullopt;
  return t;
}

// The boxes accepted: up to one digit 1 to 5 a portrait.
bool IsRatings(const std::string& digits) {
  if (digits.size() > static_cast<std::size_t>(vizora::PortraitCount)) return false;
  for (char digit : digits)
    if (digit < '1' || digit > '5') return false;
  return true;
}

std::optional<LogLine> AbortedFrom(const Json& object) {
  LoggedAborted a;
  for (const auto& [key, field] :
       {std::pair{"participant", &LoggedAborted::participant}, std::pair{"start", &LoggedAborted::start},
        std::pair{"end", &LoggedAborted::end}, std::pair{"ended", &LoggedAborted::ended},
        std::pair{"ratings", &LoggedAborted::ratings}, std::pair{"machine", &LoggedAborted::machine},
        std::pair{"vizora_pic_sha256", &LoggedAborted::portraitsSha256},
        std::pair{"vizora_txt_sha256", &LoggedAborted::textsSha256}, std::pair{"station", &LoggedAborted::station}}) {
    auto text = Text(object, key);
    if (!text) return std::nullopt;
    a.*field = std::move(*text);
  }
  const auto status = object.find("status");
  const auto portrait = object.find("portrait");
  if (status == object.end() || !(status->is_null() || status->is_number_integer())) return std::nullopt;
  if (status->is_number_integer()) a.status = status->get<std::int64_t>();
  if (portrait == object.end() || !portrait->is_number_integer()) return std::nullopt;
  a.portrait = portrait->get<std::int64_t>();
  if (a.portrait < 1 || a.portrait > vizora::PortraitCount || !IsRatings(a.ratings)) return std::nullopt;
  if (!ReadPortraitValues(object, "rt_ms", a.portraits, &PortraitTiming::responseMs) ||
      !ReadPortraitValues(object, "moves", a.portraits, &PortraitTiming::moves))
    return std::nullopt;
  return a;
}

std::optional<LogLine> ReviewFrom(const Json& object) {
  const auto testing = TestingNumber(object);
  auto time = Text(object, "time");
  if (!testing || !time) return std::nullopt;
  return LoggedReview{*testing, std::move(*time)};
}

}  // namespace

std::string FormatLogLine(const LogLine& line) {
  const Json object = std::visit(LineObject{}, line);
  // Bytes that are not UTF-8 (a participant code typed in another encoding) become U+FFFD.
  return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<LogLine> ParseLogLine(std::string_view text) {
  const Json object = Json::parse(text, nullptr, false);
  if (object.is_discarded() || !object.is_object()) return std::nullopt;
  const auto kind = Text(object, "kind");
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
      log.reviews[review->testing].push_back(review->time);
      continue;
    }
    if (std::holds_alternative<LoggedAborted>(*line)) continue;
    auto& testing = std::get<LoggedTesting>(*line);
    if (const auto earlier = loggedOn.find(testing.testing); earlier != loggedOn.end())
      log.warnings.push_back(LoggedAgainWarning(file, entry.number, testing.testing, earlier->second));
    loggedOn[testing.testing] = entry.number;
    log.testings[testing.testing] = std::move(testing);
  }
  return log;
}

LoggedFacts FindLoggedFacts(const std::filesystem::path& file, std::int64_t testing, const LogWarning& warn) {
  LoggedFacts facts;
  std::string problem;
  auto reader = ResearchLogReader::Open(file, problem);
  if (!reader) {
    warn(UnreadableLogWarning(file, problem));
    return facts;
  }
  std::size_t loggedOn = 0;
  for (ReadLogLine entry; reader->Next(entry);) {
    auto line = ParseLogLine(entry.text);
    if (!line) {
      warn(DamagedLineWarning(file, entry.number));
    } else if (const auto* review = std::get_if<LoggedReview>(&*line)) {
      if (review->testing == testing) facts.reviews.push_back(review->time);
    } else if (auto* found = std::get_if<LoggedTesting>(&*line); found != nullptr && found->testing == testing) {
      if (loggedOn != 0) warn(LoggedAgainWarning(file, entry.number, testing, loggedOn));
      loggedOn = entry.number;
      facts.testing = std::move(*found);
    }
  }
  return facts;
}

}  // namespace results
