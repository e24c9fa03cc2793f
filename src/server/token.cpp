/*
 * Makes link tokens from libsodium's random bytes and checks the shape of texts offered as tokens.
 * Bytes enter a bit buffer from the right, and characters leave it five bits at a time from the
 * top.
 */
#include "server/token.h"

#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace server {

namespace {

constexpr std::string_view Alphabet = "abcdefghijklmnopqrstuvwxyz234567";
constexpr std::size_t TokenBytes = 16;
// Rounded up: (128 + 4) / 5 = 26 characters.
constexpr std::size_t TokenLength = (TokenBytes * 8 + 4) / 5;

}  // namespace

std::string NewToken() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  std::array<unsigned char, TokenBytes> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  std::string token;
  std::uint32_t bits = 0;
  int held = 0;
  for (const unsigned char byte : bytes) {
    bits = (bits << 8U) | byte;
    held += 8;
    while (held >= 5) {
      held -= 5;
      token += Alphabet[(bits >> static_cast<unsigned>(held)) & 31U];
    }
  }
  // 25 characters use 125 bits; the last three are shifted left by two.
  if (held > 0) token += Alphabet[(bits << static_cast<unsigned>(5 - held)) & 31U];
  return token;
}

bool IsTokenShaped(std::string_view text) {
  return text.size() == TokenLength && text.find_first_not_of(Alphabet) == std::string_view::npos;
}

}  // namespace server
