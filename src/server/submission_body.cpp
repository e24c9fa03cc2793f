/*
 * Turns the JSON a participant's page posts into a testing or a run event, or into a sentence
 * saying what is wrong with it. Both readers first parse the object and its key, then check their
 * own fields one at a time and stop at the first problem. The helpers share one convention: an
 * empty string means the field passed, and its value has then been written to the out parameter. A
 * partly filled result is dropped when a problem is returned.
 */
#include "server/submission_body.h"

#include <cctype>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "results/participant_code.h"
#include "results/research_log.h"
#include "vizora/scoring/answer_record.h"

namespace server {

namespace {

// Kept in the order the page wrote it, so that a log line is stored as it came.
using Json = nlohmann::ordered_json;

// Longer than any code a person types, short enough for a table's cell.
constexpr std::size_t ParticipantCodeLimit = 200;

// A UUID as 8-4-4-4-12 hexadecimal digits, in lower case so that one key is one text.
std::optional<std::string> Key(const Json& body) {
  const auto found = body.find("key");
  if (found == body.end() || !found->is_string()) return std::nullopt;
  std::string key = found->get<std::string>();
  if (key.size() != 36) return std::nullopt;
  // The size check before this loop lets it cover exactly the 32 digits and four dashes. The
  // character goes through unsigned char because isxdigit and tolower are undefined for negative
  // values.
  for (std::size_t i = 0; i < key.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const auto c = static_cast<unsigned char>(key[i]);
    if (dash ? c != '-' : std::isxdigit(c) == 0) return std::nullopt;
    key[i] = static_cast<char>(std::tolower(c));
  }
  return key;
}

// What every body of the participant's API holds: a JSON object and its key.
std::string KeyedObjectProblem(std::string_view body, Json& object, std::string& key) {
  // With exceptions turned off, malformed text yields a discarded value, so bad input becomes an
  // ordinary refusal instead of a throw.
  object = Json::parse(body, nullptr, false);
  if (object.is_discarded() || !object.is_object()) return "a JSON object is expected";
  auto found = Key(object);
  if (!found) return "a key that is a UUID is expected";
  key = std::move(*found);
  return "";
}

// A missing or null code is accepted and leaves participant empty. The limit counts bytes, not
// characters, so a code of 101 two-byte letters is 202 bytes and is refused.
std::string ParticipantProblem(const Json& body, std::string& participant) {
  const auto found = body.find("participant");
  if (found == body.end() || found->is_null()) return "";
  if (!found->is_string()) return "the participant code must be text";
  participant = found->get<std::string>();
  if (participant.size() > ParticipantCodeLimit)
    return "a participant code of at most " + std::to_string(ParticipantCodeLimit) + " bytes is expected";
  return results::ParticipantCodeProblem(participant);
}

// The type is tested first because get_ref throws on a value that is not a string.
bool AreRatings(const Json& ratings) {
  if (!ratings.is_string()) return false;
  const auto& digits = ratings.get_ref<const std::string&>();
  return digits.size() == static_cast<std::size_t>(vizora::PortraitCount) &&
         digits.find_first_not_of("12345") == std::string::npos;
}

// The research log's testing line, or nothing where its facts are not known.
std::string LogProblem(const Json& body, std::optional<std::string>& line) {
  // An absent, null or empty log is no error: line stays unset and the testing is taken without
  // one.
  const auto found = body.find("log");
  if (found == body.end() || found->is_null() || (found->is_object() && found->empty())) return "";
  if (!found->is_object()) return "the log must be a line of the research log";
  // The text parsed here is the same text that is kept, so a stored line is one the log's parser
  // has accepted as a testing.
  std::string text = found->dump();
  const auto parsed = results::ParseLogLine(text);
  if (!parsed || !std::holds_alternative<results::LoggedTesting>(*parsed))
    return "the log is not a testing line of the research log";
  line = std::move(text);
  return "";
}

}  // namespace

std::variant<NewTesting, std::string> ReadTestingBody(std::string_view body) {
  Json object;
  NewTesting testing;
  if (std::string problem = KeyedObjectProblem(body, object, testing.key); !problem.empty()) return problem;
  if (std::string problem = ParticipantProblem(object, testing.participant); !problem.empty()) return problem;
  const auto ratings = object.find("ratings");
  if (ratings == object.end() || !AreRatings(*ratings)) return "ratings of 48 digits 1 to 5 are expected";
  testing.ratings = ratings->get<std::string>();
  if (std::string problem = LogProblem(object, testing.logLine); !problem.empty()) return problem;
  return testing;
}

std::variant<RunEvent, std::string> ReadRunEventBody(std::string_view body) {
  Json object;
  RunEvent event;
  if (std::string problem = KeyedObjectProblem(body, object, event.key); !problem.empty()) return problem;
  const auto state = object.find("state");
  // Unlike the participant, the state is required, and its spelling must match exactly: "Started"
  // is refused.
  if (state == object.end() || !state->is_string()) return "a state, started or aborted, is expected";
  const auto& name = state->get_ref<const Json::string_t&>();
  if (name == "started") event.state = RunState::Started;
  else if (name == "aborted") event.state = RunState::Aborted;
  else return "a state, started or aborted, is expected";
  if (std::string problem = ParticipantProblem(object, event.participant); !problem.empty()) return problem;
  return event;
}

std::string SourceOfAgent(std::string agent) {
  constexpr std::size_t SourceLimit = 256;
  if (agent.empty()) return "unknown";
  // The cut may split a multibyte character; the loop below then turns its leftover bytes into
  // question marks. Bytes above 127 are caught whether char is signed (below the space) or
  // unsigned (above the tilde).
  if (agent.size() > SourceLimit) agent.resize(SourceLimit);
  for (char& c : agent)
    if (c < ' ' || c > '~') c = '?';
  return agent;
}

}  // namespace server
