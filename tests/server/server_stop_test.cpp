/*
 * Sixteen client threads post testings to a real server process until it is terminated, and two
 * sets of participant codes are then compared: those answered with 201 and those in the reopened
 * database. The study is made before the server starts, on the file the server will open. A mutex
 * guards the set of answered codes while the threads run, and an atomic count tells the main
 * thread how many are still sending.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/open_study.h"
#include "server/sqlite_store.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace {

using Json = nlohmann::json;

// Sender 3's testing 17 is "S3-17". No two testings share a code, so a set loses nothing by
// dropping duplicates.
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
  // The temporary store is closed when this statement ends, before the server process opens the
  // file.
  const std::string token = testing_support::OpenStudy(*server::OpenSqliteStore(folder.Path() / "studies.db"));
  const int port = testing_support::FreePorts(1).at(0);
  testing_support::ServerProcess server("sqlite:" + (folder.Path() / "studies.db").string(), port,
                                        folder.Path() / "server.log");
  ASSERT_TRUE(server.WaitUntilServing()) << server.Log();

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
        // Sender and count fill the last group with 5 + 7 = 12 digits: sender 3, testing 17 gives
        // 000030000017. A key of its own makes each post a new testing, not a repeat.
        std::snprintf(key, sizeof key, "c0ffee00-0000-4000-8000-%05d%07d", sender, n);
        const std::string body = Json{
            {"key", key},
            {"participant", Code(sender, n)},
            {"ratings", "123451234512345123451234512345123451234512345123"},
            {"log", Json::object()}}.dump();
        const auto result = client.Post(("/api/v1/links/" + token + "/testings").c_str(), body, "application/json");
        // The only way out of the loop: a failed request or a status other than 201, as comes once
        // the server stops. Such a testing is not counted as acknowledged.
        if (!result || result->status != 201) break;
        const std::lock_guard lock(answers);
        acknowledged.insert(Code(sender, n));
      }
      --sending;
    });
  }
  // Termination waits for 100 answers so that it falls amid traffic. If all senders have given up
  // earlier, the second exit prevents an endless wait and the count check below fails instead.
  for (;;) {
    {
      const std::lock_guard lock(answers);
      if (acknowledged.size() >= 100) break;
    }
    if (sending == 0) break;
    std::this_thread::yield();
  }
  const int status = server.Terminate();
  // The senders may still be recording their last answers, so the set is read without the lock
  // only after they are joined.
  for (auto& sender : senders) sender.join();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;

  const auto store = server::OpenSqliteStore(folder.Path() / "studies.db");
  std::set<std::string> stored;
  for (const auto& testing : store->Testings(1)) stored.insert(testing.participant);
  EXPECT_GE(acknowledged.size(), 100U);
  // Equality checks both directions: a code only in stored was kept without a 201, and one only in
  // acknowledged was lost.
  EXPECT_EQ(stored, acknowledged);
}

}  // namespace
