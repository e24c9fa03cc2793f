#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "test_terminal.h"

namespace testing_support {

// The vizora station run with the terminal display in a pseudo-terminal of a
// given size, its output followed by a TestTerminal, its input typed by the test.
class PtyStation {
 public:
  PtyStation(int columns, int rows, const std::vector<std::string>& arguments);
  ~PtyStation();
  PtyStation(const PtyStation&) = delete;
  PtyStation& operator=(const PtyStation&) = delete;

  // Reads the output until the terminal shows what the test waits for; false after the timeout.
  bool WaitFor(const std::function<bool(const TestTerminal&)>& shown, std::chrono::milliseconds timeout);
  // Waits until the station sleeps waiting for a key.
  bool WaitUntilWaitingForKeys(std::chrono::milliseconds timeout);
  void Type(std::string_view bytes);
  // Reads the output to its end and gives the exit status; -1 where the run did not end in time.
  int Finish(std::chrono::milliseconds timeout);

  const TestTerminal& Terminal() const { return terminal_; }
  const std::string& Output() const { return output_; }

 private:
  // Reads what is there within the timeout; false at the end of the output.
  bool ReadSome(std::chrono::milliseconds timeout);

  int master_ = -1;
  pid_t child_ = -1;
  TestTerminal terminal_;
  std::string output_;
};

}  // namespace testing_support
