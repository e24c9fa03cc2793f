// The archive's testings as the page sends them to a study's link, by the archive
// tool's own code: each with its log line joined as the export joins it, keyed by the
// station directory's id and the testing's number, as `vizora-archive push` keys it,
// so that a testing sent from the page and from the desktop is one testing.

#include <emscripten.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "host/station_id.h"
#include "results/archive_file.h"
#include "results/log_join.h"
#include "results/testing_key.h"
#include "results/testing_submission.h"

namespace {

std::string Problem(const std::string& why) { return nlohmann::json{{"problem", why}}.dump(); }

// {"testings": [{"testing": N, "body": {...}}, ...]}, a damaged testing as
// {"testing": N, "damaged": true}; {"problem": "why"} when there is nothing to send.
std::string Submissions(const char* file) {
  auto archive = results::ArchiveReader::Open(file);
  if (!archive) return Problem("The archive VIZORA.DAT cannot be read.");
  const std::filesystem::path directory = std::filesystem::path(file).parent_path();
  std::string problem;
  const auto id = host::ReadStationId(directory, problem);
  if (!id || id->empty())
    return Problem("The station directory has no id of its own, so its testings cannot be keyed to be sent once.");
  results::LogJoin log(directory / results::ResearchLogName,
                       [](const std::string& warning) { std::cerr << warning << "\n"; });
  std::string text = R"({"testings":[)";
  vizora::AnswerRecord record;
  for (std::int64_t testing = 1; archive->Next(record); ++testing) {
    const results::LoggedTesting* logged = log.For(testing);
    if (testing > 1) text += ",";
    text += R"({"testing":)" + std::to_string(testing);
    if (results::IsWellFormed(record))
      text += R"(,"body":)" + results::SubmissionBody(results::TestingKey(*id, testing), record, logged, *id) + "}";
    else text += R"(,"damaged":true})";
  }
  return text + "]}";
}

}  // namespace

// The page's testings to send, as JSON text (above); valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ArchiveSubmissions(const char* file) {
  static std::string text;
  try {
    text = Submissions(file);
  } catch (const std::exception& e) {
    text = Problem(std::string("The archive VIZORA.DAT cannot be read: ") + e.what() + ".");
  }
  return text.c_str();
}
