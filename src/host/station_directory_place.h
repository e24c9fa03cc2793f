#pragma once

#include <filesystem>
#include <optional>

namespace host {

// The station directory: the folder given, else $VIZORA_HOME, else
// $XDG_DATA_HOME/vizora, else ~/.local/share/vizora.
std::filesystem::path StationDirectory(const std::optional<std::filesystem::path>& given);

}  // namespace host
