#pragma once

#include <memory>
#include <string>

#include "server/store.h"

namespace server {

// The store a --db URL names: "sqlite:FILE" (made where it is not), or a
// PostgreSQL connection URL "postgresql://…". Throws std::runtime_error, with
// the reason, for any other URL or a database that cannot be opened.
std::unique_ptr<Store> OpenStore(const std::string& url);

// The embedded default: sqlite: the file vizora-server.db in $VIZORA_SERVER_HOME,
// else $XDG_DATA_HOME/vizora-server, else ~/.local/share/vizora-server, whose
// folders are made here when missing.
std::string DefaultDatabaseUrl();

}  // namespace server
