#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "host/descriptor.h"

namespace host {

// What stands in a file's place when it is not a regular file: "a symbolic link",
// "a directory", "a FIFO" or "a device"; nothing for a regular file or no entry at
// all. The entry itself is looked at, never what a link points to.
std::optional<std::string> NotARegularFile(const std::filesystem::path& entry);

// Why a file did not open as a regular file.
struct OpenRefusal {
  int error = 0;                        // the host's error number, when the open itself failed
  std::optional<std::string> standing;  // otherwise what stands in the file's place
  std::string Text() const;             // "a FIFO, not a file", or the host's reason
};

// Opens a regular file, never through a symbolic link and never waiting on a FIFO
// or a device in its place: those are refused with the problem saying what stands
// there, like every other failure (with the host's reason). The flags are open(2)'s
// (O_RDONLY, O_WRONLY or O_RDWR, with O_CREAT, O_EXCL, O_TRUNC, O_APPEND as wanted);
// a file created gets mode 0666 less the umask.
std::optional<Descriptor> OpenRegularFile(const std::filesystem::path& file, int flags, OpenRefusal& refusal);
std::optional<Descriptor> OpenRegularFile(const std::filesystem::path& file, int flags, std::string& problem);

// The whole of a regular file opened as above, refused when it holds more than
// limit bytes: no format this system reads is larger than its own bound, and a
// file that is cannot be one of its files.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::uint64_t limit,
                                           std::string& problem);

}  // namespace host
