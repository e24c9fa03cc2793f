/*
 * Writes JSON answers, refusals included, through SendJson, and turns a link's state into its JSON
 * name.
 */
#include "server/json_reply.h"

namespace server {

void SendJson(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  // dump throws on a string that is not UTF-8, so texts must be checked before they get here.
  res.set_content(body.dump(), "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& reason) {
  SendJson(res, status, nlohmann::json{{"error", reason}});
}

nlohmann::json LinkStateJson(const std::optional<LinkState>& state) {
  if (!state) return nullptr;
  switch (*state) {
    case LinkState::Unused: return "unused";
    case LinkState::Started: return "started";
    case LinkState::Stored: return "stored";
  }
  return nullptr;
}

}  // namespace server
