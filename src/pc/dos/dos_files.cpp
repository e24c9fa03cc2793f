/*
 * Maps DOS file handles to host descriptors for files in one folder. Create and Open turn a DOS
 * name into a host path with Resolve, open it through OpenHostFile and hand the descriptor to
 * Adopt, which gives it a slot in files_. Read, Write, Seek and Close then look the handle up with
 * Find, and a free slot is one whose fd is negative. The file position is kept by the host
 * descriptor alone, so it is asked for with lseek whenever it is needed. Failures come back as
 * DosError values, and opens, reads and writes that move data are reported to the host if one is
 * set.
 */
#include "pc/dos/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>

#include "host/file_lock.h"
#include "host/regular_file.h"

namespace pc {

namespace {

// The dot is not a name character, which is what refuses a second dot in a name. The cast matters
// because isalnum is undefined for negative char values.
bool IsNameCharacter(char c) {
  static constexpr std::string_view Punctuation = "!#$%&'()-@^_`{}~";
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || Punctuation.find(c) != std::string_view::npos;
}

std::string Upper(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return result;
}

// Host errors without a case of their own become access denied.
DosError FromErrno(int error) {
  switch (error) {
    case ENOENT: return DosError::FileNotFound;
    case ENOTDIR: return DosError::PathNotFound;
    case EMFILE:
    case ENFILE: return DosError::TooManyOpenFiles;
    default: return DosError::AccessDenied;
  }
}

// Positions never pass MaxPosition, so they fit DOS's 32 bits.
std::uint32_t PositionOf(int fd) {
  // Moving by 0 from the current position reads the position without changing it.
  const off_t here = ::lseek(fd, 0, SEEK_CUR);
  return here < 0 ? 0 : static_cast<std::uint32_t>(here);
}

}  // namespace

// The name is split at its first dot. "A.B.C" leaves the extension "B.C", refused for its dot, and
// ".." has an empty base. A slash, backslash or colon is no name character either, so a path fails
// here.
std::optional<std::string> DosFiles::CanonicalName(std::string_view name) {
  const auto dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return std::nullopt;
  if (!std::all_of(base.begin(), base.end(), IsNameCharacter) ||
      !std::all_of(extension.begin(), extension.end(), IsNameCharacter))
    return std::nullopt;
  return Upper(name);
}

DosResult<std::filesystem::path> DosFiles::Resolve(std::string_view name, bool forCreate) const {
  const auto canonical = CanonicalName(name);
  if (!canonical) return DosError::PathNotFound;
  std::error_code error;
  std::optional<std::filesystem::path> found;
  // The scan goes on after a match, because a second host file with the same DOS name makes the
  // name ambiguous.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    if (Upper(entry.path().filename().string()) != *canonical) continue;
    if (found) return DosError::AccessDenied;
    found = entry.path();
  }
  // A folder that cannot be opened gives an empty loop and sets the error, so this test must come
  // before the file is taken as missing.
  if (error) return DosError::PathNotFound;
  if (found) return *found;
  if (!forCreate) return DosError::FileNotFound;
  // A new file gets the upper-case name on the host.
  return folder_ / *canonical;
}

DosResult<std::uint16_t> DosFiles::Create(std::string_view name) {
  const auto path = Resolve(name, true);
  if (const auto* error = std::get_if<DosError>(&path)) return *error;
  // O_TRUNC is left out on purpose: opening must not empty a file that is still to be refused.
  auto fd = OpenHostFile(std::get<std::filesystem::path>(path), O_RDWR | O_CREAT, true);
  if (const auto* error = std::get_if<DosError>(&fd)) return *error;
  // Emptied only once it is known to be a writable regular file of the folder.
  host::Descriptor& file = std::get<host::Descriptor>(fd);
  if (::ftruncate(file.Get(), 0) != 0) return DosError::AccessDenied;
  // Release passes the descriptor to Adopt, which owns it from here. The name is known to be
  // valid, since Resolve succeeded with it.
  return Adopt(file.Release(), OpenMode::ReadWrite, *CanonicalName(name));
}

