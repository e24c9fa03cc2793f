#pragma once

#include <httplib.h>

#include <string>

#include "server/store.h"

namespace server {

// Sets up http for the researchers, beside the participants' side: the login and
// its sessions, the researcher's API (studies, links, progress, testings with
// their profile charts, downloads, withdrawals) and the dashboard's pages at /
// and /admin/. publicUrl is the address the server is reached at: links are made
// of it, requests that change state must come from it (or from the host they
// reached), and the session's cookie is Secure when it is https. The store must
// outlive the server.
void SetUpDashboard(httplib::Server& http, Store& store, const std::string& publicUrl);

}  // namespace server
