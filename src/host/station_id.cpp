/*
 * Gives a station directory a lasting random id, kept as one line of text in a file there.
 * KeepStationId reads it through ReadStationId and makes a new one only when no file exists; a
 * file that is unreadable or malformed is reported and left as it is. An empty string therefore
 * means "no id yet", while nullopt means failure with the problem set.
 */
#include "host/station_id.h"

#include <array>
#include <cstdint>
#include <random>
#include <span>

#include "host/regular_file.h"
#include "host/uuid_text.h"
#include "host/write_file.h"

namespace host {

namespace {

// 32 hex digits and 4 hyphens.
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
  constexpr std::string_view Hex = "0123456789abcdef";
  std::string digits;
  for (int word = 0; word < 4; ++word) {
    const std::uint32_t bits = source();
    // Each 32-bit word gives eight hex digits, lowest four bits first, so four words make the 32
    // digits.
    for (int shift = 0; shift < 32; shift += 4) digits += Hex[(bits >> shift) & 0x0FU];
  }
  return UuidText(digits, '4');
}

// Upper-case digits are refused, so an id has just one accepted spelling.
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
  // The entry itself is looked at, so a dangling symbolic link does not pass for a missing id; it
  // goes on to ReadRegularFile, which refuses it.
  if (std::filesystem::symlink_status(file, error).type() == std::filesystem::file_type::not_found) return "";
  // The limit of 38 leaves room for the newline and one byte more. An id ending in CR LF is thus
  // read, but fails the check below, as only the LF is removed.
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
  // Both a failure and an id already present are returned as they are; only the empty string goes
  // on to create the file.
  if (!id || !id->empty()) return id;
  const std::string line = NewStationId() + "\n";
  problem = WriteNewFile(directory / StationIdName,
                         std::span(reinterpret_cast<const unsigned char*>(line.data()), line.size()));
  if (!problem.empty()) return std::nullopt;
  return line.substr(0, IdLength);
}

}  // namespace host
