/*
 * Joins the dashboard's two halves on one HTTP server: the researcher's routes, given a shared
 * ResearcherSide, and the pages.
 */
#include "server/dashboard.h"

#include <memory>

#include "server/dashboard_pages.h"
#include "server/researcher_routes.h"

namespace server {

void SetUpDashboard(httplib::Server& http, Store& store, const std::string& publicUrl) {
  SetUpResearcherRoutes(http, std::make_shared<ResearcherSide>(store, publicUrl));
  SetUpDashboardPages(http);
}

}  // namespace server
