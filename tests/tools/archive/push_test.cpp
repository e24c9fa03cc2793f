// vizora-archive push against a real vizora-server, run as its own process on a
// free port of this machine with a database in a temporary folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "results/research_log.h"
#include "support/command.h"
#include "support/server_process.h"
#include "support/temp_folder.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using testing_support::RunCommand;
using testing_support::TempFolder;

constexpr const char* StationId = "0f1e2d3c-4b5a-4697-8877-665544332211";

// vizora-server serving a study, from a database of its own, for as long as the
// object lives.
class StudyServer {
 public:
  explicit StudyServer(const TempFolder& folder)
      : db_("sqlite:" + (folder.Path() / "server.db").string()),
        openLink_(OpenLinkOf(Server("study create Pilot").output)),
        server_(db_, testing_support::FreePorts(1).at(0), folder.Path() / "server.log") {
    if (!server_.WaitUntilServing()) ADD_FAILURE() << "the server did not start: " << server_.Log();
  }
  StudyServer(const StudyServer&) = delete;
  StudyServer& operator=(const StudyServer&) = delete;

  std::string Address() const { return "http://127.0.0.1:" + std::to_string(server_.Port()); }
  // The study's open link as the server prints it, for its public address.
  const std::string& OpenLink() const { return openLink_; }
  std::string OpenToken() const { return openLink_.substr(openLink_.rfind('/') + 1); }
  std::string PersonalToken() const {
    const std::string link = Server("study links 1 --personal 1").output;
    return link.substr(link.rfind('/') + 1, link.size() - link.rfind('/') - 2);
  }
  // The study's testings as the server exports them, with their log columns.
  std::string Export() const { return Server("export 1 --log").output; }

 private:
  testing_support::CommandRun Server(const std::string& arguments) const {
    return RunCommand("'" VIZORA_SERVER "' " + arguments + " --db '" + db_ + "' 2>/dev/null");
  }

  // The second of the two lines `study create` prints.
  static std::string OpenLinkOf(const std::string& created) {
    const auto begin = created.find('\n') + 1;
    return created.substr(begin, created.find('\n', begin) - begin);
  }

  std::string db_;
  std::string openLink_;
  testing_support::ServerProcess server_;
};

testing_support::ProgramRun Push(const TempFolder& folder, const std::string& arguments) {
  return testing_support::RunInFolder(folder, "'" VIZORA_ARCHIVE "' push " + arguments);
}

// A station directory of its own id holding testings rated all 1, all 2 ...,
// each logged for participant P1, P2 ... but those named.
void WriteStation(const TempFolder& folder, int testings, const std::vector<int>& unlogged = {}) {
  std::filesystem::create_directories(folder.Path() / "station");
  folder.Write("station/vizora-station-id", std::string(StationId) + "\n");
  std::string archive, log;
  for (int testing = 1; testing <= testings; ++testing) {
    archive += std::string(48, static_cast<char>(1 + testing % 5));
    if (std::find(unlogged.begin(), unlogged.end(), testing) != unlogged.end()) continue;
    results::LoggedTesting line;
    line.testing = testing;
    line.participant = "P" + std::to_string(testing);
    line.machine = "xt";
    line.station = "0.1.0";
    log += results::FormatLogLine(line) + "\n";
  }
  folder.Write("station/VIZORA.DAT", archive);
  folder.Write("station/vizora-log.jsonl", log);
}

std::size_t Rows(const std::string& csv) { return static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')); }

// Seven testings, more than one connection's requests: all new, then all there
// again, each stored once, the testing without a log line with it.
TEST(ArchivePush, PushingAgainStoresNothingTwice) {
  TempFolder folder;
  const StudyServer server(folder);
  WriteStation(folder, 7, {4});
  const std::string to = "--dir station --server " + server.Address() + " --link ";

  const auto first = Push(folder, to + server.OpenToken());
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "7 new, 0 already there, 0 refused, 0 not sent\n");
  const std::string stored = server.Export();
  EXPECT_EQ(Rows(stored), 1U + 7U);
  EXPECT_THAT(stored, HasSubstr(",P7,"));
  EXPECT_THAT(stored, Not(HasSubstr(",P4,")));

  // The link as the participants are given it, with a query of its own.
  const auto again = Push(folder, to + "'" + server.OpenLink() + "?participant=X'");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "0 new, 7 already there, 0 refused, 0 not sent\n");
  // The archive by its name is keyed by the id beside it, its directory's.
  const auto byName =
      Push(folder, "--file station/VIZORA.DAT --server " + server.Address() + " --link " + server.OpenToken());
  EXPECT_EQ(byName.out, "0 new, 7 already there, 0 refused, 0 not sent\n");
  EXPECT_EQ(server.Export(), stored);
}

TEST(ArchivePush, APersonalLinkTakesOneTestingAndUnknownLinksNone) {
  TempFolder folder;
  const StudyServer server(folder);
  WriteStation(folder, 2);
  const std::string to = "--dir station --server " + server.Address() + " --link ";

  const auto personal = Push(folder, to + server.PersonalToken());
  EXPECT_EQ(personal.status, 1);
  EXPECT_EQ(personal.out,
            "testing 2: refused: this personal link holds a testing already\n"
            "1 new, 0 already there, 1 refused, 0 not sent\n");

  const auto unknown = Push(folder, to + std::string(26, 'a'));
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out,
            "testing 1: refused: no such link\ntesting 2: refused: no such link\n"
            "0 new, 0 already there, 2 refused, 0 not sent\n");
  EXPECT_EQ(Rows(server.Export()), 1U + 1U);
}

TEST(ArchivePush, AServerThatIsNotThereLeavesTheTestingsNotSent) {
  TempFolder folder;
  WriteStation(folder, 3);
  const auto run =
      Push(folder, "--dir station --server http://127.0.0.1:" + std::to_string(testing_support::FreePorts(1).at(0)) +
                       " --link " + std::string(26, 'a'));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "testing 1: not sent: the server cannot be reached; the 2 after it are not tried\n"
            "0 new, 0 already there, 0 refused, 3 not sent\n");
}

// Nothing is sent: the address and the link are read first, then the station's id.
TEST(ArchivePush, SaysWhatItCannotSendAndWhy) {
  TempFolder folder;
  WriteStation(folder, 1);
  folder.Write("copy.dat", folder.Read("station/VIZORA.DAT"));
  const std::string link = " --link " + std::string(26, 'a');
  struct Case {
    std::string arguments;
    int status;
    std::string said;
  };
  for (const Case& c : {
           Case{"--dir station --server ftp://host" + link, 2, "--server wants the server's address"},
           Case{"--dir station --server http://" + link, 2, "--server names no host"},
           Case{"--dir station --server http://host --link http://host/q/abc", 2, "--link wants a study link's token"},
           Case{"--dir station --server http://host --link 'a/b'", 2, "--link wants a study link's token"},
           Case{"--dir station" + link, 2, "--server is required"},
           Case{"--file copy.dat --server http://127.0.0.1:1" + link, 1,
                "copy.dat: no vizora-station-id beside it, so its testings cannot be keyed"},
       }) {
    const auto run = Push(folder, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_THAT(run.err, HasSubstr(c.said)) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
}

}  // namespace
