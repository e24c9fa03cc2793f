// Real vizora-server processes on one database while the things around them
// fail: a server killed, PostgreSQL restarted, the disk full. Participants'
// pages fail over and send again what was not acknowledged; each case then
// finds every testing stored once, numbered without a gap, under the number its
// page was given.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <latch>
#include <memory>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <string>
#include <thread>
#include <vector>

#include "server/failover_participant.h"
#include "server/open_study.h"
#include "server/password.h"
#include "server/postgres_cluster.h"
#include "server/postgres_store.h"
#include "server/sqlite_store.h"
#include "server/store_backends.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::Delivery;
using testing_support::FailoverParticipant;
using testing_support::OpenStudy;
using testing_support::ServerProcess;
using testing_support::TempFolder;

// Within the harness's own limit, so that a case that cannot finish says why.
constexpr auto CaseLimit = std::chrono::seconds(40);

// The study OpenStudy makes, the first of the case's database.
constexpr std::int64_t FirstStudy = 1;

// Servers on the database, each answering before the case begins.
std::vector<std::unique_ptr<ServerProcess>> StartServers(const std::string& database, std::size_t count,
                                                         const TempFolder& folder) {
  std::vector<std::unique_ptr<ServerProcess>> servers;
  const auto ports = testing_support::FreePorts(count);
  for (std::size_t i = 0; i < count; ++i)
    servers.push_back(
        std::make_unique<ServerProcess>(database, ports[i], folder.Path() / ("server-" + std::to_string(i) + ".log")));
  for (const auto& server : servers)
    if (!server->WaitUntilServing()) ADD_FAILURE() << "a server did not start:\n" << server->Log();
  return servers;
}

std::vector<int> PortsOf(const std::vector<std::unique_ptr<ServerProcess>>& servers) {
  std::vector<int> ports;
  for (const auto& server : servers) ports.push_back(server->Port());
  return ports;
}

// Testings 1…count sent by participants at once, each of its own testings one
// after another, over the servers; during runs while they are under way, when
// the given share of them is acknowledged. Each testing's delivery is at its number.
std::vector<Delivery> SendDuring(const std::vector<int>& ports, const std::string& token, int participants, int count,
                                 double share, const std::function<void()>& during) {
  std::vector<Delivery> deliveries(static_cast<std::size_t>(count) + 1);
  std::atomic<int> acknowledged = 0;
  const auto until = Clock::now() + CaseLimit;
  std::vector<std::thread> threads;
  for (int p = 0; p < participants; ++p)
    threads.emplace_back([&, p] {
      FailoverParticipant participant(ports, token, static_cast<std::size_t>(p));
      for (int n = p + 1; n <= count; n += participants) {
        participant.Deliver(n, deliveries[static_cast<std::size_t>(n)], until);
        ++acknowledged;
      }
    });
  while (acknowledged < share * count && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  during();
  for (auto& thread : threads) thread.join();
  return deliveries;
}

// How a case's testings went: sent, acknowledged at their first sending, and
// acknowledged only when sent again.
struct Counts {
  int sent = 0, first = 0, retried = 0;
};

Counts CountsOf(const std::vector<Delivery>& deliveries) {
  Counts counts;
  for (std::size_t n = 1; n < deliveries.size(); ++n) {
    ++counts.sent;
    const auto& statuses = deliveries[n].statuses;
    if (!statuses.empty() && (statuses[0] == 201 || statuses[0] == 200)) ++counts.first;
    if (statuses.size() > 1 && deliveries[n].Acknowledged()) ++counts.retried;
  }
  return counts;
}

// Every testing sent stored once under the number its page was given, the
// numbers 1…N without a gap; the counts on the case's output.
void ExpectStoredOnce(server::Store& store, const std::vector<Delivery>& deliveries, const std::string& what) {
  const auto stored = store.Testings(FirstStudy);
  const auto counts = CountsOf(deliveries);
  std::printf("%s: %d testings sent, %d acknowledged at once, %d acknowledged on a retry, %zu stored\n", what.c_str(),
              counts.sent, counts.first, counts.retried, stored.size());
  for (std::size_t n = 1; n < deliveries.size(); ++n)
    EXPECT_TRUE(deliveries[n].Acknowledged()) << "testing " << n << " never acknowledged";
  ASSERT_EQ(stored.size(), deliveries.size() - 1);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].number, static_cast<std::int64_t>(i + 1));
    const int n = std::stoi(stored[i].participant.substr(1));
    EXPECT_EQ(deliveries.at(static_cast<std::size_t>(n)).number, stored[i].number) << "testing " << n;
  }
}

class ServerFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    if (!database_.Available(reason)) GTEST_SKIP() << reason;
  }

  testing_support::PostgresBackend database_;
  TempFolder folder_;
};

TEST_F(ServerFaults, AServerKilledMidwayLosesNoAcknowledgedTesting) {
  const auto store = database_.Open();
  const auto token = OpenStudy(*store);
  auto servers = StartServers(database_.Url(), 2, folder_);
  const auto deliveries = SendDuring(PortsOf(servers), token, 16, 240, 0.3, [&] { servers[0]->Kill(); });
  // The pages of the killed server went on to the other.
  EXPECT_GT(CountsOf(deliveries).retried, 0);
  ExpectStoredOnce(*store, deliveries, "server killed");
}

TEST_F(ServerFaults, OneTestingSentToTwoServersAtOnceTakesOneNumber) {
  const auto store = database_.Open();
  const auto token = OpenStudy(*store);
  const auto servers = StartServers(database_.Url(), 2, folder_);
  constexpr int Keys = 120, PerServer = 6;
  // Each key's delivery by each server.
  std::vector<std::vector<Delivery>> answers(2, std::vector<Delivery>(Keys + 1));
  std::latch start(2 * PerServer);
  std::vector<std::thread> threads;
  for (std::size_t s = 0; s < 2; ++s)
    for (int t = 0; t < PerServer; ++t)
      threads.emplace_back([&, s, t] {
        FailoverParticipant participant({servers[s]->Port()}, token);
        start.arrive_and_wait();
        for (int n = t + 1; n <= Keys; n += PerServer) participant.Try(n, answers[s][static_cast<std::size_t>(n)]);
      });
  for (auto& thread : threads) thread.join();
  for (int n = 1; n <= Keys; ++n) {
    const auto& one = answers[0][static_cast<std::size_t>(n)];
    const auto& other = answers[1][static_cast<std::size_t>(n)];
    EXPECT_EQ(one.number, other.number) << "testing " << n;
    EXPECT_EQ((one.statuses.at(0) == 201) + (other.statuses.at(0) == 201), 1) << "testing " << n;
  }
  ExpectStoredOnce(*store, answers[0], "one key to two servers");
}

TEST_F(ServerFaults, ServersStartingTogetherOnANewDatabaseMigrateItOnce) {
  const auto servers = StartServers(database_.Url(), 2, folder_);
  pqxx::connection connection(database_.Url());
  const auto versions = pqxx::nontransaction(connection).exec("SELECT version FROM schema_version");
  ASSERT_EQ(versions.size(), 1U);
  const auto probe = database_.Open();
  EXPECT_TRUE(probe->Healthy());
}

TEST_F(ServerFaults, AResearchersSessionHoldsOnEveryServerAndEndsOnAll) {
  database_.Open()->AddResearcher("ada", server::PasswordHash("ada's own"));
  const auto servers = StartServers(database_.Url(), 2, folder_);
  httplib::Client one("127.0.0.1", servers[0]->Port()), other("127.0.0.1", servers[1]->Port());
  const auto login =
      one.Post("/api/v1/login", nlohmann::json{{"name", "ada"}, {"password", "ada's own"}}.dump(), "application/json");
  ASSERT_TRUE(login);
  ASSERT_EQ(login->status, 204);
  const std::string setCookie = login->get_header_value("Set-Cookie");
  const httplib::Headers session{{"Cookie", setCookie.substr(0, setCookie.find(';'))}};
  EXPECT_EQ(other.Get("/api/v1/session", session)->status, 200);
  EXPECT_EQ(other.Post("/api/v1/logout", session, "", "application/json")->status, 204);
  EXPECT_EQ(one.Get("/api/v1/session", session)->status, 401);
}

