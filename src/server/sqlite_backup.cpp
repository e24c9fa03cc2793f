/*
 * Copies a live SQLite database into a new file through SQLite's backup interface. The source is
 * opened read-only, then a callback given to the whole-file writer opens the partial file as the
 * target and copies into it. Problems travel as text, with an empty string meaning success, and
 * the callback's false tells the writer that the copy failed.
 */
#include "server/sqlite_backup.h"

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

#include "host/whole_file.h"

namespace server {

namespace {

struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

// How long a copy waits for a writer holding the database, as the store waits.
constexpr auto BusyWait = std::chrono::seconds(10);
constexpr auto BusyPause = std::chrono::milliseconds(20);

std::string Opened(const std::filesystem::path& file, int flags, Database& db) {
  sqlite3* opened = nullptr;
  const int result = sqlite3_open_v2(file.c_str(), &opened, flags, nullptr);
  // SQLite can hand back a connection even when opening fails, so it gets its owner before the
  // result is checked and is closed either way.
  db.reset(opened);
  if (result != SQLITE_OK) return file.string() + ": " + (opened ? sqlite3_errmsg(opened) : sqlite3_errstr(result));
  sqlite3_busy_timeout(opened, static_cast<int>(std::chrono::milliseconds(BusyWait).count()));
  return "";
}

// The whole source into target in one step, so that the copy is of one moment;
// a writer holding the source's lock is waited for.
std::string Copied(sqlite3* source, sqlite3* target) {
  sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
  if (backup == nullptr) return sqlite3_errmsg(target);
  const auto until = std::chrono::steady_clock::now() + BusyWait;
  int step = sqlite3_backup_step(backup, -1);
  while ((step == SQLITE_BUSY || step == SQLITE_LOCKED) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(BusyPause);
    step = sqlite3_backup_step(backup, -1);
  }
  // Finishing frees the backup whatever the last step gave, so it comes before the returns below.
  const int finished = sqlite3_backup_finish(backup);
  if (step != SQLITE_DONE) return sqlite3_errstr(step);
  if (finished != SQLITE_OK) return sqlite3_errmsg(target);
  return "";
}

}  // namespace

std::string BackUpSqlite(const std::filesystem::path& database, const std::filesystem::path& file, bool replace) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(database, error)) return "there is no database " + database.string();
  // symlink_status does not follow a link, so a link to a missing file also counts as there.
  if (!replace && std::filesystem::exists(std::filesystem::symlink_status(file, error)))
    return file.string() + " is there already (--force replaces it)";
  Database source;
  if (auto problem = Opened(database, SQLITE_OPEN_READONLY, source); !problem.empty()) return problem;
  std::string problem;
  const bool written = host::WriteWholeFile(file, [&](const std::filesystem::path& partial) {
    // Declared inside the callback so that the connection is closed before the writer carries on
    // with the partial file.
    Database target;
    problem = Opened(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, target);
    if (problem.empty()) problem = Copied(source.get(), target.get());
    if (!problem.empty()) problem = "copying " + database.string() + ": " + problem;
    return problem.empty();
  });
  if (!written && problem.empty()) problem = "cannot write " + file.string();
  return problem;
}

}  // namespace server
