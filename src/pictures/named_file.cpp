/*
 * Resolves the name's links first and reads the target under the limit; a name that cannot be
 * resolved is handed on as given.
 */
#include "pictures/named_file.h"

#include "host/regular_file.h"

namespace pictures {

std::optional<std::string> ReadNamedFile(const std::filesystem::path& file, std::uint64_t limit, std::string& problem) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(file, error);
  return host::ReadRegularFile(error ? file : target, limit, problem);
}

}  // namespace pictures