DosResult<std::uint16_t> DosFiles::Open(std::string_view name, std::uint8_t accessCode) {
  // Only the low three bits choose the access: 42h opens for reading and writing, while 43h gives
  // 3 and is refused.
  const std::uint8_t access = accessCode & 0x07U;
  if (access > static_cast<std::uint8_t>(OpenMode::ReadWrite)) return DosError::InvalidAccessCode;
  const auto mode = static_cast<OpenMode>(access);
  const auto path = Resolve(name, false);
  if (const auto* error = std::get_if<DosError>(&path)) return *error;
  const int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
  auto fd = OpenHostFile(std::get<std::filesystem::path>(path), flags, mode != OpenMode::Read);
  if (const auto* error = std::get_if<DosError>(&fd)) return *error;
  return Adopt(std::get<host::Descriptor>(fd).Release(), mode, *CanonicalName(name));
}

DosResult<host::Descriptor> DosFiles::OpenHostFile(const std::filesystem::path& file, int flags, bool writing) {
  host::OpenRefusal refusal;
  auto fd = host::OpenRegularFile(file, flags, refusal);
  // A link, a FIFO, a device or a directory is nothing DOS could open: access denied.
  if (!fd) return refusal.standing ? DosError::AccessDenied : FromErrno(refusal.error);
  if (writing && !Writes(*fd)) return DosError::AccessDenied;
  return std::move(*fd);
}

bool DosFiles::Writes(const host::Descriptor& file) {
  // The host's superuser writes even a read-only file; DOS would not.
  struct stat info {};
  // One write bit, whether owner, group or other, is enough. If fstat fails, the file counts as
  // read-only.
  return ::fstat(file.Get(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Takes ownership of fd and uses the lowest free slot, so slot 0 is handle 5 and slot 14 is handle
// 19. With the table full it closes fd itself, and the caller has nothing left to clean up.
DosResult<std::uint16_t> DosFiles::Adopt(int fd, OpenMode mode, std::string name) {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].fd < 0) {
      files_[i] = OpenFile{fd, mode, std::move(name)};
      Report(FileEvent::Kind::Opened, files_[i], 0, 0);
      return static_cast<std::uint16_t>(FirstFileHandle + i);
    }
  }
  ::close(fd);
  return DosError::TooManyOpenFiles;
}

void DosFiles::Report(FileEvent::Kind kind, const OpenFile& file, std::uint32_t position, std::uint16_t count) const {
  if (host_ != nullptr) host_->OnFileEvent({kind, file.name, position, count});
}

// Gives null for the standard handles 0 to 4, for numbers past the table and for closed slots;
// callers turn that into InvalidHandle.
DosFiles::OpenFile* DosFiles::Find(std::uint16_t handle) {
  if (handle < FirstFileHandle || handle >= FirstFileHandle + files_.size()) return nullptr;
  OpenFile& file = files_[handle - FirstFileHandle];
  return file.fd < 0 ? nullptr : &file;
}

std::optional<DosError> DosFiles::Close(std::uint16_t handle) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return DosError::InvalidHandle;
  ::close(file->fd);
  *file = OpenFile{};
  return std::nullopt;
}

DosResult<std::uint16_t> DosFiles::Read(std::uint16_t handle, std::span<std::uint8_t> into) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return DosError::InvalidHandle;
  if (file->mode == OpenMode::Write) return DosError::AccessDenied;
  // Taken before the read moves it, and only when a host will hear of it.
  const std::uint32_t position = host_ != nullptr ? PositionOf(file->fd) : 0;
  // At the end of the file read gives 0, which is returned as a success with no bytes.
  const ssize_t count = ::read(file->fd, into.data(), into.size());
  if (count < 0) return DosError::AccessDenied;
  Report(FileEvent::Kind::Read, *file, position, static_cast<std::uint16_t>(count));
  return static_cast<std::uint16_t>(count);
}

