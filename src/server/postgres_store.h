#pragma once

#include <memory>
#include <string>

#include "server/store.h"

namespace server {

// The store on a PostgreSQL server, for a lab or an institution and for several
// server processes behind one load balancer: a pool of connections, each
// request on one of its own; commits are synced as the server's
// synchronous_commit has it (on, by default). The schema is made or brought up
// to date when it is opened. Throws std::runtime_error, with the reason, when
// the server cannot be reached.
std::unique_ptr<Store> OpenPostgresStore(const std::string& connection);

}  // namespace server
