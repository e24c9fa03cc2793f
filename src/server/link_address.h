#pragma once

#include <string>

#include "server/store.h"

namespace server {

// The address a participant opens a link at: the server's public address, then
// /s/TOKEN for an open link or /p/TOKEN for a personal one.
std::string LinkAddress(const std::string& publicUrl, LinkKind kind, const std::string& token);

}  // namespace server
