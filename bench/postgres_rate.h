#pragma once

// PostgreSQL for the study server's benchmarks: a database of its own on the
// server that scripts/bench starts, and the server's own rate of a testing's
// insert and commit, as pgbench measures it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <pqxx/pqxx>
#include <random>
#include <regex>
#include <string>

#include "support/command.h"
#include "support/temp_folder.h"

namespace bench_support {

// The server scripts/bench starts, named in VIZORA_TEST_POSTGRES_URL; null without one.
inline const char* PostgresUrl() {
  const char* url = std::getenv("VIZORA_TEST_POSTGRES_URL");
  return url != nullptr && *url != '\0' ? url : nullptr;
}

// Skips the benchmark where no server is named; whether it did.
inline bool SkippedWithoutPostgres(benchmark::State& state) {
  if (PostgresUrl()) return false;
  state.SkipWithError("VIZORA_TEST_POSTGRES_URL names no PostgreSQL server (scripts/bench starts one)");
  return true;
}

// A database of its own on the PostgreSQL server, dropped afterwards.
class PostgresDatabase {
 public:
  PostgresDatabase() : name_("vizora_bench_" + std::to_string(std::random_device()())) {
    pqxx::connection admin(PostgresUrl());
    pqxx::nontransaction(admin).exec("CREATE DATABASE " + name_);
  }
  ~PostgresDatabase() {
    try {
      pqxx::connection admin(PostgresUrl());
      pqxx::nontransaction(admin).exec("DROP DATABASE " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
      // The server's folder goes at the end of the run all the same.
    }
  }
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;

  std::string Url() const {
    std::string url = PostgresUrl();
    url.replace(url.find("/postgres"), 9, "/" + name_);
    return url;
  }

 private:
  std::string name_;
};

// Transactions per second of pgbench with as many clients, each transaction one
// insert of a testing's row and its commit, on a database of its own; the
// output of pgbench where it fails.
inline std::optional<double> PgbenchInsertRate(int clients, int seconds, std::string& failure) {
  const PostgresDatabase database;
  {
    pqxx::connection connection(database.Url());
    pqxx::nontransaction(connection)
        .exec(
            "CREATE TABLE testings (number BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, key TEXT UNIQUE, "
            "participant TEXT, ratings TEXT)");
  }
  const testing_support::TempFolder folder;
  folder.Write("insert.sql",
               "INSERT INTO testings (key, participant, ratings) VALUES (gen_random_uuid()::text, 'P', "
               "'123451234512345123451234512345123451234512345123');\n");
  const auto run = testing_support::RunCommand(
      "pgbench -n -j 2 -c " + std::to_string(clients) + " -T " + std::to_string(seconds) + " -f '" +
      (folder.Path() / "insert.sql").string() + "' '" + database.Url() + "' 2>&1");
  std::smatch tps;
  if (run.status != 0 || !std::regex_search(run.output, tps, std::regex(R"(tps = ([0-9.]+))"))) {
    failure = run.output;
    return std::nullopt;
  }
  return std::stod(tps[1]);
}

}  // namespace bench_support
