/*
 * Picks the store's backend by the URL's scheme, and builds the default sqlite: URL from the
 * environment. That default starts with the same prefix constant OpenStore tests for, so its text
 * can be passed straight back in.
 */
#include "server/open_store.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "server/postgres_store.h"
#include "server/sqlite_store.h"

namespace server {

namespace {

constexpr std::string_view SqliteScheme = "sqlite:";

std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset, so the callers need only test for an empty path.
  return value != nullptr && *value != '\0' ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path ServerHome() {
  if (auto home = FromEnvironment("VIZORA_SERVER_HOME"); !home.empty()) return home;
  if (auto data = FromEnvironment("XDG_DATA_HOME"); !data.empty()) return data / "vizora-server";
  return FromEnvironment("HOME") / ".local" / "share" / "vizora-server";
}

}  // namespace

std::unique_ptr<Store> OpenStore(const std::string& url) {
  if (url.starts_with(SqliteScheme)) {
    // The rest is taken as the path unchanged: sqlite:data/a.db opens data/a.db.
    const std::filesystem::path file = url.substr(SqliteScheme.size());
    if (file.empty()) throw std::runtime_error("the database URL sqlite: names no file");
    return OpenSqliteStore(file);
  }
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) return OpenPostgresStore(url);
  throw std::runtime_error("a database URL of sqlite:FILE or postgresql://… is expected, not " + url);
}

std::string DefaultDatabaseUrl() {
  const std::filesystem::path home = ServerHome();
  // A folder already there is no error, so later starts pass too.
  std::error_code error;
  std::filesystem::create_directories(home, error);
  if (error) throw std::runtime_error("cannot make the folder " + home.string() + ": " + error.message());
  return std::string(SqliteScheme) + (home / "vizora-server.db").string();
}

}  // namespace server
