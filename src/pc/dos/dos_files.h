#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/descriptor.h"
#include "pc/machine_host.h"

namespace pc {

enum class DosError : std::uint16_t {
  InvalidFunction = 1,
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  InvalidHandle = 6,
  InvalidAccessCode = 12,
};

enum class OpenMode : std::uint8_t { Read = 0, Write = 1, ReadWrite = 2 };
enum class SeekOrigin : std::uint8_t { Start = 0, Current = 1, End = 2 };

template <typename T>
using DosResult = std::variant<T, DosError>;

// The files of the PC's current directory, kept in one host folder. Names are
// DOS 8.3 names, case-insensitive; anything else (a drive, a path, "..", a
// character DOS does not allow, a name longer than 8.3) is refused as path not
// found, so nothing outside the folder can be reached; an entry that is not a
// regular file (a link, a FIFO, a device, a directory) is refused as access
// denied, without being followed or waited on. Two host files that are
// one DOS name (VIZORA.DAT and vizora.dat) are refused as access denied rather
// than one of them taken at random.
class DosFiles {
 public:
  static constexpr std::uint16_t FirstFileHandle = 5;  // 0..4 are the standard devices
  static constexpr std::size_t MaxOpenFiles = 15;
  // DOS counts file positions in 32 bits; a file grows no further than a signed
  // 32-bit size, so that no program's size arithmetic can wrap.
  static constexpr std::uint64_t MaxPosition = 0xFFFFFFFFU;
  static constexpr std::uint64_t MaxFileBytes = 0x7FFFFFFFU;

  explicit DosFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~DosFiles() { CloseAll(); }
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // The upper-case 8.3 form of a DOS file name, or nothing for a name DOS refuses.
  static std::optional<std::string> CanonicalName(std::string_view name);

  DosResult<std::uint16_t> Create(std::string_view name);
  DosResult<std::uint16_t> Open(std::string_view name, std::uint8_t accessCode);
  std::optional<DosError> Close(std::uint16_t handle);
  DosResult<std::uint16_t> Read(std::uint16_t handle, std::span<std::uint8_t> into);
  DosResult<std::uint16_t> Write(std::uint16_t handle, std::span<const std::uint8_t> from);
  // The offset is CX:DX as DOS takes it: unsigned from the start, signed from the
  // current position or the end.
  DosResult<std::uint32_t> Seek(std::uint16_t handle, std::uint8_t origin, std::int32_t offset);
  void CloseAll();

  // The host told of each open, read and write, where it follows the files.
  void SetHost(Host* host) { host_ = host != nullptr && host->FollowsFiles() ? host : nullptr; }
  // The host file that a DOS name opens, or its error.
  DosResult<std::filesystem::path> HostFile(std::string_view name) const { return Resolve(name, false); }

  // Limits what can still be written, as a disk with that much room left.
  void SetFreeDiskBytes(std::optional<std::uint64_t> bytes) { freeBytes_ = bytes; }
  const std::filesystem::path& Folder() const { return folder_; }

  // Whether DOS would write the open host file: not a read-only one, whoever runs the PC.
  static bool Writes(const host::Descriptor& file);

  // The groups of host files in the folder that are one DOS name, for the station to name.
  static std::vector<std::vector<std::string>> NameClashes(const std::filesystem::path& folder);

 private:
  struct OpenFile {
    int fd = -1;
    OpenMode mode = OpenMode::Read;
    std::string name;  // upper case, for the host
  };

  DosResult<std::filesystem::path> Resolve(std::string_view name, bool forCreate) const;
  static DosResult<host::Descriptor> OpenHostFile(const std::filesystem::path& file, int flags, bool writing);
  DosResult<std::uint16_t> Adopt(int fd, OpenMode mode, std::string name);
  void Report(FileEvent::Kind kind, const OpenFile& file, std::uint32_t position, std::uint16_t count) const;
  OpenFile* Find(std::uint16_t handle);

  std::filesystem::path folder_;
  std::array<OpenFile, MaxOpenFiles> files_{};
  std::optional<std::uint64_t> freeBytes_;
  Host* host_ = nullptr;
};

}  // namespace pc
