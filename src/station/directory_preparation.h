#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace station {

// Makes the station directory ready for the PC. One that is not there, or an
// empty folder, is made and filled with the shipped data set of the language, and a
// line says so; one that holds anything is used as it is, with a note when the language asked for is not that
// of its texts. Fill folders beside it that a station killed while filling it left
// are removed. False, after saying why, when the directory cannot be made.
bool PrepareStationDirectory(const std::filesystem::path& directory, const std::optional<std::string>& language,
                             const std::string& stationName, std::ostream& err);

}  // namespace station
