/*
 * Decides whether a request comes from the server's own site, and cuts an address down to its
 * origin for that comparison.
 */
#include "server/request_origin.h"

namespace server {

bool FromThisSite(const RequestOrigin& request, std::string_view publicOrigin) {
  if (!request.fetchSite.empty() && request.fetchSite != "same-origin" && request.fetchSite != "none") return false;
  if (request.origin.empty()) return true;
  if (request.origin == publicOrigin) return true;
  const std::string host(request.host);
  return !host.empty() && (request.origin == "http://" + host || request.origin == "https://" + host);
}

std::string OriginOf(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  // Starts past "://", whose own slashes would end the origin; without a path, npos keeps all.
  const auto path = url.find('/', scheme + 3);
  return std::string(url.substr(0, path));
}

}  // namespace server
