/*
 * Drops the public address's trailing slashes, so that the path joined on never begins with two.
 */
#include "server/link_address.h"

namespace server {

std::string LinkAddress(const std::string& publicUrl, LinkKind kind, const std::string& token) {
  std::string base = publicUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + (kind == LinkKind::Personal ? "/p/" : "/s/") + token;
}

}  // namespace server
