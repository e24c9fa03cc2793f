/*
 * Runs the station as a child process on a pseudo-terminal and keeps its output twice, as raw
 * bytes and as the screen a TestTerminal makes of them. Both waits and Finish read through
 * ReadSome, so the screen moves on only while one of them runs.
 */
#include "pty_station.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testing_support {

PtyStation::PtyStation(int columns, int rows, const std::vector<std::string>& arguments) : terminal_(columns, rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  child_ = forkpty(&master_, nullptr, nullptr, &size);
  if (child_ == 0) {
    setenv("TERM", "xterm-256color", 1);  // block symbols, whatever terminal runs the tests
    std::vector<char*> argv{const_cast<char*>("vizora"), const_cast<char*>("--display"), const_cast<char*>("terminal")};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(VIZORA_STATION, argv.data());
    // Reached only if execv fails; _exit leaves the exit handlers copied from the test process
    // unrun.
    _exit(99);
  }
}

PtyStation::~PtyStation() {
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool PtyStation::ReadSome(std::chrono::milliseconds timeout) {
  pollfd output{master_, POLLIN, 0};
  // Silence is not the end of the output, so callers go on until their own deadline.
  if (poll(&output, 1, static_cast<int>(timeout.count())) <= 0) return true;
  char buffer[65536];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  // On Linux, reading the master fails once the child's side is closed, so an error counts as the
  // end too.
  if (n <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(n));
  terminal_.Print(std::string_view(buffer, static_cast<std::size_t>(n)));
  return true;
}

bool PtyStation::WaitFor(const std::function<bool(const TestTerminal&)>& shown, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!shown(terminal_)) {
    if (std::chrono::steady_clock::now() > end || !ReadSome(std::chrono::milliseconds(20))) return false;
  }
  return true;
}

bool PtyStation::WaitUntilWaitingForKeys(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // Linux names here the kernel function a process sleeps in.
  const std::string wchan = "/proc/" + std::to_string(child_) + "/wchan";
  for (;;) {
    std::ifstream file(wchan);
    const std::string waitsIn((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (waitsIn.find("poll") != std::string::npos) return true;
    // Output is still drained meanwhile, or the child could block on a full terminal buffer and
    // never get to its wait for keys.
    if (std::chrono::steady_clock::now() > end || !ReadSome(std::chrono::milliseconds(5))) return false;
  }
}

void PtyStation::Type(std::string_view bytes) {
  const ssize_t written = write(master_, bytes.data(), bytes.size());
  static_cast<void>(written);
}

int PtyStation::Finish(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (ReadSome(std::chrono::milliseconds(20))) {
    if (std::chrono::steady_clock::now() > end) return -1;
  }
  int status = 0;
  waitpid(child_, &status, 0);
  // Keeps the destructor from signalling a process id already reaped, which the system may give
  // out again.
  child_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
