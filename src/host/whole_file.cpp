#include "host/whole_file.h"

#include <unistd.h>

#include <fstream>
#include <string>

namespace host {

bool WriteWholeFile(const std::filesystem::path& file,
                    const std::function<bool(const std::filesystem::path&)>& writer) {
  std::filesystem::path partial = file;
  partial += ".part" + std::to_string(getpid());
  std::error_code error;
  if (writer(partial)) {
    std::filesystem::rename(partial, file, error);
    if (!error) return true;
  }
  std::filesystem::remove(partial, error);
  return false;
}

bool WriteWholeFile(const std::filesystem::path& file, std::span<const char> bytes) {
  return WriteWholeFile(file, [bytes](const std::filesystem::path& partial) {
    std::ofstream out(partial, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
  });
}

}  // namespace host
