#pragma once

#include <string>
#include <string_view>

namespace server {

// What a browser tells of where a request comes from.
struct RequestOrigin {
  std::string_view origin;     // the Origin header, or empty
  std::string_view fetchSite;  // the Sec-Fetch-Site header, or empty
  std::string_view host;       // the Host header
};

// Whether a request that changes state may be taken: a browser that names
// another site, or an origin other than the server's public address (or, without
// one, the host the request reached), is refused, so that no page of another
// site acts in a researcher's name. A request without either header comes from
// no browser's page (a script of the researcher's own) and is taken.
bool FromThisSite(const RequestOrigin& request, std::string_view publicOrigin);

// The origin (scheme://host[:port]) of an address such as --public-url gives.
std::string OriginOf(std::string_view url);

}  // namespace server
