#include "station/shipped_data.h"

#include <fstream>
#include <string>

#include "pc/dos_files.h"

namespace station {

namespace {

// A file that the PC would find under the name, as DOS matches names.
bool HasFile(const std::filesystem::path& directory, std::string_view name) {
  const auto wanted = pc::DosFiles::CanonicalName(name);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error))
    if (pc::DosFiles::CanonicalName(entry.path().filename().string()) == wanted) return true;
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
