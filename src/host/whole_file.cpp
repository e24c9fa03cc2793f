#include "host/whole_file.h"

#include <unistd.h>

#include <string>

#include "host/regular_file.h"
#include "host/write_file.h"

namespace host {

bool WriteWholeFile(const std::filesystem::path& file,
                    const std::function<bool(const std::filesystem::path&)>& writer) {
  // The file replaced in one step is the entry itself: a device, a FIFO, a link or
  // a directory there would be swapped for a plain file, so it is left alone.
  if (NotARegularFile(file)) return false;
  std::filesystem::path partial = file;
  partial += ".part" + std::to_string(getpid());
  std::error_code error;
  std::filesystem::remove(partial, error);  // left by an earlier process of this number
  if (writer(partial)) {
    std::filesystem::rename(partial, file, error);
    if (!error) return true;
  }
  std::filesystem::remove(partial, error);
  return false;
}

bool WriteWholeFile(const std::filesystem::path& file, std::span<const char> bytes) {
  return WriteWholeFile(file, [bytes](const std::filesystem::path& partial) {
    return WriteNewFile(partial, {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}).empty();
  });
}

}  // namespace host
