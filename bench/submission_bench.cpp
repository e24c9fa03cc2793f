// Testings posted to the study server by many participants at once: testings
// stored per second and the 99th percentile of a submission's time, on SQLite
// and on PostgreSQL, beside the database's own rate of the same single-row
// insert and commit (for PostgreSQL, pgbench with a one-insert script). The
// PostgreSQL cases need a server: scripts/bench starts one and names it in
// VIZORA_TEST_POSTGRES_URL.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "postgres_rate.h"
#include "server/postgres_store.h"
#include "server/running_server.h"
#include "server/sqlite_store.h"
#include "server/token.h"
#include "support/command.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench_support::PostgresDatabase;
using testing_support::TempFolder;

constexpr int SubmissionsPerClient = 20;
const std::string Ratings = "123451234512345123451234512345123451234512345123";

enum class Backend { Sqlite, Postgres };

std::string Key(int client, int n) {
  char key[37];
  std::snprintf(key, sizeof key, "%08x-0000-4000-8000-%012d", client, n);
  return key;
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Each client posts its testings one after another on a connection of its own,
// once it has read the link as a participant's page does first, so that the
// server's start (its workers made) is not counted as submissions' time.
void PostTestings(benchmark::State& state, server::Store& store, const TempFolder& folder) {
  const int clients = static_cast<int>(state.range(0));
  const auto study = store.CreateStudy({"bench", "en", {"PIC", "TXT"}, std::nullopt, std::nullopt, std::nullopt});
  const std::string path = "/api/v1/links/" + server::NewToken();
  store.AddLink(study, server::LinkKind::Open, path.substr(path.rfind('/') + 1));
  const testing_support::RunningServer running(store, folder.Path());
  std::vector<std::vector<double>> times(static_cast<std::size_t>(clients));
  std::latch ready(clients + 1);
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      auto client = running.Client();
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      const auto link = client.Get(path.c_str());
      if (!link || link->status != 200) {
        std::fprintf(stderr, "reading the link failed\n");
        std::abort();
      }
      ready.arrive_and_wait();
      for (int i = 0; i < SubmissionsPerClient; ++i) {
        const std::string body = nlohmann::json{{"key", Key(c, i)}, {"participant", "P"}, {"ratings", Ratings}}.dump();
        const auto sent = Clock::now();
        const auto result = client.Post((path + "/testings").c_str(), body, "application/json");
        if (!result || result->status != 201) {
          std::fprintf(stderr, "submission failed: %s\n",
                       result ? std::to_string(result->status).c_str() : httplib::to_string(result.error()).c_str());
          std::abort();
        }
        times[static_cast<std::size_t>(c)].push_back(std::chrono::duration<double>(Clock::now() - sent).count());
      }
    });
  ready.arrive_and_wait();
  const auto start = Clock::now();
  for (auto& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  state.SetIterationTime(seconds);
  std::vector<double> all;
  for (const auto& some : times) all.insert(all.end(), some.begin(), some.end());
  state.counters["stored_per_s"] = static_cast<double>(all.size()) / seconds;
  state.counters["p99_ms"] = Percentile(all, 0.99) * 1000;
}

void Submissions(benchmark::State& state, Backend backend) {
  if (backend == Backend::Postgres && bench_support::SkippedWithoutPostgres(state)) return;
  for (auto _ : state) {
    const TempFolder folder;
    if (backend == Backend::Sqlite) {
      const auto store = server::OpenSqliteStore(folder.Path() / "studies.db");
      PostTestings(state, *store, folder);
    } else {
      const PostgresDatabase database;
      const auto store = server::OpenPostgresStore(database.Url());
      PostTestings(state, *store, folder);
    }
  }
}

// SQLite's own rate: the testing's row inserted and committed, one at a time, on
// a file kept as the store keeps it.
void SqliteInsertAndCommit(benchmark::State& state) {
  const TempFolder folder;
  sqlite3* db = nullptr;
  sqlite3_open((folder.Path() / "rate.db").c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE testings (number INTEGER PRIMARY "
               "KEY, key TEXT UNIQUE, participant TEXT, ratings TEXT)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO testings (key, participant, ratings) VALUES (?, 'P', ?)", -1, &insert, nullptr);
  int n = 0;
  for (auto _ : state) {
    const std::string key = Key(0, ++n);
    sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, Ratings.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
  state.counters["stored_per_s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}

// PostgreSQL's own rate, as pgbench measures it with as many clients, each
// transaction the one insert.
void PostgresInsertAndCommit(benchmark::State& state) {
  if (bench_support::SkippedWithoutPostgres(state)) return;
  for (auto _ : state) {
    std::string failure;
    const auto rate = bench_support::PgbenchInsertRate(static_cast<int>(state.range(0)), 5, failure);
    if (!rate) {
      state.SkipWithError(("pgbench failed: " + failure).c_str());
      return;
    }
    state.SetIterationTime(5);
    state.counters["stored_per_s"] = *rate;
  }
}

// A crowd of 50 and one of 200, each timed once by the run itself.
void Crowds(benchmark::internal::Benchmark* run) {
  run->Arg(50)->Arg(200)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_CAPTURE(Submissions, sqlite, Backend::Sqlite)->Apply(Crowds);
BENCHMARK_CAPTURE(Submissions, postgresql, Backend::Postgres)->Apply(Crowds);
BENCHMARK(SqliteInsertAndCommit)->MinTime(2.0)->UseRealTime();
BENCHMARK(PostgresInsertAndCommit)->Apply(Crowds);
