/*
 * Builds submission bodies from a fixed key, rating record and log line, parses them back as JSON
 * and checks their fields. Record and Line supply the shared input, and the tests differ in the
 * log line they pass: with its own station id, without one, and absent or recovered.
 */
#include "results/testing_submission.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {

using results::LoggedTesting;
using Json = nlohmann::json;

constexpr const char* Key = "1256ca9f-a5a7-85b6-a93c-9c43824ec909";
constexpr const char* Directory = "0f1e2d3c-4b5a-4697-8877-665544332211";

vizora::AnswerRecord Record() {
  vizora::AnswerRecord record{};
  // Portraits count from 1, so portrait 1 gets 2, portrait 4 gets 5 and portrait 5 gets 1, which
  // makes the ratings string start with 23451.
  for (int portrait = 1; portrait <= vizora::PortraitCount; ++portrait)
    record[portrait] = static_cast<std::uint8_t>(1 + portrait % 5);
  return record;
}

LoggedTesting Line() {
  LoggedTesting line;
  line.testing = 3;
  line.participant = "P-07";
  line.start = "2026-12-22T18:40:01+01:00";
  line.end = "2026-12-22T18:44:59+01:00";
  line.machine = "xt";
  line.station = "0.1.0";
  return line;
}

TEST(TestingSubmission, CarriesTheRatingsTheParticipantAndTheLineAsLogged) {
  LoggedTesting line = Line();
  line.stationId = "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d";
  const Json body = Json::parse(results::SubmissionBody(Key, Record(), &line, Directory));
  EXPECT_EQ(body["key"], Key);
  EXPECT_EQ(body["participant"], "P-07");
  EXPECT_EQ(body["ratings"], "234512345123451234512345123451234512345123451234");
  // The line's id differs from Directory, so a body that replaced it would fail here.
  EXPECT_EQ(std::get<LoggedTesting>(*results::ParseLogLine(body["log"].dump())), line);
}

// A line logged before stations had ids is the directory's, as the export has it.
TEST(TestingSubmission, ALineWithoutTheStationsIdGetsTheDirectorys) {
  const LoggedTesting line = Line();
  const Json body = Json::parse(results::SubmissionBody(Key, Record(), &line, Directory));
  EXPECT_EQ(body["log"]["station_id"], Directory);
}

TEST(TestingSubmission, AnUnknownOrRecoveredLineSendsAnEmptyLogAndNoCode) {
  LoggedTesting recovered;
  recovered.testing = 3;
  recovered.recovered = true;
  recovered.machine = "xt";
  // The recovered line has its machine set, so the empty log shows that even filled fields are
  // left out.
  const LoggedTesting* const lines[] = {nullptr, &recovered};
  for (const LoggedTesting* line : lines) {
    const Json body = Json::parse(results::SubmissionBody(Key, Record(), line, Directory));
    EXPECT_EQ(body["log"], Json::object());
    EXPECT_FALSE(body.contains("participant"));
  }
}

}  // namespace
