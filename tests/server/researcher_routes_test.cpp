#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "server/password.h"
#include "server/running_server.h"
#include "server/sqlite_store.h"
#include "server/token.h"
#include "support/temp_folder.h"

namespace {

using ::testing::HasSubstr;

// A study of two testings and a researcher, served.
class ResearcherRoutes : public ::testing::Test {
 protected:
  ResearcherRoutes() : store_(server::OpenSqliteStore(folder_.Path() / "studies.db")) {
    study_ = store_->CreateStudy({"pilot", "en", {"PIC", "TXT"}, std::nullopt, std::nullopt, std::nullopt});
    const std::string link = server::NewToken();
    store_->AddLink(study_, server::LinkKind::Open, link);
    store_->StoreTesting(link, {"00000000-0000-4000-8000-000000000001", "P1", std::string(48, '1'), {}, "test"});
    store_->StoreTesting(link, {"00000000-0000-4000-8000-000000000002", "P2", std::string(48, '5'), {}, "test"});
    server_.emplace(*store_, folder_.Path());
  }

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
  const std::string cookie = "other=1; " + setCookie.substr(0, setCookie.find(';'));

  const auto archive = Get(Study("/VIZORA.DAT"), cookie);
  ASSERT_EQ(archive->status, 200);
  EXPECT_EQ(archive->body, std::string(48, '\1') + std::string(48, '\5'));
  const auto csv = Get(Study("/testings.csv?log=1"), cookie);
  EXPECT_EQ(csv->status, 200);
  EXPECT_THAT(csv->body, HasSubstr(",participant,"));
  EXPECT_EQ(std::count(csv->body.begin(), csv->body.end(), '\n'), 3);
  EXPECT_THAT(Get(Study("/testings.json"), cookie)->body, HasSubstr("{\"testing\":2,"));
  EXPECT_EQ(Get("/api/v1/studies/99/VIZORA.DAT", cookie)->status, 404);

  httplib::Headers headers{{"Cookie", cookie}};
  EXPECT_EQ(server_->Client().Post("/api/v1/logout", headers, "", "application/json")->status, 204);
  EXPECT_EQ(Get(Study("/VIZORA.DAT"), cookie)->status, 401);
  EXPECT_EQ(Get(Study("/VIZORA.DAT"), "vizora_session=" + server::NewToken())->status, 401);
}

TEST_F(ResearcherRoutes, SlowsFailedLogins) {
  for (int attempt = 0; attempt < 3; ++attempt) EXPECT_EQ(LogIn("nobody", "guess")->status, 401);
  const auto slowed = LogIn("nobody", "guess");
  EXPECT_EQ(slowed->status, 429);
  EXPECT_EQ(slowed->get_header_value("Retry-After"), "1");
  EXPECT_EQ(server_->Client().Post("/api/v1/login", "{}", "application/json")->status, 400);
}

}  // namespace
