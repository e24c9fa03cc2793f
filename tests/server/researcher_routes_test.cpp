/*
 * Checks what a researcher can do over HTTP: log in, make and share studies, download testings,
 * withdraw a participant and close a study. Two fixtures each start a server over a SQLite file in
 * a temporary folder; the first fills a study through the store, the second makes its studies
 * through the API as researchers would. A login's Set-Cookie header is cut down to a Cookie
 * header, which the later requests carry. Participants' testings come in through the public link
 * without that cookie, and tests look at both the answers and the store.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "server/password.h"
#include "server/running_server.h"
#include "server/sent_testing.h"
#include "server/sqlite_store.h"
#include "server/study_export.h"
#include "server/study_server.h"
#include "server/token.h"
#include "support/temp_folder.h"
#include "support/vizora_files.h"

namespace {

using ::testing::HasSubstr;
using testing_support::KeyOf;
using testing_support::SentRatings;

// A study of two testings and a researcher, served.
class ResearcherRoutes : public ::testing::Test {
 protected:
  // The testings go straight into the store with ratings of one repeated digit, so that their
  // bytes are easy to tell apart in the archive.
  ResearcherRoutes() : store_(server::OpenSqliteStore(folder_.Path() / "studies.db")) {
    study_ = store_->CreateStudy({"pilot", "en", {"PIC", "TXT"}, std::nullopt, std::nullopt, std::nullopt});
    const std::string link = server::NewToken();
    store_->AddLink(study_, server::LinkKind::Open, link);
    store_->StoreTesting(link, {KeyOf(1), "P1", std::string(48, '1'), {}, "test"});
    store_->StoreTesting(link, {KeyOf(2), "P2", std::string(48, '5'), {}, "test"});
    server_.emplace(*store_, folder_.Path());
  }

  // The JSON is joined by hand without escaping, so a name or password given here must hold no
  // quote or backslash.
  httplib::Result LogIn(const std::string& name, const std::string& password) {
    return server_->Client().Post("/api/v1/login", R"({"name":")" + name + R"(","password":")" + password + "\"}",
                                  "application/json");
  }
  httplib::Result Get(const std::string& path, const std::string& cookie = "") {
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    return server_->Client().Get(path.c_str(), headers);
  }
  std::string Study(const std::string& rest) { return "/api/v1/studies/" + std::to_string(study_) + rest; }

  testing_support::TempFolder folder_;
  std::unique_ptr<server::Store> store_;
  std::int64_t study_ = 0;
  std::optional<testing_support::RunningServer> server_;
};

TEST_F(ResearcherRoutes, GivesAStudysTestingsOnlyWithASession) {
  ASSERT_TRUE(store_->AddResearcher("ada", server::PasswordHash("correct horse")));
  for (const std::string& path : {Study("/VIZORA.DAT"), Study("/testings.csv"), std::string("/api/v1/studies")})
    EXPECT_EQ(Get(path)->status, 401) << path;

  const auto login = LogIn("ada", "correct horse");
  ASSERT_EQ(login->status, 204);
  const std::string setCookie = login->get_header_value("Set-Cookie");
  EXPECT_THAT(setCookie, HasSubstr("HttpOnly"));
  EXPECT_THAT(setCookie, HasSubstr("SameSite=Strict"));
  // A browser sends back just the part before the first semicolon, as the rest are attributes. The
  // other cookie in front shows that the session is found among several.
  const std::string cookie = "other=1; " + setCookie.substr(0, setCookie.find(';'));

  const auto archive = Get(Study("/VIZORA.DAT"), cookie);
  ASSERT_EQ(archive->status, 200);
  // A testing takes 48 bytes in the archive, one for each rating, and the digit '1' becomes the
  // byte 1. The testings follow in the order they were stored.
  EXPECT_EQ(archive->body, std::string(48, '\1') + std::string(48, '\5'));
  const auto csv = Get(Study("/testings.csv?log=1"), cookie);
  EXPECT_EQ(csv->status, 200);
  EXPECT_THAT(csv->body, HasSubstr(",participant,"));
  // Three line ends: the heading and one row for each testing.
  EXPECT_EQ(std::count(csv->body.begin(), csv->body.end(), '\n'), 3);
  EXPECT_THAT(Get(Study("/testings.json"), cookie)->body, HasSubstr("{\"testing\":2,"));
  EXPECT_EQ(Get("/api/v1/studies/99/VIZORA.DAT", cookie)->status, 404);

  httplib::Headers headers{{"Cookie", cookie}};
  EXPECT_EQ(server_->Client().Post("/api/v1/logout", headers, "", "application/json")->status, 204);
  // The same cookie worked before the logout, so this 401 means that the server itself ended the
  // session. A new token that no login gave out fares the same.
  EXPECT_EQ(Get(Study("/VIZORA.DAT"), cookie)->status, 401);
  EXPECT_EQ(Get(Study("/VIZORA.DAT"), "vizora_session=" + server::NewToken())->status, 401);
}

// The first three failures are answered at once, and the third starts a wait of one second. The
// fourth try falls within it and gets 429 with the seconds left, not a check of the password.
TEST_F(ResearcherRoutes, SlowsFailedLogins) {
  for (int attempt = 0; attempt < 3; ++attempt) EXPECT_EQ(LogIn("nobody", "guess")->status, 401);
  const auto slowed = LogIn("nobody", "guess");
  EXPECT_EQ(slowed->status, 429);
  EXPECT_EQ(slowed->get_header_value("Retry-After"), "1");
  EXPECT_EQ(server_->Client().Post("/api/v1/login", "{}", "application/json")->status, 400);
}

using Json = nlohmann::json;

const std::string AdaPassword = "correct horse battery";

// A server with the researchers ada and bob, over a database file of its own.
class ResearcherApi : public ::testing::Test {
 protected:
  // Database() reads folder_, which is declared before store_ and so exists when the store is
  // opened. The web folder stays empty.
  ResearcherApi() : store_(server::OpenSqliteStore(Database())) {
    std::filesystem::create_directories(folder_.Path() / "web");
    store_->AddResearcher("ada", server::PasswordHash(AdaPassword));
    store_->AddResearcher("bob", server::PasswordHash("bob's own"));
    server_.emplace(*store_, folder_.Path() / "web");
  }

  std::filesystem::path Database() const { return folder_.Path() / "studies.db"; }
  httplib::Client Client() { return server_->Client(); }

  // The JSON library does the escaping here, so names and passwords may hold characters such as
  // quotes.
  httplib::Result LogIn(const std::string& name, const std::string& password) {
    return Client().Post("/api/v1/login", Json{{"name", name}, {"password", password}}.dump(), "application/json");
  }
  // The session's Cookie header, from a login that must succeed.
  std::string Session(const std::string& name = "ada", const std::string& password = AdaPassword) {
    const auto login = LogIn(name, password);
    EXPECT_EQ(login->status, 204);
    const std::string cookie = login->get_header_value("Set-Cookie");
    return cookie.substr(0, cookie.find(';'));
  }
  httplib::Result Get(const std::string& cookie, const std::string& path) {
    return Client().Get(path.c_str(), {{"Cookie", cookie}});
  }
  // The headers come by value, so the cookie is added to a copy and a caller may use the same set
  // for several requests.
  httplib::Result Post(const std::string& cookie, const std::string& path, const Json& body,
                       httplib::Headers headers = {}) {
    headers.emplace("Cookie", cookie);
    return Client().Post(path.c_str(), headers, body.dump(), "application/json");
  }
  httplib::Result Delete(const std::string& cookie, const std::string& path, httplib::Headers headers = {}) {
    headers.emplace("Cookie", cookie);
    return Client().Delete(path.c_str(), headers);
  }
  // The checks here are EXPECT, since gtest's ASSERT returns without a value and cannot stand in a
  // function that gives one back. If the study was not made, reading its id throws and ends the
  // test.
  std::int64_t NewStudy(const std::string& cookie, const std::string& name = "Pilot") {
    const auto made = Post(cookie, "/api/v1/studies", {{"name", name}, {"lang", "en"}});
    EXPECT_EQ(made->status, 201);
    return Json::parse(made->body)["id"].get<std::int64_t>();
  }
  // Sends the testing as a participant's page would, through the study's open link and without a
  // session. The key must be new to the study, because a repeated one is answered with 200 and
  // fails the check.
  void StoreTesting(std::int64_t study, const std::string& participant, int key) {
    const std::string token = store_->OpenLink(study).value();
    const auto stored = Client().Post(
        ("/api/v1/links/" + token + "/testings").c_str(),
        Json{{"key", KeyOf(key)}, {"participant", participant}, {"ratings", SentRatings}}.dump(), "application/json");
    EXPECT_EQ(stored->status, 201);
  }

  testing_support::TempFolder folder_;
  std::unique_ptr<server::Store> store_;
  std::optional<testing_support::RunningServer> server_;
};

// A logout has two halves, both checked: Max-Age=0 makes the browser drop the cookie, and the old
// cookie sent once more is refused.
TEST_F(ResearcherApi, ALoginGivesASessionCookieThatLogoutEnds) {
  const auto login = LogIn("ada", AdaPassword);
  ASSERT_EQ(login->status, 204);
  const std::string cookie = login->get_header_value("Set-Cookie");
  EXPECT_TRUE(cookie.starts_with("vizora_session=")) << cookie;
  EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos) << cookie;
  EXPECT_EQ(cookie.find("Secure"), std::string::npos) << "the public address is http: " << cookie;
  const std::string session = cookie.substr(0, cookie.find(';'));

  EXPECT_EQ(Json::parse(Get(session, "/api/v1/session")->body), (Json{{"name", "ada"}}));
  const auto out = Post(session, "/api/v1/logout", Json::object());
  EXPECT_EQ(out->status, 204);
  EXPECT_NE(out->get_header_value("Set-Cookie").find("Max-Age=0"), std::string::npos);
  EXPECT_EQ(Get(session, "/api/v1/session")->status, 401) << "the session ends on the server, not just the cookie";
  EXPECT_EQ(Get(session, "/api/v1/studies")->status, 401);
}

// A second server runs over the same store, so ada can log in there too. The client still connects
// by plain HTTP, which shows that the attribute follows the public address the server was given,
// not the connection.
TEST_F(ResearcherApi, TheCookieIsSecureWhenThePublicAddressIsHttps) {
  testing_support::RunningServer https(*store_, folder_.Path() / "web", "https://study.example.org");
  const auto login =
      https.Client().Post("/api/v1/login", Json{{"name", "ada"}, {"password", AdaPassword}}.dump(), "application/json");
  ASSERT_EQ(login->status, 204);
  EXPECT_NE(login->get_header_value("Set-Cookie").find("; Secure"), std::string::npos);
}

// The two bodies must be equal, or the answer would tell which names exist. Ada has three failures
// by the fourth try, so her wait has begun. The address has four in all, under the ten that would
// slow it, so bob can still log in from there.
TEST_F(ResearcherApi, AWrongPasswordAndAnUnknownNameGetTheSameAnswerAndGuessesAreSlowed) {
  const auto wrong = LogIn("ada", "guess 1");
  const auto unknown = LogIn("nobody", "guess 1");
  EXPECT_EQ(wrong->status, 401);
  EXPECT_EQ(unknown->status, 401);
  EXPECT_EQ(wrong->body, unknown->body);
  EXPECT_TRUE(wrong->get_header_value("Set-Cookie").empty());
  EXPECT_EQ(LogIn("ada", "guess 2")->status, 401);
  EXPECT_EQ(LogIn("ada", "guess 3")->status, 401);
  // Past the free tries even the right password waits, unchecked.
  const auto refused = LogIn("ada", AdaPassword);
  EXPECT_EQ(refused->status, 429);
  EXPECT_EQ(refused->get_header_value("Retry-After"), "1");
  EXPECT_EQ(LogIn("bob", "bob's own")->status, 204) << "another name is not slowed by them";
}

TEST_F(ResearcherApi, NeitherThePasswordNorTheSessionTokenIsKeptInTheDatabase) {
  const std::string session = Session();
  LogIn("ada", "a wrong one");
  // The store is closed before its files are read from the folder, so what it wrote is there to be
  // searched.
  store_.reset();
  std::string bytes;
  for (const auto& file : std::filesystem::directory_iterator(folder_.Path())) {
    if (!file.is_regular_file()) continue;
    std::ifstream in(file.path(), std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Without this the three searches below would also pass on an empty text. Finding a hash proves
  // that the place where a password would have been kept is among the bytes.
  ASSERT_NE(bytes.find("$argon2id$"), std::string::npos) << "the database files were read";
  EXPECT_EQ(bytes.find(AdaPassword), std::string::npos);
  EXPECT_EQ(bytes.find("a wrong one"), std::string::npos);
  // The session is "vizora_session=" and the token, so the search takes what follows the equals
  // sign.
  EXPECT_EQ(bytes.find(session.substr(session.find('=') + 1)), std::string::npos);
}

TEST_F(ResearcherApi, AChangeFromAnotherSiteIsRefusedAndChangesNothing) {
  const std::string session = Session();
  const auto study = NewStudy(session);
  StoreTesting(study, "P1", 1);
  const std::string path = "/api/v1/studies/" + std::to_string(study);
  // Each set has one of the two headers, so either must be enough to refuse the change by itself.
  const httplib::Headers fromAnotherSite[] = {{{"Origin", "https://evil.example"}}, {{"Sec-Fetch-Site", "cross-site"}}};
  for (const auto& headers : fromAnotherSite) {
    EXPECT_EQ(Delete(session, path + "/participants/P1", headers)->status, 403);
    EXPECT_EQ(Post(session, path + "/links", {{"personal", 1}}, headers)->status, 403);
    EXPECT_EQ(Post(session, "/api/v1/logout", Json::object(), headers)->status, 403);
  }
  // The session sent along was a good one, so the 403s came from the headers. One link, one
  // testing and a live session show that none of the three changes went through.
  const auto shown = Json::parse(Get(session, path)->body);
  EXPECT_EQ(shown["links"].size(), 1U);
  EXPECT_EQ(shown["testings"], 1);
  EXPECT_EQ(Get(session, "/api/v1/session")->status, 200);
}

// Bob gets 404 and not 403, so the answer does not tell him that the study exists. The empty
// ending in the list is the study itself. Sharing with a name nobody has is a 404 too, and after a
// real share the same path opens to him.
TEST_F(ResearcherApi, AResearcherSeesOnlyTheStudiesTheyMadeOrWereGiven) {
  const std::string ada = Session(), bob = Session("bob", "bob's own");
  const auto study = NewStudy(ada);
  const std::string path = "/api/v1/studies/" + std::to_string(study);
  EXPECT_EQ(Json::parse(Get(bob, "/api/v1/studies")->body), Json::array());
  for (const std::string what : {"", "/testings.csv", "/VIZORA.DAT", "/vizora-log.jsonl", "/testings/1/chart.svg"})
    EXPECT_EQ(Get(bob, path + what)->status, 404) << what;
  EXPECT_EQ(Delete(bob, path + "/participants/P1")->status, 404);
  EXPECT_EQ(Post(ada, path + "/shares", {{"name", "nobody"}})->status, 404);
  EXPECT_EQ(Post(ada, path + "/shares", {{"name", "bob"}})->status, 204);
  EXPECT_EQ(Json::parse(Get(bob, "/api/v1/studies")->body)[0]["name"], "Pilot");
  EXPECT_EQ(Get(bob, path)->status, 200);
}

TEST_F(ResearcherApi, AStudyMadeTakesLinksAndShowsTheirStatesAndItsProgress) {
  const std::string session = Session();
  // An empty name, a language the server does not take and a completion address that is a script
  // are each refused before a study is made.
  EXPECT_EQ(Post(session, "/api/v1/studies", {{"name", ""}})->status, 400);
  EXPECT_EQ(Post(session, "/api/v1/studies", {{"name", "x"}, {"lang", "de"}})->status, 400);
  EXPECT_EQ(Post(session, "/api/v1/studies", {{"name", "x"}, {"completion_url", "javascript:alert(1)"}})->status, 400);
  const auto study = NewStudy(session);
  const std::string path = "/api/v1/studies/" + std::to_string(study);
  EXPECT_EQ(Post(session, path + "/links", {{"personal", 0}})->status, 400);
  const auto made = Post(session, path + "/links", {{"personal", 3}});
  ASSERT_EQ(made->status, 201);
  const auto links = Json::parse(made->body)["links"];
  ASSERT_EQ(links.size(), 3U);
  // The address is made from the public address the server was given, which here has no port, and
  // from /p/, the path of personal links.
  EXPECT_TRUE(links[0].get<std::string>().starts_with("http://127.0.0.1/p/"));
  StoreTesting(study, "P1", 1);
  StoreTesting(study, "P2", 2);

  const auto shown = Json::parse(Get(session, path)->body);
  EXPECT_EQ(shown["name"], "Pilot");
  // Four links: the open one that came with the study, shown first, and the three just made. Both
  // testings went through the open link, so the personal ones are still unused.
  ASSERT_EQ(shown["links"].size(), 4U);
  EXPECT_EQ(shown["links"][0]["kind"], "open");
  EXPECT_EQ(shown["links"][1]["state"], "unused");
  EXPECT_EQ(shown["progress"]["stored"], 2);
  EXPECT_EQ(shown["progress"]["by_participant"],
            (Json::array({{{"participant", "P1"}, {"stored", 1}, {"started", 0}, {"aborted", 0}},
                          {{"participant", "P2"}, {"stored", 1}, {"started", 0}, {"aborted", 0}}})));
  EXPECT_EQ(shown["progress"]["by_day"][0]["stored"], 2);
}

// Turns three bytes at a time into four characters of six bits. For "Ma" the group is 4D6100,
// which gives 19, 22 and 4, so T, W and E; the fourth character would lie past the end and becomes
// "=".
std::string Base64(const std::string& bytes) {
  static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const auto byte = [&bytes](std::size_t at) -> std::uint32_t {
      // The cast keeps a byte of 80 or more from turning negative, which would set the upper bits
      // of the group. Past the end it gives zero, so the last group is filled up.
      return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0U;
    };
    const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    // With n bytes left in the last group, n + 1 characters carry data and the rest are padding.
    for (std::size_t k = 0; k < 4; ++k) text += i + k <= bytes.size() ? Alphabet[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return text;
}

// One's own portrait file and texts are checked as the picture tool checks them.
TEST_F(ResearcherApi, AStudyOfOnesOwnDataSetIsTakenOnlyWhenItsFilesPassTheCheck) {
  const std::string session = Session();
  const std::string pictures = testing_support::PictureFileOf(), texts = testing_support::TextFile();
  // Each row spoils one thing and names a piece of the message that must come back: too few
  // records, a wrong text file, a file left out, and text that is not base64.
  const struct {
    Json files;
    std::string said;
  } refused[] = {
      {{{"pictures", Base64(testing_support::PictureFileOf(40))}, {"texts", Base64(texts)}},
       "only 42 of the 50 records"},
      {{{"pictures", Base64(pictures)}, {"texts", Base64(testing_support::ReportPart())}}, "Vizora.txt:"},
      {{{"pictures", Base64(pictures)}}, "both in base64"},
      {{{"pictures", "not base64!"}, {"texts", Base64(texts)}}, "both in base64"},
  };
  for (const auto& c : refused) {
    // The row is copied and given a proper name, so the files are the one reason left for a
    // refusal.
    Json body = c.files;
    body["name"] = "Own";
    const auto answer = Post(session, "/api/v1/studies", body);
    EXPECT_EQ(answer->status, 400) << c.said;
    EXPECT_THAT(answer->body, HasSubstr(c.said));
  }
  EXPECT_TRUE(Json::parse(Get(session, "/api/v1/studies")->body).empty());  // nothing stored

  const auto made =
      Post(session, "/api/v1/studies", {{"name", "Own"}, {"pictures", Base64(pictures)}, {"texts", Base64(texts)}});
  ASSERT_EQ(made->status, 201) << made->body;
  // The bytes are read back from the store and compared whole, which shows that decoding and
  // storing changed nothing in them.
  const auto data = store_->StudyData(Json::parse(made->body)["id"].get<std::int64_t>());
  ASSERT_TRUE(data);
  EXPECT_EQ(data->pictures, pictures);
  EXPECT_EQ(data->texts, texts);
}

// Only the study's creation takes a body larger than the others' bound.
TEST_F(ResearcherApi, OnlyTheStudysCreationTakesALargeBody) {
  const std::string session = Session();
  // Spaces after a JSON value are allowed, so they make a body too long without changing what it
  // says.
  const std::string large(server::RequestBodyLimit + 1, ' ');
  const auto Send = [&](const std::string& path, const std::string& body) {
    const auto answer = Client().Post(path.c_str(), {{"Cookie", session}}, body, "application/json");
    // Gives 0 when no answer came, so a broken connection shows as a wrong status and not as a
    // read of an empty result.
    return answer ? answer->status : 0;
  };
  // This body is over the common limit and still makes a study. The same spaces behind a request
  // for links are refused, and past StudyRequestLimit the creation is refused as well.
  EXPECT_EQ(Send("/api/v1/studies", "{\"name\":\"Big\"}" + large), 201);
  EXPECT_EQ(Send("/api/v1/studies/1/links", "{\"personal\":1}" + large), 413);
  EXPECT_EQ(Send("/api/v1/studies", std::string(server::StudyRequestLimit + 1, ' ')), 413);
}

TEST_F(ResearcherApi, AClosedStudyRefusesNewTestingsButAcknowledgesStoredOnesAgain) {
  const std::string ada = Session(), bob = Session("bob", "bob's own");
  const auto study = NewStudy(ada);
  const std::string path = "/api/v1/studies/" + std::to_string(study);
  StoreTesting(study, "P1", 1);
  // Neither a researcher without the study nor a request from another site can close it, and the
  // study is seen to be still open after both.
  EXPECT_EQ(Post(bob, path + "/close", Json::object())->status, 404);
  EXPECT_EQ(Post(ada, path + "/close", Json::object(), {{"Origin", "https://elsewhere.example"}})->status, 403);
  EXPECT_FALSE(Json::parse(Get(ada, path)->body)["closed"].get<bool>());

  EXPECT_EQ(Post(ada, path + "/close", Json::object())->status, 204);
  EXPECT_TRUE(Json::parse(Get(ada, path)->body)["closed"].get<bool>());
  const std::string link = "/api/v1/links/" + store_->OpenLink(study).value();
  EXPECT_TRUE(Json::parse(Client().Get(link.c_str())->body)["closed"].get<bool>());
  const auto Send = [&](const std::string& key) {
    return Client().Post((link + "/testings").c_str(),
                         Json{{"key", key}, {"participant", "P2"}, {"ratings", SentRatings}}.dump(),
                         "application/json");
  };
  // A key not stored yet meets the closed study and gets 410, with a text that says why.
  const auto fresh = Send(KeyOf(2));
  EXPECT_EQ(fresh->status, 410);
  EXPECT_THAT(fresh->body, HasSubstr("closed"));
  // This body names P2 while the stored testing was sent as P1, and it is still acknowledged as
  // number 1: a resend is known by its key. So a page that lost its answer before the closing can
  // still finish.
  const auto again = Send(KeyOf(1));
  EXPECT_EQ(again->status, 200);
  EXPECT_EQ(again->body, R"({"testing":1})");
  EXPECT_EQ(store_->Testings(study).size(), 1U);
}

// The two events share a key and a participant but are counted apart, under started and aborted.
// The code with a tab in it is refused and adds no row, so P9 stands alone with nothing stored.
TEST_F(ResearcherApi, RunsAreCountedByTheParticipantTheirPageNamed) {
  const std::string session = Session();
  const auto study = NewStudy(session);
  const std::string events = "/api/v1/links/" + store_->OpenLink(study).value() + "/events";
  for (const char* state : {"started", "aborted"})
    EXPECT_EQ(Client()
                  .Post(events.c_str(), Json{{"key", KeyOf(9)}, {"state", state}, {"participant", "P9"}}.dump(),
                        "application/json")
                  ->status,
              204);
  EXPECT_EQ(
      Client()
          .Post(events.c_str(), Json{{"key", KeyOf(9)}, {"state", "started"}, {"participant", "bad\tcode"}}.dump(),
                "application/json")
          ->status,
      400);
  const auto shown = Json::parse(Get(session, "/api/v1/studies/" + std::to_string(study))->body);
  EXPECT_EQ(shown["progress"]["by_participant"],
            (Json::array({{{"participant", "P9"}, {"stored", 0}, {"started", 1}, {"aborted", 1}}})));
}

TEST_F(ResearcherApi, ALoginClearsAwayEndedSessions) {
  store_->AddSession("bob", "ended long ago", 1);
  Session();
  // The session ended at 1 and is looked up as of time 0, when it would still be running. Finding
  // nothing therefore means that the login removed it, not just that it had run out.
  EXPECT_FALSE(store_->SessionResearcher("ended long ago", 0).has_value());
}

TEST_F(ResearcherApi, DownloadsAreTheExportsBytesNamedByTheStudy) {
  const std::string session = Session();
  // The plain file name keeps just the "2" of this name, so the expected names below start with
  // it.
  const auto study = NewStudy(session, "Пилот 2");
  StoreTesting(study, "P1", 1);
  const std::string path = "/api/v1/studies/" + std::to_string(study);
  // A row pairs a query with the options it should be read as, such as log=1 with the first of the
  // two flags set.
  const struct {
    std::string query;
    results::ExportOptions options;
    std::string fileName;
  } downloads[] = {
      {"testings.csv", {}, "2-testings.csv"},
      {"testings.csv?log=1",
       {results::ExportFormat::Csv, results::ExportShape::Wide, results::ExportNumbers::Plain, true, false},
       "2-testings.csv"},
      {"testings.json?numbers=exact",
       {results::ExportFormat::Json, results::ExportShape::Wide, results::ExportNumbers::Exact, false, false},
       "2-testings.json"},
      {"testings.csv?shape=long",
       {results::ExportFormat::Csv, results::ExportShape::Long, results::ExportNumbers::Plain, false, false},
       "2-testings-long.csv"},
  };
  for (const auto& download : downloads) {
    const auto got = Get(session, path + "/" + download.query);
    std::ostringstream exported, warnings;
    // The expected text comes from the exporter itself, called with those options. The test thus
    // checks how the query is read and that the bytes pass unchanged, not the format of the
    // export.
    server::ExportStudy(*store_, study, download.options, exported, warnings);
    EXPECT_EQ(got->body, exported.str()) << download.query;
    EXPECT_TRUE(
        got->get_header_value("Content-Disposition").starts_with("attachment; filename=\"" + download.fileName + "\""))
        << got->get_header_value("Content-Disposition");
  }
  // A shape the server does not know is an error, not a silent return to the wide one.
  EXPECT_EQ(Get(session, path + "/testings.csv?shape=tall")->status, 400);
  const auto archive = Get(session, path + "/VIZORA.DAT");
  EXPECT_EQ(archive->body.size(), 48U);
  // The byte holds the number 1, not the digit, which would be 49.
  EXPECT_EQ(archive->body[0], 1);
  EXPECT_NE(archive->get_header_value("Content-Disposition").find("VIZORA.DAT"), std::string::npos);
  const auto chart = Get(session, path + "/testings/1/chart.svg");
  EXPECT_EQ(chart->get_header_value("Content-Type"), "image/svg+xml");
  EXPECT_TRUE(chart->body.starts_with("<svg"));
  EXPECT_EQ(Get(session, path + "/testings/2/chart.svg")->status, 404);
}

TEST_F(ResearcherApi, AWithdrawalRemovesTheParticipantsTestingsAndIsShown) {
  const std::string session = Session();
  const auto study = NewStudy(session);
  StoreTesting(study, "<b>P1</b>", 1);
  StoreTesting(study, "P2", 2);
  StoreTesting(study, "<b>P1</b>", 3);
  const std::string path = "/api/v1/studies/" + std::to_string(study);
  // The code is percent-encoded, with %2F for its slash. It must be split off the path before it
  // is decoded, or that slash would end it early.
  const auto withdrawn = Delete(session, path + "/participants/%3Cb%3EP1%3C%2Fb%3E");
  ASSERT_EQ(withdrawn->status, 200);
  EXPECT_EQ(Json::parse(withdrawn->body), (Json{{"removed", 2}}));

  const auto rows = Json::parse(Get(session, path + "/testings.json")->body);
  // P2's testing was the second of three and is now the first, so a testing's number can change
  // after a withdrawal.
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0]["testing"], 1) << "the archive's records follow without a gap";
  EXPECT_EQ(Get(session, path + "/VIZORA.DAT")->body.size(), 48U);
  const auto shown = Json::parse(Get(session, path)->body);
  ASSERT_EQ(shown["withdrawals"].size(), 1U);
  // The code comes back exactly as it was sent, tags included, so whoever shows it must put it in
  // as text. The record keeps the count of removed testings though they are gone.
  EXPECT_EQ(shown["withdrawals"][0]["participant"], "<b>P1</b>");
  EXPECT_EQ(shown["withdrawals"][0]["researcher"], "ada");
  EXPECT_EQ(shown["withdrawals"][0]["testings"], 2);
}

// The pages are asked for without a session, and no study 7 exists, yet both paths give the page:
// access is decided where the data is asked for. The fixture's web folder is empty, so the
// dashboard's files do not come from there.
TEST_F(ResearcherApi, TheDashboardIsItsOwnPageUnderAPolicyThatRunsNoInlineScript) {
  EXPECT_EQ(Client().Get("/")->get_header_value("Location"), "/admin/");
  for (const std::string path : {"/admin/", "/admin/studies/7"}) {
    const auto page = Client().Get(path.c_str());
    ASSERT_EQ(page->status, 200) << path;
    EXPECT_NE(page->body.find("<script src=\"/admin/dashboard.js\""), std::string::npos);
    const std::string policy = page->get_header_value("Content-Security-Policy");
    EXPECT_NE(policy.find("script-src 'self'"), std::string::npos);
    EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos);
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos);
    EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
  }
  const auto script = Client().Get("/admin/dashboard.js");
  EXPECT_EQ(script->status, 200);
  EXPECT_EQ(script->body.find("innerHTML"), std::string::npos) << "values go in as text";
  EXPECT_EQ(Client().Get("/admin/dashboard.css")->status, 200);
}

}  // namespace
