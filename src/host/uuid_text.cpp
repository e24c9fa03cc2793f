#include "host/uuid_text.h"

#include <cstddef>

namespace host {

namespace {

constexpr std::string_view Hex = "0123456789abcdef";
constexpr std::size_t VersionDigit = 12;  // the high half of byte 6
constexpr std::size_t VariantDigit = 16;  // the high half of byte 8: 10 in its top bits

}  // namespace

std::string UuidText(std::string_view digits, char version) {
  std::string uuid(digits.substr(0, 32));
  uuid[VersionDigit] = version;
  uuid[VariantDigit] = Hex[8 + (Hex.find(uuid[VariantDigit]) & 3U)];
  for (const std::size_t hyphen : {8U, 13U, 18U, 23U}) uuid.insert(hyphen, 1, '-');
  return uuid;
}

}  // namespace host
