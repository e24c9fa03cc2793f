/*
 * Buffers what std::cout is given in a 64 KiB array and passes it to descriptor 1 through Write,
 * the one place that calls the host's write. Small pieces collect until the array is full, a sync
 * comes or Close is called. The first error stays in error_ and stops later writes, and Close
 * turns it into the exit status, so Close has to come after the last output.
 */
#include "host/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

namespace host {

namespace {

// "standard output", with the file it goes to when it is one ("standard output
// (/dev/full)"); a pipe has no name worth saying.
std::string OutputName() {
  std::string name = "standard output";
  char target[4096];
  const ssize_t length = ::readlink("/proc/self/fd/1", target, sizeof target);
  // readlink adds no terminator and cuts silently, so a length that fills the array may be a
  // shortened path and is not used. A pipe reads as "pipe:[...]", which the leading slash test
  // leaves out.
  if (length > 0 && static_cast<std::size_t>(length) < sizeof target && target[0] == '/')
    name += " (" + std::string(target, static_cast<std::size_t>(length)) + ")";
  return name;
}

}  // namespace

StandardOutput::StandardOutput() : previous_(std::cout.rdbuf(this)) {
  std::signal(SIGPIPE, SIG_IGN);
  setp(chars_.data(), chars_.data() + chars_.size());
}

StandardOutput::~StandardOutput() { std::cout.rdbuf(previous_); }

int StandardOutput::Close(std::string_view tool, int status, int failureStatus, std::ostream& err) {
  Drain();
  const std::string name = OutputName();  // while the descriptor still names the file
  // A close can report a write that failed late, but it must not replace an earlier error.
  if (::close(STDOUT_FILENO) != 0 && error_ == 0 && errno != EINTR) error_ = errno;
  if (error_ == 0) return status;
  if (error_ != EPIPE) err << tool << ": cannot write " << name << ": " << std::strerror(error_) << "\n";
  return failureStatus;
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  // Called with eof, overflow has only to flush; not_eof gives a value that does not read as
  // failure.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize StandardOutput::xsputn(const char* text, std::streamsize count) {
  const auto n = static_cast<std::size_t>(count);
  // A large block (an export's) goes straight out after what is held, not copied.
  if (n >= chars_.size() / 2) return Drain() && Write(text, n) ? count : 0;
  // The block is under 32768 bytes here, so it surely fits once the array has been drained.
  if (n > static_cast<std::size_t>(epptr() - pptr()) && !Drain()) return 0;
  std::memcpy(pptr(), text, n);
  pbump(static_cast<int>(count));
  return count;
}

int StandardOutput::sync() { return Drain() ? 0 : -1; }

bool StandardOutput::Write(const char* text, std::size_t count) {
  while (error_ == 0 && count > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, text, count);
    if (written < 0) {
      if (errno != EINTR) error_ = errno;
      continue;
    }
    text += written;
    count -= static_cast<std::size_t>(written);
  }
  return error_ == 0;
}

bool StandardOutput::Drain() {
  const bool written = Write(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // The array is emptied even after a failed write, so the held text is dropped and not tried
  // again.
  setp(chars_.data(), chars_.data() + chars_.size());
  return written;
}

}  // namespace host
