/*
 * Checks what the request log says and what it leaves out. The first test feeds paths straight to
 * the function that turns them into routes. The second runs a server that logs into a string,
 * sends it three requests that carry a token, a participant's code and ratings, and then reads the
 * log back as lines of JSON.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "server/open_study.h"
#include "server/request_log.h"
#include "server/running_server.h"
#include "server/sqlite_store.h"
#include "server/token.h"
#include "support/temp_folder.h"

namespace {

using Json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

// A token is replaced for its place in the path, not its looks, so a mistyped one is hidden too. A
// known ending such as Vizora.PIC is kept and an unknown one becomes "…", as it could be a name.
// The long path is cut after 160 characters: the slash and 159 nines.
TEST(RequestLog, NamesTheRouteInPlaceOfTokensAndCodes) {
  const std::string token = server::NewToken();
  const struct {
    std::string path, route;
  } cases[] = {
      {"/s/" + token, "/s/:token"},
      {"/p/" + token, "/p/:token"},
      {"/s/mistyped-token", "/s/:token"},
      {"/p/" + token + "/more", "/p/:token/…"},
      {"/api/v1/links/" + token, "/api/v1/links/:token"},
      {"/api/v1/links/" + token + "/testings", "/api/v1/links/:token/testings"},
      {"/api/v1/links/" + token + "/Vizora.PIC", "/api/v1/links/:token/Vizora.PIC"},
      {"/api/v1/links/" + token + "/P1-Ada", "/api/v1/links/:token/…"},
      {"/api/v1/studies/3/participants/Ada Lovelace", "/api/v1/studies/3/participants/:code"},
      {"/api/v1/studies/3/testings/2/chart.svg", "/api/v1/studies/3/testings/2/chart.svg"},
      {"/station/station.wasm", "/station/station.wasm"},
      {"/S/" + token, "/S/:token"},
      {"/healthz", "/healthz"},
      {"/" + std::string(500, '9'), "/" + std::string(159, '9') + "…"},
  };
  for (const auto& c : cases) EXPECT_EQ(server::RouteOf(c.path), c.route) << c.path;
}

// What a participant sends and what opens their study stays out of the log.
TEST(RequestLog, WritesALineForEachRequestWithoutTokensCodesOrRatings) {
  testing_support::TempFolder folder;
  const auto store = server::OpenSqliteStore(folder.Path() / "studies.db");
  std::filesystem::create_directories(folder.Path() / "web");
  folder.Write("web/study.html", "<!DOCTYPE html><title>station</title>");
  const std::string token = testing_support::OpenStudy(*store);
  // Both values are long and unusual, so finding one in the log could not be chance.
  const std::string code = "Participant-Zebra", ratings = "543215432154321543215432154321543215432154321543";
  const std::string testing = Json{
      {"key", "c0ffee00-0000-4000-8000-000000000001"},
      {"participant", code},
      {"ratings", ratings},
      {"log", Json::object()}}.dump();

  std::ostringstream log;
  {
    // The server lives in this inner block, so it is gone before the log is read, and the stream
    // it writes to outlives it.
    const testing_support::RunningServer running(*store, folder.Path() / "web", "http://127.0.0.1", &log);
    auto client = running.Client();
    // One connection, so that each line is written before the next request is
    // read: a request on a new connection could be logged before the last one.
    client.set_keep_alive(true);
    // The code stands in the query here, so the route has to leave the query out as well.
    ASSERT_EQ(client.Get(("/s/" + token + "?participant=" + code).c_str())->status, 200);
    ASSERT_EQ(client.Post(("/api/v1/links/" + token + "/testings").c_str(), testing, "application/json")->status, 201);
    ASSERT_EQ(client.Get("/healthz")->status, 200);
  }

  const std::string text = log.str();
  EXPECT_THAT(text, Not(HasSubstr(token)));
  EXPECT_THAT(text, Not(HasSubstr(code)));
  EXPECT_THAT(text, Not(HasSubstr(ratings)));
  std::vector<Json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  ASSERT_EQ(lines.size(), 3U) << text;
  EXPECT_EQ(lines[0]["route"], "/s/:token");
  EXPECT_EQ(lines[0]["method"], "GET");
  EXPECT_EQ(lines[0]["status"], 200);
  // The page written above is 37 bytes long: 15 for the doctype, 7 and 8 for the title's tags and
  // 7 for "station".
  EXPECT_EQ(lines[0]["bytes"], 37);
  EXPECT_EQ(lines[1]["route"], "/api/v1/links/:token/testings");
  EXPECT_EQ(lines[1]["status"], 201);
  EXPECT_EQ(lines[2]["route"], "/healthz");
  for (const auto& line : lines) {
    // The date is "20" and eight more characters, as in 2031-05-09; the time has milliseconds and
    // ends in Z.
    EXPECT_THAT(line["time"].get<std::string>(), ::testing::MatchesRegex("20[0-9-]{8}T[0-9:]{8}\\.[0-9]{3}Z"));
    EXPECT_GE(line["ms"].get<double>(), 0);
  }
}

}  // namespace
