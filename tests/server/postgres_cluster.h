#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/command.h"
#include "support/temp_folder.h"

namespace testing_support {

// A PostgreSQL server of its own for a test that stops and starts it, made as
// scripts/lib/test-postgres.sh makes the run's: a cluster in a temporary folder
// listening only on a socket there, run as the user postgres when the test runs
// as root. Stopped when the object goes.
class PostgresCluster {
 public:
  PostgresCluster() {
    std::error_code error;
    for (const auto& version : std::filesystem::directory_iterator("/usr/lib/postgresql", error))
      if (std::filesystem::exists(version.path() / "bin/pg_ctl") && version.path() / "bin" > bin_)
        bin_ = version.path() / "bin";
    if (bin_.empty()) return;
    if (::geteuid() == 0) {
      as_ = "runuser -u postgres -- ";
      RunCommand("chown postgres: '" + folder_.Path().string() + "'");
    }
    started_ = RunCommand(as_ + "'" + (bin_ / "initdb").string() + "' -D '" + Data() +
                          "' -U postgres --auth=trust -E UTF8 --no-locale >/dev/null 2>&1")
                       .status == 0 &&
               Control("start");
  }
  ~PostgresCluster() {
    if (started_) Control("stop -m immediate");
  }
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  bool Installed() const { return !bin_.empty(); }
  bool Started() const { return started_; }
  std::string Url() const { return "postgresql:///postgres?host=" + folder_.Path().string() + "&user=postgres"; }

  // pg_ctl with the cluster's folder and its options, waiting for it to finish.
  bool Control(const std::string& action) const {
    return RunCommand(as_ + "'" + (bin_ / "pg_ctl").string() + "' -D '" + Data() + "' -l '" +
                      (folder_.Path() / "server.log").string() + "' -w -o '-c listen_addresses= -k " +
                      folder_.Path().string() + "' " + action + " >/dev/null 2>&1")
               .status == 0;
  }

 private:
  std::string Data() const { return (folder_.Path() / "data").string(); }

  TempFolder folder_;
  std::filesystem::path bin_;
  std::string as_;
  bool started_ = false;
};

}  // namespace testing_support
