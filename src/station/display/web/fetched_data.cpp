// The data sets of the station in a browser. They are not part of the module, which
// the page would otherwise download whole before its first screen: the page fetches
// the files of the one set a new station directory needs into FetchedDataFolder/SET/
// before the station starts, and the station fills the directory from there.

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "host/regular_file.h"
#include "station/shipped_data.h"

namespace station {

namespace {

constexpr const char* FetchedDataFolder = "/fetched";
// A data set's file is a portrait file at most, with room to spare.
constexpr std::uint64_t LargestFile = 2 * 1024 * 1024;

struct FetchedData {
  std::deque<std::string> names;  // a deque, so that the views of the names stay put
  std::deque<std::string> bytes;
  std::vector<ShippedFile> files;
};

FetchedData ReadFetchedData() {
  FetchedData data;
  std::error_code error;
  for (const auto& set : std::filesystem::directory_iterator(FetchedDataFolder, error))
    for (const auto& entry : std::filesystem::directory_iterator(set.path(), error)) {
      std::string problem;
      auto bytes = host::ReadRegularFile(entry.path(), LargestFile, problem);
      if (!bytes) continue;
      data.names.push_back(set.path().filename().string());
      const std::string& setName = data.names.back();
      data.names.push_back(entry.path().filename().string());
      const std::string& fileName = data.names.back();
      const std::string& content = data.bytes.emplace_back(std::move(*bytes));
      data.files.push_back(
          {setName, fileName, {reinterpret_cast<const unsigned char*>(content.data()), content.size()}});
    }
  return data;
}

}  // namespace

std::span<const ShippedFile> ShippedFiles() {
  static const FetchedData fetched = ReadFetchedData();
  return fetched.files;
}

}  // namespace station
