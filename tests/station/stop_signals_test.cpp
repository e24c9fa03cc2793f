#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "results/research_log.h"
#include "support/temp_folder.h"

using ::testing::HasSubstr;

namespace {

using namespace std::chrono_literals;
using testing_support::TempFolder;

struct StoppedRun {
  int status = -1;  // -1 when the run did not end in time
  std::string err;
};

// Reads from the descriptor until the text has come as often as asked, or to the
// end when asked for no count; false when the time is up first.
bool ReadUntil(int from, std::string& got, const std::string& text, int count,
               std::chrono::steady_clock::time_point end) {
  const auto seen = [&] {
    int found = 0;
    for (auto at = got.find(text); at != std::string::npos; at = got.find(text, at + 1)) ++found;
    return found;
  };
  while (count == 0 || seen() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd input{from, POLLIN, 0};
    if (left.count() <= 0 || poll(&input, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(from, buffer, sizeof buffer);
    if (n <= 0) return count == 0;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// A headless testing sent the signal at its first portrait. The station's key
// trace is a FIFO of one page that the test stops reading, so the station cannot
// get past the portrait's thousands of moves before the signal has come.
StoppedRun StopAtTheFirstPortrait(const TempFolder& folder, int signal) {
  std::string script = "Enter";
  for (int i = 0; i < 3000; ++i) script += " Right";
  folder.Write("keys.txt", script);
  const std::string trace = (folder.Path() / "keys.trace").string();
  if (mkfifo(trace.c_str(), 0600) != 0) return {};
  const int traced = open(trace.c_str(), O_RDONLY | O_NONBLOCK);
  fcntl(traced, F_SETPIPE_SZ, 4096);
  int errors[2];
  if (traced < 0 || pipe(errors) != 0) return {};
  const std::string dir = (folder.Path() / "station").string(), keys = (folder.Path() / "keys.txt").string();
  const pid_t child = fork();
  if (child == 0) {
    dup2(errors[1], STDERR_FILENO);
    execl(VIZORA_STATION, "vizora", "--display", "none", "--dir", dir.c_str(), "--keys", keys.c_str(), "--trace-keys",
          trace.c_str(), nullptr);
    _exit(99);
  }
  close(errors[1]);
  const auto end = std::chrono::steady_clock::now() + 30s;
  std::string lines, err;
  StoppedRun run;
  if (ReadUntil(traced, lines, "00 4D\n", 10, end)) {  // ten moves of the highlight read
    kill(child, signal);
    if (ReadUntil(traced, lines, "", 0, end) && ReadUntil(errors[0], run.err, "", 0, end)) {
      int status = 0;
      waitpid(child, &status, 0);
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
  if (run.status == -1) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  close(traced);
  close(errors[0]);
  return run;
}

// SIGINT, SIGTERM and SIGHUP end the run with the status a shell expects of
// them, the testing begun logged as interrupted and the end said.
TEST(StopSignals, EndARunMidTestingAsInterrupted) {
  const struct {
    int signal;
    int status;
    const char* name;
  } cases[] = {{SIGINT, 130, "SIGINT"}, {SIGTERM, 143, "SIGTERM"}, {SIGHUP, 129, "SIGHUP"}};
  for (const auto& c : cases) {
    TempFolder folder;
    const StoppedRun run = StopAtTheFirstPortrait(folder, c.signal);
    ASSERT_EQ(run.status, c.status) << c.name << run.err;
    EXPECT_THAT(run.err, HasSubstr(std::string("\nvizora: stopped by ") + c.name +
                                   ". No testing was stored; the testing begun was logged as ended early\n"));
    const std::string log = folder.Read("station/vizora-log.jsonl");
    const auto line = results::ParseLogLine(std::string_view(log).substr(0, log.find('\n')));
    ASSERT_TRUE(line) << log;
    const auto* aborted = std::get_if<results::LoggedAborted>(&*line);
    ASSERT_NE(aborted, nullptr) << log;
    EXPECT_EQ(aborted->ended, "interrupted");
    EXPECT_EQ(aborted->status, c.status);
    EXPECT_EQ(aborted->portrait, 1);
    EXPECT_EQ(aborted->ratings, "");
    EXPECT_EQ(log.find('\n'), log.size() - 1) << log;  // the one line
  }
}

}  // namespace
