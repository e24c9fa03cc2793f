#pragma once

#include <filesystem>
#include <functional>
#include <span>

namespace host {

// Writes a file whole or not at all: the writer fills a file beside it, which
// then replaces the file in one step; false (and no file changed) when the writer
// or the replacing fails, or when something other than a regular file stands in
// the file's place.
bool WriteWholeFile(const std::filesystem::path& file, const std::function<bool(const std::filesystem::path&)>& writer);

bool WriteWholeFile(const std::filesystem::path& file, std::span<const char> bytes);

}  // namespace host
