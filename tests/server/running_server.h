#pragma once

#include <httplib.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "server/dashboard.h"
#include "server/request_log.h"
#include "server/study_server.h"

namespace testing_support {

// The study server on 127.0.0.1 at a port of the system's choosing, in this
// process, for as long as the object lives, with the participants' side and the
// researchers' as the executable serves them; each request's line to log, when
// given, which is whole once the object is gone.
class RunningServer {
 public:
  RunningServer(server::Store& store, const std::filesystem::path& page,
                const std::string& publicUrl = "http://127.0.0.1", std::ostream* log = nullptr) {
    server::SetUpStudyServer(http_, store, page);
    server::SetUpDashboard(http_, store, publicUrl);
    if (log != nullptr) server::SetUpRequestLog(http_, *log);
    port_ = server::BindStudyServer(http_, "127.0.0.1", 0);
    thread_ = std::thread([this] { http_.listen_after_bind(); });
  }
  ~RunningServer() {
    http_.stop();
    thread_.join();
  }
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;

  int Port() const { return port_; }
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client;
  }

 private:
  httplib::Server http_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace testing_support
