/*
 * Checks which requests count as coming from the server's own pages, judged by their origin,
 * fetch-site and host values, and how an address is cut down to its origin.
 */
#include "server/request_origin.h"

#include <gtest/gtest.h>

namespace {

using server::FromThisSite;
using server::RequestOrigin;

// An origin passes when it equals the public one or that of the host asked. With no origin, an
// empty fetch-site or "none" passes. One refused origin begins with the whole public origin, so
// comparing beginnings would not do, and another differs in the port alone.
TEST(RequestOrigin, ARequestIsTakenOnlyFromThisSite) {
  const std::string publicOrigin = "https://study.example.org";
  const struct {
    RequestOrigin request;
    bool taken;
  } cases[] = {
      {{"https://study.example.org", "same-origin", "127.0.0.1:8090"}, true},
      {{"http://127.0.0.1:8090", "", "127.0.0.1:8090"}, true},
      {{"", "", "127.0.0.1:8090"}, true},
      {{"", "none", "127.0.0.1:8090"}, true},
      {{"https://evil.example", "cross-site", "study.example.org"}, false},
      {{"https://evil.example", "", "study.example.org"}, false},
      {{"", "cross-site", "study.example.org"}, false},
      {{"", "same-site", "study.example.org"}, false},
      {{"https://study.example.org.evil.example", "", "study.example.org"}, false},
      {{"null", "", "study.example.org"}, false},
      {{"http://127.0.0.1:8091", "", "127.0.0.1:8090"}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FromThisSite(c.request, publicOrigin), c.taken)
        << c.request.origin << " / " << c.request.fetchSite << " / " << c.request.host;
}

TEST(RequestOrigin, OfAnAddressIsItsSchemeAndHost) {
  EXPECT_EQ(server::OriginOf("https://study.example.org/vizora/"), "https://study.example.org");
  EXPECT_EQ(server::OriginOf("http://127.0.0.1:8090"), "http://127.0.0.1:8090");
}

}  // namespace
