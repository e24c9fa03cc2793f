/*
 * Picks the station directory from the caller's choice or the environment, the first that is
 * present winning; it neither creates the directory nor checks that it exists.
 */
#include "host/station_directory_place.h"

#include <cstdlib>

namespace host {

namespace {

std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset, so the search goes on to the next one.
  return value != nullptr && *value != '\0' ? std::filesystem::path(value) : std::filesystem::path();
}

}  // namespace

std::filesystem::path StationDirectory(const std::optional<std::filesystem::path>& given) {
  if (given) return *given;
  if (auto home = FromEnvironment("VIZORA_HOME"); !home.empty()) return home;
  if (auto data = FromEnvironment("XDG_DATA_HOME"); !data.empty()) return data / "vizora";
  return FromEnvironment("HOME") / ".local" / "share" / "vizora";
}

}  // namespace host
