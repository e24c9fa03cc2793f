#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "support/temp_folder.h"
#include "support/vizora_files.h"
#include "tools/log/research_log.h"

namespace {

using namespace std::chrono_literals;

// The station's vizora in a pseudo-terminal, typed at by a user who waits for
// each screen before pressing keys.
class TerminalUser {
 public:
  TerminalUser(const testing_support::TempFolder& folder, const std::string& participant) {
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 30;
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      const std::string dir = folder.Path().string();
      execl(VIZORA_STATION, "vizora", "--display", "terminal", "--dir", dir.c_str(), "--participant",
            participant.c_str(), nullptr);
      _exit(99);
    }
  }
  ~TerminalUser() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    close(master_);
  }
  TerminalUser(const TerminalUser&) = delete;
  TerminalUser& operator=(const TerminalUser&) = delete;

  // Output until the text has come; false after the timeout.
  bool WaitFor(const std::string& text) {
    while (output_.find(text, seen_) == std::string::npos)
      if (!Read(10s)) return false;
    seen_ = output_.find(text, seen_) + text.size();
    return true;
  }
  // New output, then until the station waits for keys: the picture the last
  // keys led to has been shown. The station waits for keys asleep in poll();
  // where the kernel does not tell where a process sleeps, a quiet terminal
  // has to do.
  bool WaitForScreen() {
    if (!Read(10s)) return false;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
      while (Read(0ms)) {
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      const auto sleep = SleepsIn();
      if (sleep == "0") {  // no word from the kernel
        if (!Read(100ms)) break;
      } else if (sleep && sleep->find("poll") != std::string::npos) {
        std::this_thread::sleep_for(10ms);
        const auto still = SleepsIn();
        if (still && still->find("poll") != std::string::npos && !Read(0ms)) break;
      } else {
        Read(5ms);
      }
    }
    seen_ = output_.size();
    return true;
  }
  // The end of what the station has written, for a failure's message.
  std::string Tail() const { return output_.substr(output_.size() > 400 ? output_.size() - 400 : 0); }
  void Type(const std::string& keys) {
    EXPECT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // The exit status once the station has ended.
  int Ended() {
    while (Read(10s)) {
    }
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
    return WEXITSTATUS(status);
  }

 private:
  bool Read(std::chrono::milliseconds timeout) {
    pollfd input{master_, POLLIN, 0};
    if (poll(&input, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  // Where the station sleeps as the kernel names it ("0" where it does not say);
  // nothing while it runs.
  std::optional<std::string> SleepsIn() const {
    std::ifstream stat("/proc/" + std::to_string(child_) + "/stat");
    std::string pid, name, state;
    stat >> pid >> name >> state;
    if (state != "S") return std::nullopt;
    std::ifstream wchan("/proc/" + std::to_string(child_) + "/wchan");
    std::string where;
    wchan >> where;
    return where;
  }

  int master_ = -1;
  pid_t child_ = -1;
  std::string output_;
  std::size_t seen_ = 0;
};

TEST(ResearchLog, ATestingAtTheTerminalLogsTheResponseTimesTheMovesAndTheParticipant) {
  constexpr auto Pause = 30ms;
  const std::string Right = "\x1B[C", Left = "\x1B[D", Enter = "\r";
  testing_support::TempFolder folder;
  folder.Write("Vizora.PIC", testing_support::PictureFileOf());
  folder.Write("Vizora.txt", testing_support::TextFile());
  TerminalUser user(folder, "T-3");
  ASSERT_TRUE(user.WaitFor("\x1B[c"));
  user.Type("\x1B[?62c");  // the terminal's attributes, and no kitty keyboard
  ASSERT_TRUE(user.WaitForScreen());  // the title
  user.Type(Enter);
  for (int n = 1; n <= 48; ++n) {
    ASSERT_TRUE(user.WaitForScreen()) << "portrait " << n;
    std::this_thread::sleep_for(Pause);
    std::string keys;
    for (int move = 0; move < n % 4; ++move) keys += move % 2 == 0 ? Right : Left;
    user.Type(keys + Enter);
  }
  ASSERT_TRUE(user.WaitFor("Press a key to go on")) << user.Tail();  // the report's pause
  user.Type(" ");
  ASSERT_TRUE(user.WaitFor("Once more?"));
  user.Type("n");
  EXPECT_EQ(user.Ended(), 0);

  const auto log = tools::ReadResearchLog(folder.Path() / "vizora-log.jsonl");
  EXPECT_TRUE(log.warnings.empty());
  ASSERT_EQ(log.testings.size(), 1U);
  const auto& t = log.testings.at(1);
  EXPECT_EQ(t.participant, "T-3");
  for (int n = 1; n <= 48; ++n) {
    const auto& portrait = t.portraits[static_cast<std::size_t>(n - 1)];
    ASSERT_TRUE(portrait.responseMs) << n;
    EXPECT_GE(*portrait.responseMs, Pause.count()) << n;
    EXPECT_EQ(portrait.moves, n % 4) << n;
  }
}

}  // namespace
