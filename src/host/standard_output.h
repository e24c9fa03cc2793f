#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <string_view>

namespace host {

// A tool's standard output (a terminal, a file, a pipe) with every write checked.
// While it lives, std::cout writes through it; the first write that fails is kept
// and all that follows is dropped, so that the stream goes bad and a long output
// can stop. SIGPIPE is ignored, so that a reader that went away fails the write
// with EPIPE instead of ending the process unseen.
class StandardOutput : public std::streambuf {
 public:
  StandardOutput();
  ~StandardOutput() override;
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // Writes out what is held and closes standard output. The status given when
  // all of it was written; else failureStatus, said on err under the tool's name
  // with the output and the reason (a full disk), but for a closed pipe: its
  // reader has what it wanted (`| head`), and the tool ends quietly, as Unix
  // tools do.
  int Close(std::string_view tool, int status, int failureStatus, std::ostream& err);

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  // Every byte, or false with the host's error kept.
  bool Write(const char* text, std::size_t count);
  bool Drain();

  std::array<char, 1U << 16U> chars_;
  std::streambuf* previous_;
  int error_ = 0;
};

}  // namespace host
