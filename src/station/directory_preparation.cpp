/*
 * Clears leftover fill folders, then either leaves a directory with content as it is or has
 * MakeStationDirectory fill a missing or empty one. A path that is no directory and a failed
 * filling return false; a language mismatch is only noted.
 */
#include "station/directory_preparation.h"

#include <ostream>

#include "station/fill_folder.h"
#include "station/options.h"
#include "station/shipped_data.h"

namespace station {

bool PrepareStationDirectory(const std::filesystem::path& directory, const std::optional<std::string>& language,
                             const std::string& stationName, std::ostream& err) {
  RemoveStaleFillFolders(directory);
  std::error_code error;
  // An empty folder holds nothing to keep: it is filled as a new one, in its place
  // (where a link leads, the folder it leads to).
  std::filesystem::path made = directory;
  if (std::filesystem::exists(directory, error)) {
    if (!std::filesystem::is_directory(directory, error)) {
      err << stationName << ": " << directory.string() << " is not a directory\n";
      return false;
    }
    // A directory whose content cannot be read counts as holding something, so it is not filled.
    if (!std::filesystem::is_empty(directory, error) || error) {
      const auto held = LanguageOfTexts(directory);
      // No note where no language was asked for or that of the texts cannot be told.
      if (language && held && *held != *language)
        err << stationName << ": " << directory.string() << " holds the " << *held << " texts; --lang " << *language
            << " fills new station directories only\n";
      return true;
    }
    // Only the filling uses the resolved path; the messages keep the one given.
    made = std::filesystem::canonical(directory, error);
    if (error) made = directory;
  }
  const std::string set = language.value_or(DefaultLanguage);
  if (const std::string problem = MakeStationDirectory(made, set); !problem.empty()) {
    err << stationName << ": cannot make the station directory " << directory.string() << ": " << problem << "\n";
    return false;
  }
  err << stationName << ": made the station directory " << directory.string() << " with the " << set << " data set\n";
  return true;
}

}  // namespace station
