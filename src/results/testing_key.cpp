#include "results/testing_key.h"

#include <cstddef>
#include <span>

#include "results/sha256.h"

namespace results {

namespace {

constexpr std::string_view Hex = "0123456789abcdef";
constexpr std::size_t KeyDigits = 32;
constexpr std::size_t VersionDigit = 12;  // the high half of byte 6
constexpr std::size_t VariantDigit = 16;  // the high half of byte 8: 10 in its top bits

}  // namespace

std::string TestingKey(std::string_view stationId, std::int64_t testing) {
  const std::string name = std::string(stationId) + "/" + std::to_string(testing);
  Sha256 hash;
  hash.Update(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
  std::string digits = hash.HexDigest().substr(0, KeyDigits);
  digits[VersionDigit] = '8';
  digits[VariantDigit] = Hex[8 + (Hex.find(digits[VariantDigit]) & 3U)];
  return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" + digits.substr(16, 4) +
         "-" + digits.substr(20);
}

}  // namespace results
