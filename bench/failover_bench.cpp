// A crowd of participants over two study servers on one PostgreSQL database,
// one server killed part-way: their pages fail over to the other and send again
// what was not acknowledged. The testings stored per second and the 99th
// percentile of a testing's time from its first sending to its acknowledgement,
// beside pgbench's rate of the same insert and commit with as many clients on
// the same PostgreSQL server. Every testing must be stored once, numbered
// 1…N, or the benchmark fails. The server is the one scripts/bench starts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "postgres_rate.h"
#include "server/failover_participant.h"
#include "server/postgres_store.h"
#include "server/token.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::Delivery;
using testing_support::ServerProcess;

constexpr int Participants = 200, TestingsEach = 5, Testings = Participants * TestingsEach;
// The share of the testings acknowledged when the first server is killed.
constexpr double KilledAt = 0.4;

// Why the stored testings are not the sent ones stored once each, numbered
// 1…N under the numbers their pages were given; "" when they are.
std::string StoredOnceProblem(server::Store& store, std::int64_t study, const std::vector<Delivery>& deliveries) {
  const auto stored = store.Testings(study);
  if (stored.size() != deliveries.size() - 1)
    return std::to_string(stored.size()) + " testings stored of " + std::to_string(deliveries.size() - 1);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto n = static_cast<std::size_t>(std::stoi(stored[i].participant.substr(1)));
    if (stored[i].number != static_cast<std::int64_t>(i + 1) || deliveries.at(n).number != stored[i].number)
      return "testing " + std::to_string(n) + " stored as " + std::to_string(stored[i].number) + ", acknowledged as " +
             std::to_string(deliveries.at(n).number);
  }
  return "";
}

void FailoverSubmissions(benchmark::State& state) {
  if (bench_support::SkippedWithoutPostgres(state)) return;
  for (auto _ : state) {
    const bench_support::PostgresDatabase database;
    const auto store = server::OpenPostgresStore(database.Url());
    const auto study = store->CreateStudy({"bench", "en", {"PIC", "TXT"}, std::nullopt, std::nullopt, std::nullopt});
    const std::string token = server::NewToken();
    store->AddLink(study, server::LinkKind::Open, token);
    const testing_support::TempFolder folder;
    const auto ports = testing_support::FreePorts(2);
    std::vector<std::unique_ptr<ServerProcess>> servers;
    for (std::size_t i = 0; i < ports.size(); ++i)
      servers.push_back(std::make_unique<ServerProcess>(database.Url(), ports[i],
                                                        folder.Path() / ("server-" + std::to_string(i) + ".log")));
    for (const auto& server : servers)
      if (!server->WaitUntilServing()) {
        state.SkipWithError(("a server did not start: " + server->Log()).c_str());
        return;
      }

    std::vector<Delivery> deliveries(Testings + 1);
    std::vector<double> times(Testings + 1);
    std::atomic<int> acknowledged = 0;
    std::latch ready(Participants + 1);
    const auto until = Clock::now() + std::chrono::minutes(2);
    std::vector<std::thread> threads;
    for (int p = 0; p < Participants; ++p)
      threads.emplace_back([&, p] {
        testing_support::FailoverParticipant participant(ports, token, static_cast<std::size_t>(p));
        ready.arrive_and_wait();
        for (int n = p + 1; n <= Testings; n += Participants) {
          const auto sent = Clock::now();
          participant.Deliver(n, deliveries[static_cast<std::size_t>(n)], until);
          times[static_cast<std::size_t>(n)] = std::chrono::duration<double>(Clock::now() - sent).count();
          ++acknowledged;
        }
      });
    ready.arrive_and_wait();
    const auto start = Clock::now();
    while (acknowledged < KilledAt * Testings && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    servers[0]->Kill();
    for (auto& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    servers.clear();

    if (const auto problem = StoredOnceProblem(*store, study, deliveries); !problem.empty()) {
      std::fprintf(stderr, "failover_bench: not every testing stored once: %s\n", problem.c_str());
      std::exit(EXIT_FAILURE);
    }
    int retried = 0;
    for (const auto& delivery : deliveries) retried += delivery.statuses.size() > 1;
    std::sort(times.begin() + 1, times.end());
    state.SetIterationTime(seconds);
    state.counters["stored_per_s"] = Testings / seconds;
    state.counters["p99_ms"] = times[1 + static_cast<std::size_t>(0.99 * (Testings - 1))] * 1000;
    state.counters["retried"] = retried;

    std::string failure;
    const auto pgbench = bench_support::PgbenchInsertRate(Participants, 5, failure);
    if (!pgbench) {
      state.SkipWithError(("pgbench failed: " + failure).c_str());
      return;
    }
    state.counters["pgbench_per_s"] = *pgbench;
  }
}

}  // namespace

BENCHMARK(FailoverSubmissions)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
