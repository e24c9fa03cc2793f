/*
 * Registers the dashboard's addresses on the HTTP server, each answered from a text looked up by
 * name once, at set-up.
 */
#include "server/dashboard_pages.h"

#include <string>

#include "server/dashboard_assets.h"

namespace server {

namespace {

std::string_view AssetText(std::string_view name) {
  for (const auto& asset : DashboardAssets())
    if (asset.name == name) return asset.text;
  return {};
}

httplib::Server::Handler Serve(std::string_view name, const char* type) {
  // The handler owns its copy of the text but keeps only the pointer to the type, which must
  // therefore outlive it, as a literal does.
  return [text = std::string(AssetText(name)), type](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(text, type);
  };
}

}  // namespace

void SetUpDashboardPages(httplib::Server& http) {
  http.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/admin/"); });
  http.Get("/admin", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/admin/"); });
  // Matches /admin/ and /admin/studies/12; 18 digits at most always fit a signed 64-bit id.
  http.Get(R"(/admin/(studies/\d{1,18})?)", Serve("index.html", "text/html; charset=utf-8"));
  http.Get("/admin/dashboard.js", Serve("dashboard.js", "text/javascript; charset=utf-8"));
  http.Get("/admin/dashboard.css", Serve("dashboard.css", "text/css; charset=utf-8"));
}

}  // namespace server
