#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "runtime/runtime.h"
#include "runtime/short_string.h"

namespace runtime {

// A file of fixed-size records (a record of one byte makes a file of bytes). Every
// operation checks its outcome at once; a failure ends the program through the
// run-time error report. Files are opened for reading and writing.
class File {
 public:
  static constexpr std::size_t NameCapacity = 12;

  File(Runtime& runtime, std::string_view name) : runtime_(runtime), name_(name) {}
  ~File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file; fatal on failure.
  void Open(std::uint16_t recordSize);
  // Opens an existing file, or gives the DOS error without ending the program.
  std::optional<std::uint16_t> TryOpen(std::uint16_t recordSize);
  // Creates the file anew (an existing one is emptied); fatal on failure.
  void Create(std::uint16_t recordSize);
  void Close();

  // Reads up to as many whole records as fit; gives the records read. A short
  // read at the end of the file is no error.
  std::size_t Read(std::span<std::uint8_t> into);
  // Writes whole records; a short write (a full disk) is fatal.
  void Write(std::span<const std::uint8_t> from);
  void Seek(std::uint32_t record);
  // The number of whole records in the file.
  std::uint32_t Size();

 private:
  std::uint16_t Handle(std::string_view what);
  pc::Registers DosWithTransferArea(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx);
  void PutName();
  std::uint32_t SeekBytes(std::uint8_t origin, std::uint32_t offset, std::string_view what);

  Runtime& runtime_;
  ShortString<NameCapacity> name_;
  std::optional<std::uint16_t> handle_;
  std::uint16_t recordSize_ = 1;
};

}  // namespace runtime
