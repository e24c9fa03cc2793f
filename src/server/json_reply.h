#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/store.h"

namespace server {

// The answer of a JSON route: the status and its body.
void SendJson(httplib::Response& res, int status, const nlohmann::json& body);
// A refusal, {"error": "why"}.
void SendError(httplib::Response& res, int status, const std::string& reason);

// A personal link's state as the participant's and the researcher's APIs name it,
// null for an open link.
nlohmann::json LinkStateJson(const std::optional<LinkState>& state);

}  // namespace server
