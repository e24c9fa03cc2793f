#pragma once

#include <filesystem>
#include <memory>

#include "server/store.h"

namespace server {

// The embedded default: one SQLite file in WAL mode, every commit synced
// (synchronous=FULL), its schema made or brought up to date when it is opened.
// Throws std::runtime_error, with the reason, when the file cannot be opened.
std::unique_ptr<Store> OpenSqliteStore(const std::filesystem::path& file);

}  // namespace server
