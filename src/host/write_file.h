#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace host {

// Writes a file that is not there yet, every byte of it, through to the disk;
// the host's reason when that fails (a full disk, a file size limit), with the
// file removed again.
std::string WriteNewFile(const std::filesystem::path& file, std::span<const unsigned char> bytes);

}  // namespace host
