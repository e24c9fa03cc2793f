#pragma once

#include <httplib.h>

#include "server/store.h"

namespace server {

// The researcher's side of the server: login and logout with a session cookie,
// and with a session the study's testings (VIZORA.DAT, testings.csv and .json).
// Without a session each answers 401. The store must outlive the server.
void SetUpResearcherRoutes(httplib::Server& http, Store& store);

}  // namespace server
