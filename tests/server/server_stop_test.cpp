#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/sqlite_store.h"
#include "server/token.h"
#include "support/temp_folder.h"

extern char** environ;

namespace {

using Json = nlohmann::json;

// A port that was free a moment ago, for the server to listen on.
int FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(probe, reinterpret_cast<sockaddr*>(&address), length);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  return ntohs(address.sin_port);
}

// The server executable on the folder's database, its output and log discarded.
pid_t StartServer(const testing_support::TempFolder& folder, int port) {
  const std::string listen = "127.0.0.1:" + std::to_string(port);
  const std::string db = "sqlite:" + (folder.Path() / "studies.db").string();
  const std::string page = folder.Path().string();
  std::vector<std::string> arguments = {VIZORA_SERVER, "--listen", listen, "--db", db, "--page", page};
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, VIZORA_SERVER, &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

std::string Code(int sender, int n) {
  char code[32];
  std::snprintf(code, sizeof code, "S%d-%d", sender, n);
  return code;
}

// SIGTERM while participants' testings are being stored: the server answers
// the requests under way, commits what it answers, and stops with status 0.
// No testing is stored without its answer, and none answered is lost.
TEST(ServerStop, AnswersAndKeepsEveryTestingUnderWayWhenTerminated) {
  testing_support::TempFolder folder;
  std::string token = server::NewToken();
  {
    const auto store = server::OpenSqliteStore(folder.Path() / "studies.db");
    const auto study = store->CreateStudy({"pilot", "en", {"PIC", "TXT"}, std::nullopt, std::nullopt, std::nullopt});
    store->AddLink(study, server::LinkKind::Open, token);
  }
  const int port = FreePort();
  const pid_t pid = StartServer(folder, port);
  ASSERT_GT(pid, 0);
  httplib::Client probe("127.0.0.1", port);
  bool up = false;
  for (int tries = 0; tries < 200 && !up; ++tries) {
    up = static_cast<bool>(probe.Get("/healthz"));
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (!up) kill(pid, SIGKILL);
  ASSERT_TRUE(up) << "the server did not start";

  constexpr int Senders = 16;
  std::mutex answers;
  std::set<std::string> acknowledged;
  std::atomic<int> sending = Senders;
  std::vector<std::thread> senders;
  for (int sender = 0; sender < Senders; ++sender) {
    senders.emplace_back([&, sender] {
      httplib::Client client("127.0.0.1", port);
      client.set_connection_timeout(5);
      client.set_read_timeout(20);
      for (int n = 0;; ++n) {
        char key[64];
        std::snprintf(key, sizeof key, "c0ffee00-0000-4000-8000-%05d%07d", sender, n);
        const std::string body = Json{
            {"key", key},
            {"participant", Code(sender, n)},
            {"ratings", "123451234512345123451234512345123451234512345123"},
            {"log", Json::object()}}.dump();
        const auto result = client.Post(("/api/v1/links/" + token + "/testings").c_str(), body, "application/json");
        if (!result || result->status != 201) break;
        const std::lock_guard lock(answers);
        acknowledged.insert(Code(sender, n));
      }
      --sending;
    });
  }
  for (;;) {
    {
      const std::lock_guard lock(answers);
      if (acknowledged.size() >= 100) break;
    }
    if (sending == 0) break;
    std::this_thread::yield();
  }
  kill(pid, SIGTERM);
  int status = -1;
  waitpid(pid, &status, 0);
  for (auto& sender : senders) sender.join();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;

  const auto store = server::OpenSqliteStore(folder.Path() / "studies.db");
  std::set<std::string> stored;
  for (const auto& testing : store->Testings(1)) stored.insert(testing.participant);
  EXPECT_GE(acknowledged.size(), 100U);
  EXPECT_EQ(stored, acknowledged);
}

}  // namespace
