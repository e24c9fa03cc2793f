/*
 * Runs the built server program as a child process in a temporary folder and judges it by its exit
 * status, its output, its messages and the files it leaves. The runs of one test share that folder
 * and its studies.db, so each builds on what the earlier ones stored, and study numbers are
 * predictable: the first study made is 1. In these cases status 2 goes with arguments or settings
 * that cannot be used, and status 1 with well-formed work that is refused or fails. The export
 * test also writes through the store directly and holds the server's output against that of the
 * archive tool.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "results/research_log.h"
#include "server/sent_testing.h"
#include "server/sqlite_store.h"
#include "support/command.h"
#include "support/temp_folder.h"
#include "support/vizora_files.h"

using ::testing::HasSubstr;

namespace {

using testing_support::ProgramRun;
using testing_support::TempFolder;

// The server's command line on a database of the folder; standard input from input.
ProgramRun Server(const TempFolder& folder, const std::string& arguments, const std::string& input = "") {
  // Written before each run, since the command always redirects from stdin.txt: without the file
  // the shell would fail before the server started. It also replaces what the previous run read.
  folder.Write("stdin.txt", input);
  // The database path is relative and so falls in the test's folder. A test that needs another
  // database cannot come through here, because --db is always added.
  return testing_support::RunInFolder(folder,
                                      "'" VIZORA_SERVER "' " + arguments + " --db sqlite:studies.db <stdin.txt");
}

// The newline that ends the text adds no empty line: "1\nlink\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A link ending in "/s/abc" gives "abc". Without a slash, rfind gives npos, and adding 1 wraps to
// 0, so the whole text comes back.
std::string TokenOf(const std::string& link) { return link.substr(link.rfind('/') + 1); }

results::LoggedTesting LoggedAs(std::int64_t testing, const std::string& participant) {
  results::LoggedTesting logged;
  logged.testing = testing;
  logged.participant = participant;
  logged.start = "2026-12-25T10:00:00+01:00";
  logged.end = "2026-12-25T10:09:00+01:00";
  logged.machine = "xt";
  logged.station = "web";
  // The first value runs 500, 501, 502 and so on, so a portrait lost or out of place would change
  // the exported bytes.
  for (std::size_t i = 0; i < logged.portraits.size(); ++i)
    logged.portraits[i] = {static_cast<std::int64_t>(500 + i), 1, results::AnswerInput::Touch};
  return logged;
}

TEST(ServerCommand, CreatesAStudyWithItsOpenLinkAndPersonalLinks) {
  TempFolder folder;
  // The public URL ends in a slash, yet the link expected below has just one before "s", so the
  // two must be joined without doubling it.
  const auto created = Server(folder, "study create Pilot --lang ru --public-url https://lab.example.org/");
  ASSERT_EQ(created.status, 0) << created.err;
  const auto lines = Lines(created.out);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], "1");
  EXPECT_THAT(lines[1], ::testing::MatchesRegex("https://lab\\.example\\.org/s/[a-z2-7]{26}"));

  const auto links = Server(folder, "study links 1 --personal 3");
  ASSERT_EQ(links.status, 0) << links.err;
  const auto personal = Lines(links.out);
  ASSERT_EQ(personal.size(), 3U);
  EXPECT_NE(personal[0], personal[1]);
  // This run was given no --public-url, and the link starts with the local address: the URL named
  // when the study was created does not carry over to later commands.
  EXPECT_THAT(personal[2], ::testing::MatchesRegex("http://127\\.0\\.0\\.1:8090/p/[a-z2-7]{26}"));
  // Only study 1 exists, so this well-formed request fails with 1, while asking for 0 links below
  // is a usage error with 2.
  EXPECT_EQ(Server(folder, "study links 2 --personal 1").status, 1);
  // The byte 0xFF occurs nowhere in valid UTF-8, so it spoils the text whatever stands around it.
  folder.Write("consent.txt", "I agree \xFF");
  const auto latin1 = Server(folder, "study create Other --consent consent.txt");
  EXPECT_EQ(latin1.status, 1);
  EXPECT_THAT(latin1.err, HasSubstr("consent.txt is not UTF-8 text"));
  EXPECT_EQ(Server(folder, "study create Other --completion-url javascript:alert(1)").status, 2);
  EXPECT_EQ(Server(folder, "study links 1 --personal 0").status, 2);
}

// Refused with the reason, as vizora-pics check and check-texts find it.
TEST(ServerCommand, ADataSetOfOnesOwnIsCheckedFirst) {
  TempFolder folder;
  folder.Write("good.PIC", testing_support::PictureFileOf());
  folder.Write("short.PIC", testing_support::PictureFileOf(40));
  folder.Write("good.txt", testing_support::TextFile());
  folder.Write("bad.txt", testing_support::ReportPart());
  const struct {
    std::string files;
    int status;
    std::string said;
  } cases[] = {
      {"--pictures good.PIC --texts good.txt", 0, ""},
      {"--pictures short.PIC --texts good.txt", 1, "only 42 of the 50 records"},
      {"--pictures good.PIC --texts bad.txt", 1, "bad.txt:"},
      {"--pictures none.PIC --texts good.txt", 1, "none.PIC"},
      {"--pictures good.PIC", 2, "go together"},
  };
  // All rows run on one database: the first takes study number 1, and had any of the four refused
  // rows left a study behind, the next number would be above 2.
  for (const auto& c : cases) {
    const auto run = Server(folder, "study create Own " + c.files);
    EXPECT_EQ(run.status, c.status) << c.files << ": " << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.said)) << c.files;
  }
  EXPECT_EQ(Lines(Server(folder, "study create Next").out)[0], "2");  // the refused ones made no study
}

TEST(ServerCommand, AddsAResearcherWithThePasswordFromStandardInput) {
  TempFolder folder;
  const auto added = Server(folder, "researcher add ada", "correct horse\n");
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(Server(folder, "researcher add ada", "another\n").status, 1);
  EXPECT_EQ(Server(folder, "researcher add bob", "").status, 2);
  // Searching the raw bytes of the file covers every table and column at once, without knowing the
  // schema.
  const std::string database = folder.Read("studies.db");
  EXPECT_EQ(database.find("correct horse"), std::string::npos);
  // This is how an encoded Argon2id hash begins. Finding it also shows that the file searched
  // above really holds the researcher's record, so the missing password means something.
  EXPECT_NE(database.find("$argon2id$"), std::string::npos);
}

// The configuration file's lines stand for the serving options; a key it does
// not know, or a file that is not there, is a usage error rather than a server
// started on defaults the administrator did not mean.
TEST(ServerCommand, ReadsTheServingOptionsFromItsConfigurationFile) {
  TempFolder folder;
  folder.Write("listen.conf", "# the lab's server\nlisten = \"lab\"\n");
  folder.Write("typo.conf", "listne = \"127.0.0.1:8090\"\n");
  // "lab" has no port, so the complaint about --listen proves that the file was read and its value
  // used. It also makes the program exit; a valid address could leave it serving and the test
  // waiting.
  const auto listen = Server(folder, "--config listen.conf");
  EXPECT_EQ(listen.status, 2);
  EXPECT_THAT(listen.err, HasSubstr("--listen wants HOST:PORT, not lab"));
  const auto typo = Server(folder, "--config typo.conf");
  EXPECT_EQ(typo.status, 2);
  EXPECT_THAT(typo.err, HasSubstr("listne"));
  EXPECT_EQ(Server(folder, "--config missing.conf").status, 2);
}

// A backup is a database of its own; one already there is kept unless --force,
// and PostgreSQL is pg_dump's.
TEST(ServerCommand, BacksUpTheDatabaseIntoAFileOfItsOwn) {
  TempFolder folder;
  ASSERT_EQ(Server(folder, "study create Pilot").status, 0);
  const auto made = Server(folder, "backup copy.db");
  ASSERT_EQ(made.status, 0) << made.err;
  // Plain text rather than a database, so that an untouched file is easy to recognise and, after
  // --force, a successful export can only come from the new backup.
  folder.Write("kept.db", "the administrator's");
  const auto kept = Server(folder, "backup kept.db");
  EXPECT_EQ(kept.status, 1);
  EXPECT_THAT(kept.err, HasSubstr("--force"));
  EXPECT_EQ(folder.Read("kept.db"), "the administrator's");
  EXPECT_EQ(Server(folder, "backup kept.db --force").status, 0);
  // The server's command line on another database of the folder, its messages with its output.
  const auto onDatabase = [&folder](const std::string& arguments) {
    return testing_support::RunCommand("cd '" + folder.Path().string() + "' && '" VIZORA_SERVER "' " + arguments +
                                       " 2>&1");
  };
  // Exporting study 1 shows more than that the file exists: the copy opens as a database and holds
  // the study made at the start.
  for (const char* copy : {"copy.db", "kept.db"}) {
    const auto exported = onDatabase(std::string("export 1 --db sqlite:") + copy);
    EXPECT_EQ(exported.status, 0) << copy << ": " << exported.output;
  }
  const auto postgres = onDatabase("backup x.db --db postgresql:///vizora");
  EXPECT_EQ(postgres.status, 2);
  EXPECT_THAT(postgres.output, HasSubstr("pg_dump"));
  folder.Write("notes.txt", "not a database");
  // The source is no database, so the backup must fail, and the check after it wants no half-made
  // target left under the requested name.
  EXPECT_EQ(onDatabase("backup junk.db --db sqlite:notes.txt").status, 1);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "junk.db"));
}

// The study's testings export as vizora-archive exports an archive of the same
// records with the same log lines: numbered as the study numbers them, for the
// participant each was sent for; a testing whose facts are not known has none.
TEST(ServerCommand, ExportsTheSameBytesAsTheArchiveTool) {
  TempFolder folder;
  const auto created = Server(folder, "study create Pilot");
  ASSERT_EQ(created.status, 0) << created.err;
  const std::string token = TokenOf(Lines(created.out)[1]);
  // One testing is all 2s and the other cycles from 1 to 5, so exporting them in the wrong order
  // would show.
  const std::string first(48, '2'), second = testing_support::SentRatings;
  {
    // The inner block closes this store before the server program opens the same file.
    const auto store = server::OpenSqliteStore(folder.Path() / "studies.db");
    // The log line claims testing 7 and another participant, while the archive's log below says 1
    // and P1. The exports can match only if the study's own number and participant replace those
    // in the line.
    store->StoreTesting(token, {testing_support::KeyOf(1), "P1", first,
                                results::FormatLogLine(LoggedAs(7, "typed on the page")), "test"});
    // The archive's log has no line for this testing, so "=P2" must not appear in the export
    // either.
    store->StoreTesting(token, {testing_support::KeyOf(2), "=P2", second, std::nullopt, "test"});
  }
  std::filesystem::create_directories(folder.Path() / "station");
  std::string archive;
  // The archive holds each rating as a byte of that value, not as a digit: '2' becomes 2. Two
  // testings of 48 ratings make 96 bytes, in the order they were stored.
  for (const std::string& ratings : {first, second})
    for (const char digit : ratings) archive += static_cast<char>(digit - '0');
  folder.Write("station/VIZORA.DAT", archive);
  folder.Write("station/vizora-log.jsonl", results::FormatLogLine(LoggedAs(1, "P1")) + "\n");

  // Each set of options goes unchanged to both programs, so a difference in output can only come
  // from how they export.
  for (const std::string options :
       {"--format csv", "--format json", "--format csv --log", "--format json --log --numbers exact", "--shape long",
        "--format json --shape long --include-aborted"}) {
    const auto exported = Server(folder, "export 1 " + options);
    ASSERT_EQ(exported.status, 0) << options << exported.err;
    const auto expected = testing_support::RunCommand(
        "cd '" + folder.Path().string() + "' && '" VIZORA_ARCHIVE "' export --file station/VIZORA.DAT " + options);
    ASSERT_EQ(expected.status, 0) << options;
    EXPECT_EQ(exported.out, expected.output) << options;
  }
  EXPECT_EQ(Server(folder, "export 9").status, 1);
  // The same option is accepted above together with --shape long; by itself it is a usage error.
  EXPECT_EQ(Server(folder, "export 1 --include-aborted").status, 2);
}

}  // namespace
