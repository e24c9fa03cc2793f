#pragma once

#include <filesystem>
#include <functional>
#include <span>

namespace host {

// Writes a file whole or not at all: the writer fills a file beside it, which
// then replaces the file in one step; false (and no file changed) when the writer
// or the replacing fails.
bool WriteWholeFile(const std::filesystem::path& file,
                    const std::function<bool(const std::filesystem::path&)>& writer);

bool WriteWholeFile(const std::filesystem::path& file, std::span<const char> bytes);

}  // namespace host
