#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pictures {

// The whole of a file that the user named, or nothing with the reason. The name
// is followed through its links, as a name typed at a shell means, but what it
// leads to is read only when it is a regular file of at most limit bytes: a
// device, a FIFO or a file larger than its kind can be (a sparse giant) is
// refused at once, before anything is taken for it.
std::optional<std::string> ReadNamedFile(const std::filesystem::path& file, std::uint64_t limit, std::string& problem);

}  // namespace pictures
