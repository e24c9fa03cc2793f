#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace station {

// A file of the shipped data sets; a set of "all" belongs to every language.
struct ShippedFile {
  std::string_view set;
  std::string_view name;
  std::span<const unsigned char> bytes;
};

std::span<const ShippedFile> ShippedFiles();

// Gives a station directory the files of the language's data set that it lacks;
// a file that is there, in whatever case of its name, is never overwritten. An
// empty string, or the file that could not be written with the host's reason.
std::string FillStationDirectory(const std::filesystem::path& directory, std::string_view language);

// The language whose shipped texts the directory holds as they were shipped;
// nothing when its texts are missing or were changed.
std::optional<std::string_view> LanguageOfTexts(const std::filesystem::path& directory);

// Makes a new station directory with the language's data set, whole or not at
// all: the files go into a folder beside it, which takes the directory's name (in
// place of an empty folder there) only once every file is complete. An empty string, or what failed with the host's
// reason, and then nothing is left behind (nor the folders above it that it made),
// so that a later run makes it anew.
std::string MakeStationDirectory(const std::filesystem::path& directory, std::string_view language);

}  // namespace station
