#pragma once

#include <httplib.h>

#include <optional>
#include <string>

#include "tools/archive/study_address.h"

namespace tools {

// How the study server took a testing.
enum class Delivery {
  New,           // 201: stored now
  AlreadyThere,  // 200: its key was stored before
  Refused,       // 4xx: the server will not store it as it is
  NotSent,       // no answer, or the server failing, after the retries
};

struct SentTesting {
  Delivery delivery;
  std::string reason;  // for Refused and NotSent
};

// Posts testings to one link of a study server over one connection, kept open
// between them, each within bounded times and tried again a few times, with a
// growing wait, while the network or the server fails.
class TestingSender {
 public:
  // Nothing, with the reason, where this build cannot reach such an address.
  static std::optional<TestingSender> Open(const StudyServer& server, const std::string& token, std::string& problem);

  SentTesting Send(const std::string& body);

 private:
  TestingSender(httplib::Client client, std::string path) : client_(std::move(client)), path_(std::move(path)) {}

  httplib::Client client_;
  std::string path_;
};

}  // namespace tools
