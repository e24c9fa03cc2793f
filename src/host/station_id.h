#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// A station directory's own id, so that the testings of many stations can be
// merged: a random UUID (version 4) in a host file of the directory that no DOS
// name reaches, one line.
inline constexpr std::string_view StationIdName = "vizora-station-id";

// A new random id, from the host's random source: 36 characters, lower-case hex
// digits in groups of 8-4-4-4-12.
std::string NewStationId();
bool IsStationId(std::string_view text);

// The directory's id; empty when it has none yet. Nothing, with the reason, when
// the file cannot be read or does not hold an id.
std::optional<std::string> ReadStationId(const std::filesystem::path& directory, std::string& problem);
// The directory's id, a new one written whole where it has none. Nothing, with the
// reason, when it cannot be read or written.
std::optional<std::string> KeepStationId(const std::filesystem::path& directory, std::string& problem);

}  // namespace host
