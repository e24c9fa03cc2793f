#include "results/testing_submission.h"

#include <nlohmann/json.hpp>

namespace results {

namespace {

// Kept in the order the log writes it, so that the server stores the line as the
// station logged it.
using Json = nlohmann::ordered_json;

Json LogObject(const LoggedTesting* logged, const std::string& stationId) {
  if (logged == nullptr || logged->recovered) return Json::object();
  LoggedTesting line = *logged;
  if (line.stationId.empty()) line.stationId = stationId;
  return Json::parse(FormatLogLine(line));
}

}  // namespace

std::string SubmissionBody(const std::string& key, const vizora::AnswerRecord& record, const LoggedTesting* logged,
                           const std::string& stationId) {
  std::string ratings;
  for (int portrait = 1; portrait <= vizora::PortraitCount; ++portrait)
    ratings += static_cast<char>('0' + record[portrait]);
  Json body{{"key", key}};
  if (logged != nullptr && !logged->participant.empty()) body["participant"] = logged->participant;
  body["ratings"] = ratings;
  body["log"] = LogObject(logged, stationId);
  return body.dump();
}

}  // namespace results
