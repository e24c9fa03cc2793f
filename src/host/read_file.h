#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace host {

// The whole of a file that a user named, or nothing with the reason: a missing
// file, a directory, a device and a file that cannot be read are each said as
// such. A pipe is read to its end.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string& problem);

}  // namespace host
