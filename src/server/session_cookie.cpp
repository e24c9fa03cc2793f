/*
 * Writes the cookie that holds a researcher's session token, reads it back from a request, and
 * turns the token into the digest the store keeps. Setting and ending share one attribute builder,
 * so both name the same cookie and path, which a browser needs in order to replace it.
 */
#include "server/session_cookie.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

#include "server/token.h"

namespace server {

namespace {

constexpr std::string_view CookieName = "vizora_session";

std::string Attributes(bool secure, long long maxAge) {
  return "; Path=/; Max-Age=" + std::to_string(maxAge) + "; HttpOnly; SameSite=Strict" + (secure ? "; Secure" : "");
}

}  // namespace

std::string SessionCookie(const std::string& token, bool secure) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(SessionLifetime).count();
  return std::string(CookieName) + "=" + token + Attributes(secure, seconds);
}

std::string EndedSessionCookie(bool secure) { return std::string(CookieName) + "=" + Attributes(secure, 0); }

std::optional<std::string> SessionTokenOf(std::string_view cookieHeader) {
  while (!cookieHeader.empty()) {
    const auto end = cookieHeader.find(';');
    std::string_view pair = cookieHeader.substr(0, end);
    cookieHeader = end == std::string_view::npos ? std::string_view() : cookieHeader.substr(end + 1);
    while (pair.starts_with(' ')) pair.remove_prefix(1);
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos || pair.substr(0, equals) != CookieName) continue;
    const std::string_view value = pair.substr(equals + 1);
    // A matching name with a malformed value does not end the search, so a later pair of the same
    // name can still supply the token.
    if (IsTokenShaped(value)) return std::string(value);
  }
  return std::nullopt;
}

std::string SessionDigest(const std::string& token) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  std::array<unsigned char, crypto_generichash_BYTES> digest{};
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                     nullptr, 0);
  // Two hex characters for a digest byte plus the closing zero: a 32-byte digest needs 65
  // characters.
  std::array<char, crypto_generichash_BYTES * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  return hex.data();
}

}  // namespace server
