/*
 * Posts testings to a study link and sorts what comes back into the four kinds of Delivery. Open
 * sets the client's time limits and builds the request path once; Send then uses both for every
 * body. Send blocks its caller through the tries and the waits between them. A body whose answer
 * was lost is posted again, so the retries count on the server knowing a key it has already
 * stored.
 */
#include "tools/archive/testing_sender.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

namespace tools {

namespace {

using namespace std::chrono_literals;

constexpr auto ConnectTime = 5s;
constexpr auto AnswerTime = 15s;
// The first try, then three more after 0.25, 0.5 and 1 s: a server restarting or
// a network coming back within two seconds loses no testing.
constexpr int Tries = 4;
constexpr auto FirstWait = 250ms;

// The server's reason, from its {"error": "why"}; its status where it gives none.
std::string ReasonOf(const httplib::Response& response) {
  // With exceptions off, a body that is not JSON parses to a discarded value, which is no object,
  // so the status is reported instead.
  const auto body = nlohmann::json::parse(response.body, nullptr, false);
  const auto error = body.is_object() ? body.find("error") : body.end();
  if (body.is_object() && error != body.end() && error->is_string()) return error->get<std::string>();
  return "the server answered " + std::to_string(response.status);
}

std::string FaultOf(httplib::Error error) {
  switch (error) {
    case httplib::Error::Connection: return "the server cannot be reached";
    case httplib::Error::ConnectionTimeout: return "the server took no connection in time";
    case httplib::Error::Read: return "the server gave no answer in time";
    case httplib::Error::Write: return "the connection broke while the testing was sent";
    case httplib::Error::SSLConnection: return "no TLS connection could be made";
    case httplib::Error::SSLLoadingCerts: return "the system's certificates cannot be loaded";
    case httplib::Error::SSLServerVerification: return "the server's certificate is not trusted";
    default: return "a fault of the network (" + httplib::to_string(error) + ")";
  }
}

}  // namespace

std::optional<TestingSender> TestingSender::Open(const StudyServer& server, const std::string& token,
                                                 std::string& problem) {
  httplib::Client client(server.origin);
  if (!client.is_valid()) {
    problem = "this build's HTTP client speaks no TLS, so " + server.origin +
              " cannot be reached: give --server the server's own http:// address (vizora-server --listen), "
              "from this machine or through an SSH tunnel";
    return std::nullopt;
  }
  client.set_connection_timeout(ConnectTime);
  client.set_read_timeout(AnswerTime);
  client.set_write_timeout(AnswerTime);
  client.set_keep_alive(true);
  // The client holds just the origin, so the proxy's path goes in here: "/study" and "Ab12" give
  // "/study/api/v1/links/Ab12/testings".
  return TestingSender(std::move(client), server.path + "/api/v1/links/" + token + "/testings");
}

SentTesting TestingSender::Send(const std::string& body) {
  std::string reason;
  auto wait = FirstWait;
  for (int tried = 1;; ++tried) {
    const auto result = client_.Post(path_, body, "application/json");
    if (result && result->status == 201) return {Delivery::New, ""};
    if (result && result->status == 200) return {Delivery::AlreadyThere, ""};
    // Any other status below 500 ends the tries at once, since the same body would be posted again
    // unchanged.
    if (result && result->status < 500) return {Delivery::Refused, ReasonOf(*result)};
    // An empty result means that no answer came; otherwise the status is 500 or more. Both are
    // worth another try.
    reason = result ? ReasonOf(*result) : FaultOf(result.error());
    // Tested before the sleep, so the last failure returns without a wait, with the reason of the
    // latest try. The waits add up to 1.75 s.
    if (tried == Tries) return {Delivery::NotSent, reason};
    std::this_thread::sleep_for(wait);
    wait *= 2;
  }
}

}  // namespace tools
