#pragma once

#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/sent_testing.h"

namespace testing_support {

// The code of the participant who sent testing n; the testings of a case are
// told apart by it in the store.
inline std::string ParticipantOf(int n) { return std::string("P").append(std::to_string(n)); }

// A testing's journey to the servers: the number it was acknowledged under (0 for
// none yet), how many times it was sent and the status of each answer (0 where
// none came).
struct Delivery {
  std::int64_t number = 0;
  std::vector<int> statuses;
  bool Acknowledged() const { return number != 0; }
  bool Refused() const { return !statuses.empty() && statuses.back() >= 400 && statuses.back() < 500; }
};

// A participant's page behind a load balancer over several servers: it sends
// each testing to one server and, when no answer or a failure comes, to the next,
// again with the same key, until one acknowledges it.
class FailoverParticipant {
 public:
  FailoverParticipant(const std::vector<int>& ports, const std::string& token, std::size_t first = 0)
      : path_("/api/v1/links/" + token + "/testings"), current_(first % ports.size()) {
    for (const int port : ports) {
      auto& client = clients_.emplace_back(std::make_unique<httplib::Client>("127.0.0.1", port));
      client->set_connection_timeout(2);
      client->set_read_timeout(15);
      client->set_keep_alive(true);
    }
  }

  // One try at the current server; a failure moves the next try to the next server.
  void Try(int n, Delivery& delivery) {
    const std::string body =
        nlohmann::json{{"key", KeyOf(n)}, {"participant", ParticipantOf(n)}, {"ratings", SentRatings}}.dump();
    const auto answer = clients_[current_]->Post(path_, body, "application/json");
    delivery.statuses.push_back(answer ? answer->status : 0);
    if (answer && (answer->status == 201 || answer->status == 200)) {
      delivery.number = nlohmann::json::parse(answer->body).at("testing").get<std::int64_t>();
      return;
    }
    current_ = (current_ + 1) % clients_.size();
  }

  // Tries until a server acknowledges it, refuses it for good (4xx) or the time
  // is up, waiting a little after each failure as the page does.
  void Deliver(int n, Delivery& delivery, std::chrono::steady_clock::time_point until) {
    while (!delivery.Acknowledged() && !delivery.Refused() && std::chrono::steady_clock::now() < until) {
      Try(n, delivery);
      if (!delivery.Acknowledged()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

 private:
  std::string path_;
  std::vector<std::unique_ptr<httplib::Client>> clients_;
  std::size_t current_;
};

}  // namespace testing_support
