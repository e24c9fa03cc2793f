/*
 * Checks what a participant's browser can ask of the server, by sending real HTTP requests to a
 * running one and then looking in its store. The fixture makes a study with two links and starts
 * the server over that store, so a test can compare the answer it got with what was in fact kept.
 * Testings are told apart by the key in their body: the same key again plays a resend after a lost
 * answer, a new key plays a new testing. Most tests therefore check the status first and the
 * stored count last.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/running_server.h"
#include "server/sent_testing.h"
#include "server/sqlite_store.h"
#include "server/token.h"
#include "support/temp_folder.h"

namespace {

using Json = nlohmann::json;

using testing_support::KeyOf;
using testing_support::SentRatings;

// Equal arguments give an equal body, so a second call with the same number makes an exact resend.
std::string TestingBody(int key, const std::string& participant = "P1") {
  return Json{{"key", KeyOf(key)}, {"participant", participant}, {"ratings", SentRatings}, {"log", Json::object()}}
      .dump();
}

// A study with an open and a personal link, served over a page folder of its own.
class ParticipantApi : public ::testing::Test {
 protected:
  // The server is started last, in the body, because it needs the filled store and the page
  // folder. The store can be opened in the initializer since folder_ is declared before it and
  // exists by then.
  ParticipantApi() : store_(server::OpenSqliteStore(folder_.Path() / "studies.db")) {
    std::filesystem::create_directories(folder_.Path() / "web");
    folder_.Write("web/study.html", "<!DOCTYPE html><title>station</title>");
    folder_.Write("web/station.wasm", "\0asm");
    study_ = store_->CreateStudy({"pilot", "en", {"PIC", "TXT"}, "Consent", std::nullopt, std::nullopt});
    store_->AddLink(study_, server::LinkKind::Open, open_);
    store_->AddLink(study_, server::LinkKind::Personal, personal_);
    server_.emplace(*store_, folder_.Path() / "web");
  }

  // A new client is made for each call, so threads may post at once without sharing a connection.
  // The result holds no response when the request failed, so check it before reading it where that
  // can happen.
  httplib::Result Post(const std::string& token, const std::string& what, const std::string& body) {
    return Client().Post(("/api/v1/links/" + token + "/" + what).c_str(), body, "application/json");
  }
  httplib::Client Client() { return server_->Client(); }
  std::size_t Stored() { return store_->Testings(study_).size(); }

  // The order of these members matters: they are destroyed from the last to the first, so the
  // server stops before its store closes, and the store closes before its folder is removed.
  testing_support::TempFolder folder_;
  std::unique_ptr<server::Store> store_;
  std::int64_t study_ = 0;
  const std::string open_ = server::NewToken(), personal_ = server::NewToken();
  std::optional<testing_support::RunningServer> server_;
};

// The status tells a new testing (201) from one already stored (200), while the number stays the
// same. Three posts with two keys leave two testings.
TEST_F(ParticipantApi, StoresATestingOnceAndAcknowledgesItAgainWithItsNumber) {
  const auto first = Post(open_, "testings", TestingBody(1));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 201);
  EXPECT_EQ(Json::parse(first->body), (Json{{"testing", 1}}));
  const auto again = Post(open_, "testings", TestingBody(1));
  EXPECT_EQ(again->status, 200);
  EXPECT_EQ(Json::parse(again->body), (Json{{"testing", 1}}));
  EXPECT_EQ(Post(open_, "testings", TestingBody(2))->body, R"({"testing":2})");
  EXPECT_EQ(Stored(), 2U);
}

// A well-formed token that no link has and a text that is no token get the same 404. The last body
// is one byte over the limit, so it is refused for its size before its content matters.
TEST_F(ParticipantApi, RefusesWhatItCannotStoreAndStoresNothingOfIt) {
  const struct {
    std::string token, body;
    int status;
  } cases[] = {
      {open_, "not json", 400},
      {open_, R"({"key":"c0ffee00-0000-4000-8000-000000000001","ratings":"1"})", 400},
      {open_, TestingBody(1, "A\tB"), 400},
      {server::NewToken(), TestingBody(1), 404},
      {"not-a-token", TestingBody(1), 404},
      {open_, std::string(server::RequestBodyLimit + 1, ' '), 413},
  };
  for (const auto& c : cases) {
    const auto result = Post(c.token, "testings", c.body);
    // The message shows 80 characters at most, as the oversized body would otherwise be printed
    // whole.
    ASSERT_TRUE(result) << c.body.substr(0, 80);
    EXPECT_EQ(result->status, c.status) << c.body.substr(0, 80);
    EXPECT_TRUE(Json::parse(result->body).contains("error")) << result->body;
  }
  EXPECT_EQ(Stored(), 0U);
}

// Both posts carry the same key. The 201 at the end thus also shows that the refused one left no
// trace, since a stored key would be answered with 200.
TEST_F(ParticipantApi, RefusesATestingPostedFromAnotherSite) {
  auto client = Client();
  const std::string path = "/api/v1/links/" + open_ + "/testings";
  const auto foreign =
      client.Post(path.c_str(), {{"Origin", "https://elsewhere.example"}}, TestingBody(1), "application/json");
  EXPECT_EQ(foreign->status, 403);
  EXPECT_EQ(Stored(), 0U);
  // The port belongs to an origin, so it has to be the one the server is listening on.
  const std::string own = "http://127.0.0.1:" + std::to_string(server_->Port());
  EXPECT_EQ(client.Post(path.c_str(), {{"Origin", own}}, TestingBody(1), "application/json")->status, 201);
}

// The key is looked at before the link's being used up: the first testing sent again is still
// acknowledged, and a different key gets the conflict.
TEST_F(ParticipantApi, APersonalLinksSecondTestingIsAConflict) {
  EXPECT_EQ(Post(personal_, "testings", TestingBody(1))->status, 201);
  EXPECT_EQ(Post(personal_, "testings", TestingBody(1))->status, 200);
  EXPECT_EQ(Post(personal_, "testings", TestingBody(2))->status, 409);
  EXPECT_EQ(Stored(), 1U);
  const auto link = Client().Get(("/api/v1/links/" + personal_).c_str());
  EXPECT_EQ(Json::parse(link->body)["state"], "stored");
}

// The nulls for closing and completion_url are the two values the fixture left out. An open link
// has no state of its own, as many participants may share it. Both kinds of link lead to the same
// two data files.
TEST_F(ParticipantApi, TellsTheLinksStudyAndGivesItsDataSet) {
  const auto link = Client().Get(("/api/v1/links/" + open_).c_str());
  ASSERT_TRUE(link);
  EXPECT_EQ(link->status, 200);
  EXPECT_EQ(Json::parse(link->body), (Json{{"kind", "open"},
                                           {"study", "pilot"},
                                           {"lang", "en"},
                                           {"consent", "Consent"},
                                           {"closing", nullptr},
                                           {"completion_url", nullptr},
                                           {"closed", false},
                                           {"state", nullptr}}));
  EXPECT_EQ(Client().Get(("/api/v1/links/" + open_ + "/Vizora.PIC").c_str())->body, "PIC");
  const auto texts = Client().Get(("/api/v1/links/" + personal_ + "/Vizora.txt").c_str());
  EXPECT_EQ(texts->body, "TXT");
  EXPECT_EQ(texts->get_header_value("Content-Type"), "application/octet-stream");
  EXPECT_EQ(Client().Get(("/api/v1/links/" + server::NewToken()).c_str())->status, 404);
  EXPECT_EQ(Client().Get(("/api/v1/links/" + server::NewToken() + "/Vizora.PIC").c_str())->status, 404);
}

// An event changes the state that a personal link reports. The same key is taken at both links,
// and a state the server does not know, such as "finished", is a 400, not an event kept as it
// came.
TEST_F(ParticipantApi, KeepsRunEventsOfKnownLinks) {
  const std::string started = Json{{"key", KeyOf(1)}, {"state", "started"}}.dump();
  EXPECT_EQ(Post(personal_, "events", started)->status, 204);
  EXPECT_EQ(Json::parse(Client().Get(("/api/v1/links/" + personal_).c_str())->body)["state"], "started");
  EXPECT_EQ(Post(open_, "events", Json{{"key", KeyOf(1)}, {"state", "aborted"}}.dump())->status, 204);
  EXPECT_EQ(Post(open_, "events", Json{{"key", KeyOf(1)}, {"state", "finished"}}.dump())->status, 400);
  EXPECT_EQ(Post(server::NewToken(), "events", started)->status, 404);
}

// A token works at the address of its own kind, so the two swapped ones are 404 although both
// links exist. The file studies.db does lie one folder above web, so its 404 is not just that of a
// missing file. The headers are compared on the error answers too.
TEST_F(ParticipantApi, ServesThePageAtItsLinksOnlyUnderItsPolicy) {
  const struct {
    std::string path;
    int status;
    std::string body;  // empty: not compared
  } cases[] = {
      {"/s/" + open_, 200, "<!DOCTYPE html><title>station</title>"},
      {"/p/" + personal_, 200, "<!DOCTYPE html><title>station</title>"},
      {"/p/" + open_, 404, ""},
      {"/s/" + personal_, 404, ""},
      {"/s/" + server::NewToken(), 404, ""},
      {"/station/station.wasm", 200, ""},
      {"/station/../studies.db", 404, ""},
      {"/station/.hidden", 404, ""},
      {"/station/missing.js", 404, ""},
      {"/api/v1/studies/1/VIZORA.DAT", 401, ""},  // a researcher's, with a session
      {"/healthz", 200, ""},
  };
  for (const auto& c : cases) {
    const auto result = Client().Get(c.path.c_str());
    ASSERT_TRUE(result) << c.path;
    EXPECT_EQ(result->status, c.status) << c.path;
    if (!c.body.empty()) {
      EXPECT_EQ(result->body, c.body) << c.path;
    }
    EXPECT_EQ(result->get_header_value("Content-Security-Policy"),
              "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data: "
              "blob:; connect-src 'self'; frame-ancestors 'none'")
        << c.path;
    EXPECT_EQ(result->get_header_value("X-Content-Type-Options"), "nosniff") << c.path;
  }
  EXPECT_EQ(Client().Get("/station/station.wasm")->get_header_value("Content-Type"), "application/wasm");
}

// The build's compressed copies of the module go to a browser that takes them, the
// best first; the script goes as it is, for the library to compress as it sends.
TEST_F(ParticipantApi, SendsThePagesCompressedCopyToABrowserThatAcceptsIt) {
  folder_.Write("web/station.wasm", "module");
  folder_.Write("web/station.wasm.br", "brotli copy");
  folder_.Write("web/station.wasm.gz", "gzip copy");
  folder_.Write("web/page.js", "the script");
  folder_.Write("web/page.js.gz", "a gzip copy of the script, which the library's own compression makes needless");
  // The row "xgzip, brx" holds the names gzip and br inside longer words, so a plain substring
  // search for them would wrongly pick a copy. With no header sent, the module goes out as it is.
  const struct {
    std::string file, accepts, encoding, body;
  } cases[] = {
      {"station.wasm", "gzip, deflate, br", "br", "brotli copy"},
      {"station.wasm", "gzip", "gzip", "gzip copy"},
      {"station.wasm", "", "", "module"},
      {"station.wasm", "xgzip, brx", "", "module"},
      {"page.js", "identity", "", "the script"},
  };
  for (const auto& c : cases) {
    auto client = Client();
    // The copies are plain words, not real compressed data. The client must leave them as they
    // came, or it would try to unpack them and the bodies could not be compared.
    client.set_decompress(false);
    httplib::Headers headers;
    if (!c.accepts.empty()) headers.emplace("Accept-Encoding", c.accepts);
    const auto result = client.Get(("/station/" + c.file).c_str(), headers);
    ASSERT_TRUE(result) << c.file;
    EXPECT_EQ(result->status, 200) << c.file << " " << c.accepts;
    EXPECT_EQ(result->get_header_value("Content-Encoding"), c.encoding) << c.file << " " << c.accepts;
    EXPECT_EQ(result->body, c.body) << c.file << " " << c.accepts;
  }
}

// Participants sending at once, each testing twice as after a lost answer: every
// one stored once, numbered 1..N without a gap.
TEST_F(ParticipantApi, NumbersConcurrentSubmissionsWithoutAGap) {
  // The keys are c * 10 + i, so client 3 sends 30 to 39 and no two clients share one: 80 keys in
  // 160 posts.
  constexpr int Clients = 8, Each = 10;
  std::vector<std::thread> clients;
  // The sets are made before the threads start and each thread fills its own, so no lock is
  // needed.
  std::vector<std::set<std::int64_t>> numbers(Clients);
  for (int c = 0; c < Clients; ++c)
    clients.emplace_back([&, c] {
      for (int i = 0; i < Each; ++i)
        for (int send = 0; send < 2; ++send)
          if (const auto result = Post(open_, "testings", TestingBody(c * Each + i)))
            numbers[static_cast<std::size_t>(c)].insert(Json::parse(result->body)["testing"].get<std::int64_t>());
    });
  for (auto& client : clients) client.join();
  // Eighty different whole numbers with 1 as the lowest and 80 as the highest leave no room for a
  // gap.
  std::set<std::int64_t> all;
  for (const auto& some : numbers) all.insert(some.begin(), some.end());
  ASSERT_EQ(all.size(), static_cast<std::size_t>(Clients * Each));
  EXPECT_EQ(*all.begin(), 1);
  EXPECT_EQ(*all.rbegin(), Clients * Each);
  EXPECT_EQ(Stored(), static_cast<std::size_t>(Clients * Each));
}

}  // namespace
