#include "host/station_id.h"

#include <array>
#include <cstdint>
#include <random>
#include <span>

#include "host/regular_file.h"
#include "host/write_file.h"

namespace host {

namespace {

constexpr std::size_t IdLength = 36;
constexpr std::array<std::size_t, 4> HyphenPlaces = {8, 13, 18, 23};
constexpr std::size_t VersionPlace = 14;  // the version digit, 4 for a random id
constexpr std::size_t VariantPlace = 19;  // the variant digit, 8 to b for RFC 4122's

bool IsHyphenPlace(std::size_t place) {
  for (std::size_t hyphen : HyphenPlaces)
    if (place == hyphen) return true;
  return false;
}

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string NewStationId() {
  std::random_device source;
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const std::uint32_t word = source();
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0FU) | 0x40U);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3FU) | 0x80U);
  constexpr std::string_view Hex = "0123456789abcdef";
  std::string id;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (IsHyphenPlace(id.size())) id += '-';
    id += Hex[bytes[i] >> 4U];
    id += Hex[bytes[i] & 0x0FU];
  }
  return id;
}

bool IsStationId(std::string_view text) {
  if (text.size() != IdLength) return false;
  for (std::size_t place = 0; place < text.size(); ++place)
    if (IsHyphenPlace(place) ? text[place] != '-' : !IsLowerHex(text[place])) return false;
  const char variant = text[VariantPlace];
  return text[VersionPlace] == '4' && (variant == '8' || variant == '9' || variant == 'a' || variant == 'b');
}

std::optional<std::string> ReadStationId(const std::filesystem::path& directory, std::string& problem) {
  const std::filesystem::path file = directory / StationIdName;
  std::error_code error;
  if (std::filesystem::symlink_status(file, error).type() == std::filesystem::file_type::not_found) return "";
  const auto text = ReadRegularFile(file, IdLength + 2, problem);
  if (!text) return std::nullopt;
  std::string_view id = *text;
  if (id.ends_with('\n')) id.remove_suffix(1);
  if (!IsStationId(id)) {
    problem = "the station's id is not one line of a random UUID (" + std::to_string(IdLength) + " characters)";
    return std::nullopt;
  }
  return std::string(id);
}

std::optional<std::string> KeepStationId(const std::filesystem::path& directory, std::string& problem) {
  auto id = ReadStationId(directory, problem);
  if (!id || !id->empty()) return id;
  const std::string line = NewStationId() + "\n";
  problem = WriteNewFile(directory / StationIdName,
                         std::span(reinterpret_cast<const unsigned char*>(line.data()), line.size()));
  if (!problem.empty()) return std::nullopt;
  return line.substr(0, IdLength);
}

}  // namespace host
