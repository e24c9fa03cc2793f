/*
 * Checks how request bodies are turned into testings and run events, and how a browser's name is
 * turned into a source text. A reader returns a variant, either the value read or a text with the
 * reason for refusal, so the tests first ask which one it holds. The bodies are put together from
 * small pieces of JSON, which lets a case spoil one field and leave the others valid.
 */
#include "server/submission_body.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "results/research_log.h"

namespace {

using ::testing::HasSubstr;

// A valid value: 48 digits. The refused cases below show that 0 and 6 lie outside the range.
const std::string Ratings(48, '5');
const std::string Key = "0F8FAD5B-D9CB-469F-A165-70867728950E";

std::string Body(const std::string& fields) { return "{" + fields + "}"; }
// Ends the key with a comma, so the rest must hold at least one field or the body is no JSON.
std::string KeyAnd(const std::string& rest) { return "\"key\":\"" + Key + "\"," + rest; }

TEST(SubmissionBody, ATestingIsReadWithItsKeyInLowerCase) {
  const auto read =
      server::ReadTestingBody(Body(KeyAnd("\"participant\":\"P 7\",\"ratings\":\"" + Ratings + "\",\"extra\":1")));
  // The message after << is evaluated just when the check fails. On success the variant holds no
  // string, and std::get would throw.
  ASSERT_TRUE(std::holds_alternative<server::NewTesting>(read)) << std::get<std::string>(read);
  const auto& testing = std::get<server::NewTesting>(read);
  // The key was sent in capitals. With one spelling for a key, the same testing sent in another
  // case is still the same key.
  EXPECT_EQ(testing.key, "0f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_EQ(testing.participant, "P 7");
  EXPECT_EQ(testing.ratings, Ratings);
  EXPECT_FALSE(testing.logLine.has_value());
}

// A testing line is kept as the page wrote it, its fields in their order; an
// empty log, or none, stands for facts not known.
TEST(SubmissionBody, ALogIsATestingLineOrNothing) {
  results::LoggedTesting logged;
  logged.testing = 3;
  logged.participant = "P";
  logged.machine = "xt";
  logged.portraits[0] = {812, 2, results::AnswerInput::Touch};
  const std::string line = results::FormatLogLine(logged);
  // Each log text brings its own leading comma, so the empty one leaves a valid body without the
  // field.
  const struct {
    std::string log;
    std::optional<std::string> kept;
  } cases[] = {
      {"", std::nullopt}, {",\"log\":{}", std::nullopt}, {",\"log\":null", std::nullopt}, {",\"log\":" + line, line}};
  for (const auto& c : cases) {
    const auto read = server::ReadTestingBody(Body(KeyAnd("\"ratings\":\"" + Ratings + "\"" + c.log)));
    ASSERT_TRUE(std::holds_alternative<server::NewTesting>(read)) << c.log << std::get<std::string>(read);
    EXPECT_EQ(std::get<server::NewTesting>(read).logLine, c.kept) << c.log;
  }
}

TEST(SubmissionBody, AMalformedTestingIsRefusedWithTheReason) {
  const std::string ratings = "\"ratings\":\"" + Ratings + "\"";
  // Each body is wrong in one respect, so the reason can be traced to it. The lengths sit next to
  // the limits: 47 and 49 ratings around 48, and 201 characters of participant just above 200. A
  // rating of 47 ones and a 6 has the right length and fails by its last digit. Escapes such as
  // \\n reach the reader as JSON escapes, so the check has to look at the decoded text.
  const struct {
    std::string body;
    std::string reason;
  } cases[] = {
      {"", "JSON object"},
      {"[1]", "JSON object"},
      {"{\"key\":", "JSON object"},
      {Body(ratings), "UUID"},
      {Body("\"key\":\"0f8fad5b-d9cb-469f-a165-70867728950\"," + ratings), "UUID"},   // a digit short
      {Body("\"key\":\"0f8fad5b+d9cb-469f-a165-70867728950e\"," + ratings), "UUID"},  // no dash
      {Body("\"key\":\"0g8fad5b-d9cb-469f-a165-70867728950e\"," + ratings), "UUID"},  // no hex digit
      {Body("\"key\":7," + ratings), "UUID"},
      {Body(KeyAnd("\"ratings\":\"" + std::string(47, '1') + "\"")), "48 digits"},
      {Body(KeyAnd("\"ratings\":\"" + std::string(47, '1') + "6\"")), "48 digits"},
      {Body(KeyAnd("\"ratings\":\"" + std::string(47, '1') + "0\"")), "48 digits"},
      {Body(KeyAnd("\"ratings\":\"" + std::string(49, '1') + "\"")), "48 digits"},
      {Body(KeyAnd("\"participant\":\"x\"")), "48 digits"},
      {Body(KeyAnd("\"participant\":\"A\\nB\"," + ratings)), "printable"},
      {Body(KeyAnd("\"participant\":\"A\\u202eB\"," + ratings)), "writing direction"},
      {Body(KeyAnd("\"participant\":\"" + std::string(201, 'x') + "\"," + ratings)), "at most 200"},
      {Body(KeyAnd("\"participant\":5," + ratings)), "text"},
      {Body(KeyAnd(ratings + ",\"log\":\"{}\"")), "line of the research log"},
      {Body(KeyAnd(ratings + ",\"log\":{\"kind\":\"review\",\"testing\":1,\"time\":\"t\"}")), "testing line"},
      {Body(KeyAnd(ratings + ",\"log\":{\"testing\":1}")), "testing line"},
      {"{\"key\":\"\xFF\"}", "JSON object"},  // not UTF-8
  };
  for (const auto& c : cases) {
    const auto read = server::ReadTestingBody(c.body);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.body;
    // Only part of the reason is compared, which leaves its wording free to change around that
    // part.
    EXPECT_THAT(std::get<std::string>(read), HasSubstr(c.reason)) << c.body;
  }
}

TEST(SubmissionBody, ARunEventIsStartedOrAborted) {
  // The state carries its own quotes, so that a bare number can be tried as well.
  const struct {
    std::string state;
    bool taken;
  } cases[] = {{"\"started\"", true}, {"\"aborted\"", true}, {"\"stored\"", false}, {"1", false}};
  for (const auto& c : cases) {
    const auto read = server::ReadRunEventBody(Body(KeyAnd("\"state\":" + c.state)));
    EXPECT_EQ(std::holds_alternative<server::RunEvent>(read), c.taken) << c.state;
  }
  // The loop above shows just that a state is accepted; this shows that "aborted" is not read as
  // Started. The last check leaves out the key, which a run event needs too.
  EXPECT_EQ(std::get<server::RunEvent>(server::ReadRunEventBody(Body(KeyAnd("\"state\":\"aborted\"")))).state,
            server::RunState::Aborted);
  EXPECT_TRUE(std::holds_alternative<std::string>(server::ReadRunEventBody(Body("\"state\":\"started\""))));
}

// A browser's name of any bytes is kept as bounded printable text, which every
// database takes.
TEST(SubmissionBody, TheSourceIsTheBrowsersNameAsPrintableText) {
  EXPECT_EQ(server::SourceOfAgent("Mozilla/5.0 (X11)"), "Mozilla/5.0 (X11)");
  // Replacement goes byte by byte: the three bytes before the space give three question marks, and
  // the one letter encoded in two bytes after it gives two.
  EXPECT_EQ(server::SourceOfAgent("Agent\xFF\xFE\x01 \xD0\x96"), "Agent??? ??");
  EXPECT_EQ(server::SourceOfAgent(""), "unknown");
  // Cut to 256 characters, so the two bytes after the 300 letters never show up as question marks.
  EXPECT_EQ(server::SourceOfAgent(std::string(300, 'a') + "\xD0\x96"), std::string(256, 'a'));
}

// A run's participant code is optional and checked as a testing's.
TEST(SubmissionBody, ARunEventMayCarryAParticipantCode) {
  // The code is compared just for accepted bodies. A missing participant and null both give an
  // empty code, while a number or a control character refuses the whole event.
  const struct {
    std::string participant;
    bool taken;
    std::string code;
  } cases[] = {{"", true, ""},
               {",\"participant\":\"P42\"", true, "P42"},
               {",\"participant\":null", true, ""},
               {",\"participant\":42", false, ""},
               {",\"participant\":\"A\\u0007B\"", false, ""}};
  for (const auto& c : cases) {
    const auto read = server::ReadRunEventBody(Body(KeyAnd("\"state\":\"started\"" + c.participant)));
    ASSERT_EQ(std::holds_alternative<server::RunEvent>(read), c.taken) << c.participant;
    if (c.taken) {
      EXPECT_EQ(std::get<server::RunEvent>(read).participant, c.code) << c.participant;
    }
  }
}

}  // namespace
