#include "server/study_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <charconv>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "server/json_reply.h"
#include "server/page_files.h"
#include "server/request_log.h"
#include "server/store_text.h"
#include "server/submission_body.h"
#include "server/testing_queue.h"
#include "server/token.h"

namespace server {

namespace {

using Json = nlohmann::json;

// No request leaves for another host; no inline script or style; the page is
// never framed. The station's WebAssembly needs 'wasm-unsafe-eval'.
constexpr const char* ContentSecurityPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data: blob:; "
    "connect-src 'self'; frame-ancestors 'none'";

// A worker serves one kept-alive connection until it closes, so a crowd larger
// than the workers waits for whole connections to end: enough for a few hundred
// participants at once. The store itself takes writers one batch at a time.
constexpr std::size_t Workers = 256;

constexpr const char* TokenPattern = "([a-z2-7]{26})";

Json TextOrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json LinkJson(const LinkFacts& link) {
  return Json{{"kind", LinkKindName(link.kind)},
              {"study", link.studyName},
              {"lang", link.lang},
              {"consent", TextOrNull(link.consent)},
              {"closing", TextOrNull(link.closing)},
              {"completion_url", TextOrNull(link.completionUrl)},
              {"closed", link.closed},
              {"state", LinkStateJson(link.state)}};
}

std::string SourceOf(const httplib::Request& req) { return SourceOfAgent(req.get_header_value("User-Agent")); }

void SendNotFoundPage(httplib::Response& res) {
  res.status = 404;
  res.set_content(
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Not found</title></head>"
      "<body><p>There is no study at this address. Please check the link you were given.</p></body></html>",
      "text/html; charset=utf-8");
}

void ServeParticipantPage(Store& store, const std::filesystem::path& page, LinkKind kind, const httplib::Request& req,
                          httplib::Response& res) {
  const auto link = store.FindLink(req.matches[1]);
  if (!link || link->kind != kind) return SendNotFoundPage(res);
  // The web build's page for a link's address, which finds its files under /station/.
  auto html = ReadPageFile(page / "study.html");
  if (!html) return SendError(res, 500, "the participant's page is not built (scripts/web builds it)");
  res.set_header("Cache-Control", "no-store");
  res.set_content(std::move(*html), "text/html; charset=utf-8");
}

void ServeDataFile(Store& store, bool pictures, const httplib::Request& req, httplib::Response& res) {
  const auto link = store.FindLink(req.matches[1]);
  if (!link) return SendError(res, 404, "no such link");
  const auto data = store.StudyData(link->study);
  if (!data) return SendError(res, 404, "no such study");
  res.set_content(pictures ? data->pictures : data->texts, "application/octet-stream");
}

void TakeTesting(TestingQueue& queue, const httplib::Request& req, httplib::Response& res) {
  auto read = ReadTestingBody(req.body);
  if (const auto* problem = std::get_if<std::string>(&read)) return SendError(res, 400, *problem);
  auto& testing = std::get<NewTesting>(read);
  testing.source = SourceOf(req);
  const SubmissionOutcome outcome = queue.Submit(req.matches[1], testing);
  switch (outcome.result) {
    case Submission::Stored: return SendJson(res, 201, Json{{"testing", outcome.testing}});
    case Submission::AlreadyStored: return SendJson(res, 200, Json{{"testing", outcome.testing}});
    case Submission::LinkTaken: return SendError(res, 409, "this personal link holds a testing already");
    case Submission::StudyClosed: return SendError(res, 410, "this study is closed: it takes no more testings");
    case Submission::UnknownLink: return SendError(res, 404, "no such link");
  }
}

void TakeRunEvent(Store& store, const httplib::Request& req, httplib::Response& res) {
  const auto read = ReadRunEventBody(req.body);
  if (const auto* problem = std::get_if<std::string>(&read)) return SendError(res, 400, *problem);
  const auto& event = std::get<RunEvent>(read);
  if (!store.RecordRunEvent(req.matches[1], event.key, event.state, event.participant))
    return SendError(res, 404, "no such link");
  res.status = 204;
}

// A page of another site may not post in the participant's name: a browser
// names the page's origin, which must be this server as the request reached it.
bool FromAnotherOrigin(const httplib::Request& req) {
  const std::string origin = req.get_header_value("Origin");
  if (origin.empty()) return false;
  const auto scheme = origin.find("://");
  return scheme == std::string::npos || origin.substr(scheme + 3) != req.get_header_value("Host");
}

// The most of a body the request's route takes.
std::size_t BoundOf(const httplib::Request& req) {
  return req.method == "POST" && req.path == StudyCreationPath ? StudyRequestLimit : RequestBodyLimit;
}

std::string LargerThan(std::size_t bound) {
  return "the request is larger than " + std::to_string(bound / 1024) + " KiB";
}

// A body beyond a small route's bound is refused from its length, before it is
// read, and one sent in chunks, whose length is not known before, too; the study's
// creation is bounded by the server's own limit on every body.
std::optional<std::pair<int, std::string>> BodyRefusal(const httplib::Request& req) {
  if (BoundOf(req) != RequestBodyLimit) return std::nullopt;
  if (req.has_header("Transfer-Encoding"))
    return std::pair{411, std::string("a request's body is sent with its Content-Length")};
  const std::string length = req.get_header_value("Content-Length");
  std::size_t bytes = 0;
  const auto [end, fault] = std::from_chars(length.data(), length.data() + length.size(), bytes);
  if (fault == std::errc::result_out_of_range || (fault == std::errc() && bytes > RequestBodyLimit))
    return std::pair{413, LargerThan(RequestBodyLimit)};
  return std::nullopt;
}

std::string Route(const std::string& before, const std::string& after = "") { return before + TokenPattern + after; }

}  // namespace

void SetUpStudyServer(httplib::Server& http, Store& store, const std::filesystem::path& page) {
  http.set_default_headers({{"Content-Security-Policy", ContentSecurityPolicy},
                            {"X-Content-Type-Options", "nosniff"},
                            {"Referrer-Policy", "no-referrer"}});
  http.new_task_queue = [] { return new httplib::ThreadPool(Workers); };
  http.set_payload_max_length(StudyRequestLimit);
  http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    NoteRequestBegins();
    if (req.method == "POST" && FromAnotherOrigin(req)) {
      SendError(res, 403, "a request from another site is refused");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (const auto refusal = BodyRefusal(req)) {
      SendError(res, refusal->first, refusal->second);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  http.Get("/station/(.+)", [page](const httplib::Request& req, httplib::Response& res) {
    ServePageFile(page, req.matches[1], req, res);
  });
  http.Get(Route("/s/"), [&store, page](const httplib::Request& req, httplib::Response& res) {
    ServeParticipantPage(store, page, LinkKind::Open, req, res);
  });
  http.Get(Route("/p/"), [&store, page](const httplib::Request& req, httplib::Response& res) {
    ServeParticipantPage(store, page, LinkKind::Personal, req, res);
  });
  http.Get(Route("/api/v1/links/"), [&store](const httplib::Request& req, httplib::Response& res) {
    const auto link = store.FindLink(req.matches[1]);
    if (!link) return SendError(res, 404, "no such link");
    SendJson(res, 200, LinkJson(*link));
  });
  http.Get(Route("/api/v1/links/", "/Vizora\\.PIC"),
           [&store](const httplib::Request& req, httplib::Response& res) { ServeDataFile(store, true, req, res); });
  http.Get(Route("/api/v1/links/", "/Vizora\\.txt"),
           [&store](const httplib::Request& req, httplib::Response& res) { ServeDataFile(store, false, req, res); });
  auto queue = std::make_shared<TestingQueue>(store);
  http.Post(Route("/api/v1/links/", "/testings"),
            [queue](const httplib::Request& req, httplib::Response& res) { TakeTesting(*queue, req, res); });
  http.Post(Route("/api/v1/links/", "/events"),
            [&store](const httplib::Request& req, httplib::Response& res) { TakeRunEvent(store, req, res); });
  http.Get("/healthz", [&store](const httplib::Request&, httplib::Response& res) {
    if (store.Healthy()) res.set_content("ok\n", "text/plain");
    else SendError(res, 503, "the database does not answer");
  });

  http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    SendError(res, 500, "the server failed; try again");
  });
  http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return;
    if (req.path.starts_with("/api/")) {
      if (res.status == 413) SendError(res, 413, LargerThan(BoundOf(req)));
      else SendError(res, res.status, res.status == 404 ? "not found" : "the request was refused");
    } else if (res.status == 404) {
      SendNotFoundPage(res);
    }
  });
}

int BindStudyServer(httplib::Server& http, const std::string& host, int port) {
  // cpp-httplib listens with a queue of 5; listening again on the bound socket
  // lengthens it. SO_REUSEADDR is what cpp-httplib sets by default; without
  // TCP_NODELAY, which the connections take from the listening socket, a
  // response's body waits for the acknowledgement of its headers.
  auto socket = std::make_shared<int>(-1);
  http.set_socket_options([socket](int sock) {
    const int on = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    *socket = sock;
  });
  const int bound = port == 0 ? http.bind_to_any_port(host) : (http.bind_to_port(host, port) ? port : -1);
  if (bound < 0 || *socket < 0 || ::listen(*socket, SOMAXCONN) != 0) return -1;
  return bound;
}

}  // namespace server
