/*
 * Pins the exact text of the session cookie, how its token is read back from a request's Cookie
 * header, and the digest taken of a token. Tokens are made afresh by NewToken, so the expectations
 * are built around whatever it returns.
 */
#include "server/session_cookie.h"

#include <gtest/gtest.h>

#include "server/token.h"

namespace {

TEST(SessionCookie, IsOutOfScriptsReachSentOnlyByThisSiteAndSecureOverHttps) {
  const std::string token = server::NewToken();
  EXPECT_EQ(server::SessionCookie(token, false),
            "vizora_session=" + token + "; Path=/; Max-Age=43200; HttpOnly; SameSite=Strict");
  EXPECT_EQ(server::SessionCookie(token, true),
            "vizora_session=" + token + "; Path=/; Max-Age=43200; HttpOnly; SameSite=Strict; Secure");
  // Browsers replace a cookie only when name and path agree, so both stay as they were at login;
  // Max-Age=0 then makes the browser drop it.
  EXPECT_EQ(server::EndedSessionCookie(true), "vizora_session=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict; Secure");
}

TEST(SessionCookie, TokenIsFoundAmongOtherCookiesAndNothingElseIsTaken) {
  const std::string token = server::NewToken();
  // The name must match whole, so "xvizora_session" does not count, and a token with one extra
  // character is refused rather than cut to length.
  const struct {
    std::string header;
    std::optional<std::string> token;
  } cases[] = {
      {"vizora_session=" + token, token},
      {"theme=dark; vizora_session=" + token + "; lang=en", token},
      {"xvizora_session=" + token, std::nullopt},
      {"vizora_session=", std::nullopt},
      {"vizora_session=' OR 1=1 --", std::nullopt},
      {"vizora_session=" + token + "x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(server::SessionTokenOf(c.header), c.token) << c.header;
}

TEST(SessionCookie, DigestIsFixedForATokenAndDiffersBetweenTokens) {
  const std::string token = server::NewToken();
  const std::string digest = server::SessionDigest(token);
  EXPECT_EQ(digest.size(), 64U);
  // The same token gives the same digest, so a digest can serve as a lookup key, which a random
  // salt would prevent.
  EXPECT_EQ(server::SessionDigest(token), digest);
  EXPECT_NE(server::SessionDigest(server::NewToken()), digest);
  EXPECT_EQ(digest.find(token), std::string::npos);
}

}  // namespace
