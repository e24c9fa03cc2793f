#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// How long a researcher's session lasts from its login.
inline constexpr std::chrono::hours SessionLifetime{12};

// The Set-Cookie value that gives the browser a session's token: out of reach of
// the page's scripts, never sent along with a request another site starts, and
// over https only when the server's public address is https.
std::string SessionCookie(const std::string& token, bool secure);
// The Set-Cookie value that makes the browser forget the session.
std::string EndedSessionCookie(bool secure);

// The session's token from a request's Cookie header; nothing when it has none
// of a token's shape.
std::optional<std::string> SessionTokenOf(std::string_view cookieHeader);

// What the store keeps of a session's token: its BLAKE2b digest in hex, so that
// a copy of the database opens no session.
std::string SessionDigest(const std::string& token);

}  // namespace server
