#pragma once

#include <filesystem>
#include <string>

namespace server {

// Copies the SQLite database to file as it stands at one moment, with SQLite's
// online backup, while servers go on storing testings in it: every testing
// committed before the copy began is in it. The file is written whole or not at
// all; one that is there is refused unless replace. The reason when the copy is
// not made, else "".
std::string BackUpSqlite(const std::filesystem::path& database, const std::filesystem::path& file, bool replace);

}  // namespace server
