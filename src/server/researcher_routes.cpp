#include "server/researcher_routes.h"

#include <sodium.h>

#include <array>
#include <charconv>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "server/login_throttle.h"
#include "server/password.h"
#include "server/study_export.h"
#include "server/token.h"

namespace server {

namespace {

using Json = nlohmann::json;

constexpr const char* SessionCookie = "vizora_session";
constexpr std::int64_t SessionSeconds = 12 * 60 * 60;
constexpr std::size_t NameLimit = 200, PasswordLimit = 1024;

void SendError(httplib::Response& res, int status, const std::string& reason) {
  res.status = status;
  res.set_content(Json{{"error", reason}}.dump(), "application/json");
}

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The store keeps a session's token only as its hash, so that a copy of the
// database opens no session.
std::string TokenHash(const std::string& token) {
  std::array<unsigned char, crypto_generichash_BYTES> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                     nullptr, 0);
  std::array<char, crypto_generichash_BYTES * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
  return hex.data();
}

std::string SessionToken(const httplib::Request& req) {
  const std::string cookies = req.get_header_value("Cookie");
  const std::string wanted = std::string(SessionCookie) + "=";
  for (std::size_t start = 0; start < cookies.size();) {
    const auto end = std::min(cookies.find(';', start), cookies.size());
    auto cookie = cookies.substr(start, end - start);
    cookie.erase(0, cookie.find_first_not_of(' '));
    if (cookie.starts_with(wanted)) return cookie.substr(wanted.size());
    start = end + 1;
  }
  return "";
}

bool HasSession(Store& store, const httplib::Request& req) {
  const std::string token = SessionToken(req);
  return IsTokenShaped(token) && store.SessionOpen(TokenHash(token), Now());
}

std::int64_t StudyOf(const httplib::Request& req) {
  std::int64_t study = 0;
  const std::string& text = req.matches[1];
  std::from_chars(text.data(), text.data() + text.size(), study);
  return study;
}

void Login(Store& store, LoginThrottle& throttle, const httplib::Request& req, httplib::Response& res) {
  const Json body = Json::parse(req.body, nullptr, false);
  if (!body.is_object() || !body.contains("name") || !body.contains("password") || !body["name"].is_string() ||
      !body["password"].is_string())
    return SendError(res, 400, "a name and a password are expected");
  const auto& name = body["name"].get_ref<const std::string&>();
  const auto& password = body["password"].get_ref<const std::string&>();
  if (name.size() > NameLimit || password.size() > PasswordLimit) return SendError(res, 401, "no such login");
  const auto now = LoginThrottle::Clock::now();
  if (const auto wait = throttle.Wait(name, req.remote_addr, now); wait.count() > 0) {
    res.set_header("Retry-After", std::to_string(wait.count()));
    return SendError(res, 429, "too many failed logins; try again in " + std::to_string(wait.count()) + " s");
  }
  const auto hash = store.PasswordHashOf(name);
  if (!hash || !PasswordMatches(password, *hash)) {
    throttle.Failed(name, req.remote_addr, now);
    return SendError(res, 401, "no such login");
  }
  throttle.Succeeded(name, req.remote_addr);
  const std::string token = NewToken();
  store.AddSession(name, TokenHash(token), Now() + SessionSeconds);
  res.set_header("Set-Cookie", std::string(SessionCookie) + "=" + token +
                                   "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" + std::to_string(SessionSeconds));
  res.status = 204;
}

// A handler that answers 401 unless the request comes with a session.
template <typename Handler>
httplib::Server::Handler WithSession(Store& store, Handler handler) {
  return [&store, handler](const httplib::Request& req, httplib::Response& res) {
    if (!HasSession(store, req)) return SendError(res, 401, "a researcher's session is needed: log in");
    handler(req, res);
  };
}

void SendArchive(Store& store, const httplib::Request& req, httplib::Response& res) {
  const std::int64_t study = StudyOf(req);
  if (!store.StudyData(study)) return SendError(res, 404, "no such study");
  std::string archive;
  for (const StoredTesting& testing : store.Testings(study))
    for (const char digit : testing.ratings) archive += static_cast<char>(digit - '0');
  res.set_header("Content-Disposition", "attachment; filename=\"VIZORA.DAT\"");
  res.set_content(archive, "application/octet-stream");
}

void SendExport(Store& store, results::ExportFormat format, const httplib::Request& req, httplib::Response& res) {
  results::ExportOptions options;
  options.format = format;
  options.log = req.get_param_value("log") == "1";
  std::ostringstream out, err;
  if (ExportStudy(store, StudyOf(req), options, out, err) != 0) return SendError(res, 404, "no such study");
  res.set_content(out.str(), format == results::ExportFormat::Json ? "application/json" : "text/csv; charset=utf-8");
}

}  // namespace

void SetUpResearcherRoutes(httplib::Server& http, Store& store) {
  auto throttle = std::make_shared<LoginThrottle>();
  http.Post("/api/v1/login", [&store, throttle](const httplib::Request& req, httplib::Response& res) {
    Login(store, *throttle, req, res);
  });
  http.Post("/api/v1/logout", [&store](const httplib::Request& req, httplib::Response& res) {
    if (const std::string token = SessionToken(req); IsTokenShaped(token)) store.EndSession(TokenHash(token));
    res.set_header("Set-Cookie", std::string(SessionCookie) + "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
    res.status = 204;
  });
  http.Get(R"(/api/v1/studies/(\d{1,18})/VIZORA\.DAT)",
           WithSession(
               store, [&store](const httplib::Request& req, httplib::Response& res) { SendArchive(store, req, res); }));
  http.Get(R"(/api/v1/studies/(\d{1,18})/testings\.csv)",
           WithSession(store, [&store](const httplib::Request& req, httplib::Response& res) {
             SendExport(store, results::ExportFormat::Csv, req, res);
           }));
  http.Get(R"(/api/v1/studies/(\d{1,18})/testings\.json)",
           WithSession(store, [&store](const httplib::Request& req, httplib::Response& res) {
             SendExport(store, results::ExportFormat::Json, req, res);
           }));
  // The rest of the researcher's routes come with the dashboard; none answers without a session.
  http.Get(R"(/api/v1/studies(/.*)?)", WithSession(store, [](const httplib::Request&, httplib::Response& res) {
             SendError(res, 404, "not found");
           }));
}

}  // namespace server
