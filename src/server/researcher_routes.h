#pragma once

#include <httplib.h>

#include <memory>
#include <string>

#include "server/login_throttle.h"
#include "server/store.h"

namespace server {

// What the researcher's routes share for as long as the server runs.
struct ResearcherSide {
  ResearcherSide(Store& theStore, const std::string& address);

  Store& store;
  std::string publicUrl;
  std::string publicOrigin;
  bool secure = false;  // the public address is https
  LoginThrottle throttle;
};

// The login, logout and the researcher's API under /api/v1/.
void SetUpResearcherRoutes(httplib::Server& http, const std::shared_ptr<ResearcherSide>& side);

}  // namespace server