DosResult<std::uint16_t> DosFiles::Write(std::uint16_t handle, std::span<const std::uint8_t> from) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return DosError::InvalidHandle;
  if (file->mode == OpenMode::Read) return DosError::AccessDenied;
  if (from.empty()) {  // a write of no bytes sets the end of the file here
    const off_t here = ::lseek(file->fd, 0, SEEK_CUR);
    if (here < 0 || ::ftruncate(file->fd, here) != 0) return DosError::AccessDenied;
    return std::uint16_t{0};
  }
  const off_t here = ::lseek(file->fd, 0, SEEK_CUR);
  if (here < 0) return DosError::AccessDenied;
  // Past the largest file the disk counts as full, as DOS reports it: fewer bytes written.
  const std::uint64_t position = static_cast<std::uint64_t>(here);
  // At position 7FFFFFF0h a write of 100 bytes has room for 15. No room at all returns a count of
  // 0, not an error.
  std::uint64_t room = position >= MaxFileBytes ? 0 : std::min<std::uint64_t>(from.size(), MaxFileBytes - position);
  if (freeBytes_) room = std::min(room, *freeBytes_);
  ssize_t count = 0;
  if (room != 0) {
    // The lock object lives to the end of this block, so it covers the write.
    const host::FileLock whole(file->fd, host::FileLock::Kind::Write);
    count = ::write(file->fd, from.data(), static_cast<std::size_t>(room));
  }
  if (count < 0) return DosError::AccessDenied;
  // Charges what was really written; count is at most room, and room at most the free bytes, so
  // this cannot go below zero.
  if (freeBytes_) *freeBytes_ -= static_cast<std::uint64_t>(count);
  Report(FileEvent::Kind::Written, *file, static_cast<std::uint32_t>(position), static_cast<std::uint16_t>(count));
  return static_cast<std::uint16_t>(count);
}

DosResult<std::uint32_t> DosFiles::Seek(std::uint16_t handle, std::uint8_t origin, std::int32_t offset) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return DosError::InvalidHandle;
  if (origin > static_cast<std::uint8_t>(SeekOrigin::End)) return DosError::InvalidFunction;
  // The sum is done in 64 bits, so neither a large base nor a negative offset can overflow before
  // the range check.
  std::int64_t base = 0;
  std::int64_t distance = offset;
  if (origin == static_cast<std::uint8_t>(SeekOrigin::Start)) {
    // From the start, the same bits count as unsigned: -2 means position FFFFFFFEh. From the end
    // of a 100-byte file, -10 gives 90.
    distance = static_cast<std::uint32_t>(offset);
  } else {
    const off_t from = ::lseek(file->fd, 0, origin == static_cast<std::uint8_t>(SeekOrigin::End) ? SEEK_END : SEEK_CUR);
    if (from < 0) return DosError::InvalidFunction;
    base = from;
  }
  // A position DOS cannot count (a host file past 4 GiB) is refused, never wrapped.
  const std::int64_t target = base + distance;
  if (target < 0 || static_cast<std::uint64_t>(target) > MaxPosition) return DosError::InvalidFunction;
  if (::lseek(file->fd, static_cast<off_t>(target), SEEK_SET) < 0) return DosError::InvalidFunction;
  return static_cast<std::uint32_t>(target);
}

std::vector<std::vector<std::string>> DosFiles::NameClashes(const std::filesystem::path& folder) {
  std::vector<std::pair<std::string, std::string>> named;  // DOS name, host name
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string host = entry.path().filename().string();
    if (const auto canonical = CanonicalName(host)) named.emplace_back(*canonical, host);
  }
  // Sorting puts equal DOS names side by side, so each clash is one run. A.TXT, a.txt and b.txt
  // give a single group, A.TXT and a.txt; host names that are not 8.3 were left out above.
  std::sort(named.begin(), named.end());
  std::vector<std::vector<std::string>> clashes;
  for (std::size_t i = 0; i < named.size();) {
    std::size_t end = i + 1;
    while (end < named.size() && named[end].first == named[i].first) ++end;
    if (end - i > 1) {
      clashes.emplace_back();
      for (std::size_t k = i; k < end; ++k) clashes.back().push_back(named[k].second);
    }
    i = end;
  }
  return clashes;
}

// Resetting every slot lets this run again without closing a descriptor twice.
void DosFiles::CloseAll() {
  for (auto& file : files_) {
    if (file.fd >= 0) ::close(file.fd);
    file = OpenFile{};
  }
}

}  // namespace pc
