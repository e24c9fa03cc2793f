#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <pqxx/pqxx>
#include <random>
#include <string>

#include "server/postgres_store.h"
#include "server/sqlite_store.h"
#include "server/store.h"
#include "support/temp_folder.h"

namespace testing_support {

// A fresh SQLite database in a temporary folder, opened as often as a test asks.
class SqliteBackend {
 public:
  static constexpr const char* Name = "SQLite";
  bool Available(std::string&) const { return true; }
  std::unique_ptr<server::Store> Open() const { return server::OpenSqliteStore(folder_.Path() / "studies.db"); }

 private:
  TempFolder folder_;
};

// A fresh database on the PostgreSQL server that scripts/test starts for the
// tests and names in VIZORA_TEST_POSTGRES_URL (postgresql:///postgres?host=…),
// dropped afterwards.
class PostgresBackend {
 public:
  static constexpr const char* Name = "PostgreSQL";

  PostgresBackend() {
    const char* url = std::getenv("VIZORA_TEST_POSTGRES_URL");
    if (url == nullptr || *url == '\0') return;
    admin_ = url;
    std::random_device random;
    database_ = "vizora_test_" + std::to_string(random()) + "_" + std::to_string(random());
    pqxx::connection connection(admin_);
    pqxx::nontransaction(connection).exec("CREATE DATABASE " + database_);
  }
  ~PostgresBackend() {
    if (database_.empty()) return;
    try {
      pqxx::connection connection(admin_);
      pqxx::nontransaction(connection).exec("DROP DATABASE " + database_ + " WITH (FORCE)");
    } catch (const std::exception&) {
      // The server's folder goes at the end of the run all the same.
    }
  }
  PostgresBackend(const PostgresBackend&) = delete;
  PostgresBackend& operator=(const PostgresBackend&) = delete;

  bool Available(std::string& reason) const {
    if (!database_.empty()) return true;
    reason = "VIZORA_TEST_POSTGRES_URL is not set; scripts/test starts a PostgreSQL server for these tests";
    return false;
  }
  std::string Url() const {
    std::string url = admin_;
    url.replace(url.find("/postgres"), 9, "/" + database_);
    return url;
  }
  std::unique_ptr<server::Store> Open() const { return server::OpenPostgresStore(Url()); }

 private:
  std::string admin_;
  std::string database_;
};

}  // namespace testing_support
