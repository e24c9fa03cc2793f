#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/file.h"

namespace runtime {

// A text file read byte by byte through a small buffer.
class TextReader {
 public:
  TextReader(Runtime& runtime, std::string_view name) : file_(runtime, name) {}
  void Open() {
    file_.Open(1);
    filled_ = next_ = 0;
  }
  void Close() { file_.Close(); }
  // The next byte, or nothing at the end of the file.
  std::optional<std::uint8_t> ReadByte();

 private:
  File file_;
  std::array<std::uint8_t, 128> buffer_{};
  std::size_t filled_ = 0;
  std::size_t next_ = 0;
};

// A text file written through a small buffer, lines ended by CR LF.
class TextWriter {
 public:
  TextWriter(Runtime& runtime, std::string_view name) : file_(runtime, name) {}
  void Create() {
    file_.Create(1);
    used_ = 0;
  }
  void Close();
  void Write(std::string_view text);
  void Write(char c);
  void WriteLine() { Write("\r\n"); }

 private:
  void Flush();

  File file_;
  std::array<std::uint8_t, 128> buffer_{};
  std::size_t used_ = 0;
};

}  // namespace runtime
