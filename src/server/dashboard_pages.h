#pragma once

#include <httplib.h>

namespace server {

// The dashboard's page and its own script and style, built into the server: /
// leads to /admin/, and every /admin/ address is the same page, which the script
// fills from the researcher's API.
void SetUpDashboardPages(httplib::Server& http);

}  // namespace server
