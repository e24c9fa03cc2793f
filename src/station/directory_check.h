#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace station {

// What in the station directory would keep the PC from storing a testing, looked
// at before the test begins so that no subject rates the portraits for nothing:
// the archive is a regular file the PC can read and write, or one it can make; the
// report, where it is, the same; the portraits and the texts, where they are,
// regular files it can read; the research log, where it is, a regular file the
// station can append to; and no two host files are one name to the PC. A line for
// each problem, naming the entry and why; none when all is fit.
std::vector<std::string> TestFileProblems(const std::filesystem::path& directory);

}  // namespace station
