#include "server/request_log.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace server {

namespace {

using Clock = std::chrono::steady_clock;

// The worker serves one request at a time, from its routing to its logging.
thread_local std::optional<Clock::time_point> requestBegan;

// Paths whose next segment is a link's token, which opens its study to anyone.
constexpr std::string_view TokenPrefixes[] = {"/s/", "/p/", "/api/v1/links/"};
// What follows a link's token on the participant's API.
constexpr std::string_view LinkRoutes[] = {"", "/testings", "/events", "/Vizora.PIC", "/Vizora.txt"};
constexpr std::string_view ParticipantSegment = "/participants/";

// Longer than any route: a path beyond it is a client's mistake or an attack.
constexpr std::size_t RouteLimit = 160;

// A segment a token could be, whatever route it was sent to: the tokens' base32
// alphabet and at least most of their length.
bool LooksLikeToken(std::string_view segment) {
  return segment.size() >= 20 && std::all_of(segment.begin(), segment.end(),
                                             [](char c) { return (c >= 'a' && c <= 'z') || (c >= '2' && c <= '7'); });
}

std::string WithTokensNamed(std::string_view path) {
  std::string route;
  while (!path.empty()) {
    const auto slash = path.find('/', 1);
    const std::string_view segment = path.substr(0, slash);
    route += LooksLikeToken(segment.substr(1)) ? "/:token" : std::string(segment);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
  }
  return route;
}

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(millis));
  return std::string(text, length) + fraction;
}

double MillisecondsSinceBegan() {
  if (!requestBegan) return 0;  // refused before routing, as a malformed request line is
  const auto taken = Clock::now() - *requestBegan;
  requestBegan.reset();
  return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(taken).count()) / 1000;
}

}  // namespace

std::string RouteOf(const std::string& path) {
  const std::string_view whole = path;
  for (const std::string_view prefix : TokenPrefixes) {
    if (!whole.starts_with(prefix)) continue;
    const std::string_view rest = whole.substr(prefix.size());
    const std::string_view after = rest.substr(std::min(rest.find('/'), rest.size()));
    const bool known = prefix == "/api/v1/links/" &&
                       std::find(std::begin(LinkRoutes), std::end(LinkRoutes), after) != std::end(LinkRoutes);
    return std::string(prefix) + ":token" + (known ? std::string(after) : after.empty() ? "" : "/…");
  }
  std::string_view kept = whole.substr(0, RouteLimit);
  if (const auto participant = kept.find(ParticipantSegment); participant != std::string_view::npos)
    return WithTokensNamed(kept.substr(0, participant)) + std::string(ParticipantSegment) + ":code";
  return WithTokensNamed(kept) + (whole.size() > RouteLimit ? "…" : "");
}

void NoteRequestBegins() { requestBegan = Clock::now(); }

void SetUpRequestLog(httplib::Server& http, std::ostream& out) {
  auto writing = std::make_shared<std::mutex>();
  http.set_logger([&out, writing](const httplib::Request& req, const httplib::Response& res) {
    const std::size_t bytes = res.body.empty()
                                  ? static_cast<std::size_t>(res.get_header_value<std::uint64_t>("Content-Length"))
                                  : res.body.size();
    const nlohmann::ordered_json line{
        {"time", UtcNow()},     {"method", req.method},           {"route", RouteOf(req.path)},
        {"status", res.status}, {"ms", MillisecondsSinceBegan()}, {"bytes", bytes}};
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    const std::lock_guard lock(*writing);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
  });
}

}  // namespace server
