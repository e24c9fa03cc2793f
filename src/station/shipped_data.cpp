#include "station/shipped_data.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

namespace station {

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return text;
}

bool HasFile(const std::filesystem::path& directory, std::string_view name) {
  const std::string wanted = Upper(std::string(name));
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error))
    if (Upper(entry.path().filename().string()) == wanted) return true;
  return false;
}

}  // namespace

void FillStationDirectory(const std::filesystem::path& directory, std::string_view language) {
  for (const ShippedFile& file : ShippedFiles()) {
    if (file.set != "all" && file.set != language) continue;
    if (HasFile(directory, file.name)) continue;
    std::ofstream out(directory / std::string(file.name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
  }
}

}  // namespace station