TEST(PostgresRestart, TheServerRefusesWhileItIsDownAndStoresEverythingOnceAfter) {
  testing_support::PostgresCluster cluster;
  if (!cluster.Installed()) GTEST_SKIP() << "no PostgreSQL server installed";
  ASSERT_TRUE(cluster.Started());
  const auto store = server::OpenPostgresStore(cluster.Url());
  const auto token = OpenStudy(*store);
  const TempFolder folder;
  const auto servers = StartServers(cluster.Url(), 1, folder);
  const auto ports = PortsOf(servers);
  auto deliveries = SendDuring(ports, token, 8, 160, 0.2, [&] {
    EXPECT_TRUE(cluster.Control("restart -m fast"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(cluster.Control("restart -m immediate"));
  });

  ASSERT_TRUE(cluster.Control("stop -m fast"));
  FailoverParticipant late(ports, token);
  auto& refused = deliveries.emplace_back();
  late.Try(static_cast<int>(deliveries.size() - 1), refused);
  EXPECT_GE(refused.statuses.at(0), 500);
  httplib::Client client("127.0.0.1", ports[0]);
  const auto health = client.Get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 503);
  ASSERT_TRUE(cluster.Control("start"));
  late.Deliver(static_cast<int>(deliveries.size() - 1), refused, Clock::now() + CaseLimit);
  ExpectStoredOnce(*server::OpenPostgresStore(cluster.Url()), deliveries, "PostgreSQL restarted");
}

// A small disk for the case: a tmpfs mounted in a mount namespace of this
// process's own, which the servers it starts share and no one else sees.
class SmallDisk {
 public:
  explicit SmallDisk(const std::filesystem::path& at) : at_(at) {
    std::filesystem::create_directory(at);
    mounted_ = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("vizora-disk", at.c_str(), "tmpfs", 0, "size=4m") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

// Fills the disk the file is on to its last byte.
void FillDisk(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::vector<char> block(4096, 'x');
  for (std::size_t size = block.size(); size > 0; size /= 2)
    while (::write(fd, block.data(), size) > 0) {
    }
  ::close(fd);
}

TEST(FullDisk, SqliteRefusesWhileTheDiskIsFullAndStoresEverythingOnceAfter) {
  const TempFolder folder;
  const SmallDisk disk(folder.Path() / "disk");
  if (!disk.Mounted()) GTEST_SKIP() << "a disk of the case's own is a tmpfs in a mount namespace, which needs root";
  const auto database = folder.Path() / "disk/studies.db";
  const auto port = testing_support::FreePorts(1).at(0);
  ServerProcess server("sqlite:" + database.string(), port, folder.Path() / "server.log");
  ASSERT_TRUE(server.WaitUntilServing()) << server.Log();
  const auto token = OpenStudy(*server::OpenSqliteStore(database));

  constexpr int Count = 48, AtOnce = 8;
  std::vector<Delivery> deliveries(Count + 1);
  FailoverParticipant participant({port}, token);
  participant.Try(1, deliveries[1]);
  FillDisk(folder.Path() / "disk/filler");
  // Sent at once, so that the batches that fail hold several testings.
  std::vector<std::thread> threads;
  for (int t = 0; t < AtOnce; ++t)
    threads.emplace_back([&, t] {
      FailoverParticipant crowd({port}, token);
      for (int n = 2 + t; n <= Count; n += AtOnce) crowd.Try(n, deliveries[static_cast<std::size_t>(n)]);
    });
  for (auto& thread : threads) thread.join();
  for (int n = 2; n <= Count; ++n)
    EXPECT_GE(deliveries[static_cast<std::size_t>(n)].statuses.at(0), 500) << "testing " << n << " on a full disk";
  std::filesystem::remove(folder.Path() / "disk/filler");
  const auto until = Clock::now() + CaseLimit;
  for (int n = 1; n <= Count; ++n) participant.Deliver(n, deliveries[static_cast<std::size_t>(n)], until);
  ExpectStoredOnce(*server::OpenSqliteStore(database), deliveries, "disk full");
}

}  // namespace
