#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace results {

// A stored testing's key for the study server, the same each time it is sent, so
// that the server stores it once however often a station sends it: a name-based
// UUID (version 8) from the SHA-256 of "STATION_ID/N", the station directory's id
// and the testing's number, as 8-4-4-4-12 lower-case hex digits.
std::string TestingKey(std::string_view stationId, std::int64_t testing);

}  // namespace results
