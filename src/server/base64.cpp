/*
 * Decodes base64 by collecting six bits a character into a group, which yields three bytes at
 * every fourth character; padding is counted first and left out of the loop.
 */
#include "server/base64.h"

#include <cstdint>

namespace server {

namespace {

// A character's six bits; -1 for one outside the alphabet.
int SixBits(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::string> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    const int bits = SixBits(text[i]);
    // Also refuses an = anywhere but in the last two places, as it is outside the alphabet.
    if (bits < 0) return std::nullopt;
    group = (group << 6) | static_cast<std::uint32_t>(bits);
    if (i % 4 == 3) {
      bytes.push_back(static_cast<char>(group >> 16));
      bytes.push_back(static_cast<char>(group >> 8));
      bytes.push_back(static_cast<char>(group));
      group = 0;
    }
  }
  // The last group's two or three characters give one or two bytes.
  if (padding == 2) bytes.push_back(static_cast<char>(group >> 4));
  // Three characters carry 18 bits, the lowest two unused: TWE= gives 79236, then 77 (M) and, in
  // the low byte, 97 (a).
  if (padding == 1) {
    bytes.push_back(static_cast<char>(group >> 10));
    bytes.push_back(static_cast<char>(group >> 2));
  }
  return bytes;
}

}  // namespace server
