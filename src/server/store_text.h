#pragma once

#include <string_view>

#include "server/store.h"

namespace server {

// The words the database keeps for the store's kinds and states.
std::string_view LinkKindName(LinkKind kind);
LinkKind LinkKindFromName(std::string_view name);
std::string_view RunStateName(RunState state);
RunState RunStateFromName(std::string_view name);
// A personal link's state from what it holds: a stored testing, a run begun.
LinkState LinkStateOf(bool holdsTesting, bool started);

}  // namespace server
