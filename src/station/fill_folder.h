#pragma once

#include <sys/types.h>

#include <filesystem>

namespace station {

// The folder beside a new station directory in which the station of that process
// fills it before giving it the directory's name: .NAME.filling-PID.
std::filesystem::path FillFolder(const std::filesystem::path& directory, pid_t process);

// Removes the fill folders beside the directory whose process is gone: what a
// station killed while it filled the directory left behind. A folder of a process
// that still runs, or of a name that is no fill folder's, is left alone.
void RemoveStaleFillFolders(const std::filesystem::path& directory);

}  // namespace station
