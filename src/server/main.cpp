// vizora-server: the study server. It hands out study links, takes each
// participant's testing from the page and stores it once, and gives the
// researcher the study's testings.

#include <CLI/CLI.hpp>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "host/last_resort.h"
#include "host/read_file.h"
#include "host/standard_output.h"
#include "server/create_study.h"
#include "server/dashboard.h"
#include "server/link_address.h"
#include "server/open_store.h"
#include "server/password.h"
#include "server/request_log.h"
#include "server/sqlite_backup.h"
#include "server/study_data.h"
#include "server/study_export.h"
#include "server/study_server.h"
#include "server/token.h"

namespace {

// Exit statuses: 1 when the work itself fails, 2 when the command line or the input asked for
// cannot be used.
constexpr int DataError = 1;
constexpr int UsageError = 2;
constexpr const char* DefaultListen = "127.0.0.1:8090";

struct Address {
  std::string host;
  int port = 0;
};

std::optional<Address> ParseListen(const std::string& listen) {
  // The last colon parts host from port, so the host may hold colons itself; it is kept as
  // written. "localhost:8090" gives localhost and 8090, while ":8090" has no host and is refused.
  const auto colon = listen.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  Address address{listen.substr(0, colon), 0};
  const char* first = listen.data() + colon + 1;
  const char* last = listen.data() + listen.size();
  const auto [end, error] = std::from_chars(first, last, address.port);
  // from_chars stops at the first character that is no digit, so the end must be reached too:
  // "80x" is refused, and a number too large for an int comes back as an error.
  if (error != std::errc() || end != last || first == last || address.port < 1 || address.port > 65535)
    return std::nullopt;
  return address;
}

// The web station's build: share/vizora-server/page beside the bin folder this
// runs from where it is installed, else build/web beside build/default/bin in
// the source tree.
std::filesystem::path DefaultPage() {
  std::error_code error;
  // Linux gives the running program's own path here; where that fails, the page is looked for
  // under the current folder.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "build/web";
  // Two steps up from the program: from build/default/bin/ this is build/default, whose parent,
  // build, holds web.
  const auto prefix = self.parent_path().parent_path();
  const auto installed = prefix / "share" / "vizora-server" / "page";
  if (std::filesystem::is_directory(installed, error)) return installed;
  return prefix.parent_path() / "web";
}

// An empty address means that --db was not given, so the default is worked out only by a command
// that opens the database.
std::string DatabaseUrl(const std::string& given) { return given.empty() ? server::DefaultDatabaseUrl() : given; }

int Serve(const std::string& listen, const std::string& db, const std::filesystem::path& page,
          const std::string& publicUrl) {
  const auto address = ParseListen(listen);
  if (!address) {
    std::cerr << "vizora-server: --listen wants HOST:PORT, not " << listen << "\n";
    return UsageError;
  }
  // Declared before the HTTP server, whose routes refer to the store, and so destroyed after it.
  const auto store = server::OpenStore(DatabaseUrl(db));
  // A missing page only warns; the server starts all the same.
  if (!std::filesystem::is_regular_file(page / "study.html"))
    std::cerr << "vizora-server: warning: " << (page / "study.html").string()
              << " is missing; scripts/web builds the participant's page\n";

  // SIGINT and SIGTERM stop the server from a thread of their own, so that
  // the requests under way are answered first.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGINT);
  sigaddset(&stopping, SIGTERM);
  // Blocked before the threads below start, as a thread inherits its creator's mask. Were the
  // signals open in one of them, their default action would end the process at once instead of
  // waiting for sigwait.
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);

  httplib::Server http;
  server::SetUpStudyServer(http, *store, page);
  server::SetUpDashboard(http, *store, publicUrl);
  server::SetUpRequestLog(http, std::cerr);
  // Binding apart from listening lets a port that cannot be had be reported while no stopper
  // thread is running yet; returning past a joinable std::thread would terminate the program.
  if (server::BindStudyServer(http, address->host, address->port) < 0) {
    std::cerr << "vizora-server: cannot listen on " << listen << "\n";
    return DataError;
  }
  // The server is captured by reference, which holds because the thread is joined before Serve
  // returns.
  std::thread stopper([&http, stopping] {
    int signal = 0;
    sigwait(&stopping, &signal);
    http.stop();
  });
  // Printed once the port is bound, and flushed by endl, so that a script waiting for this line
  // can connect.
  std::cout << "vizora-server: serving http://" << address->host << ":" << address->port << "/"
            << (address->host == "127.0.0.1" ? " (this machine only)" : "")
            << "; TLS belongs to a reverse proxy in front of it" << std::endl;
  // Blocks until the stopper calls stop or listening fails.
  const bool served = http.listen_after_bind();
  if (stopper.joinable()) {
    // If listening ended without a signal, the stopper still sits in sigwait and join would wait
    // forever; a SIGTERM sent to that thread wakes it.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
  }
  return served ? 0 : DataError;
}

int BackUp(const std::filesystem::path& file, bool replace, const std::string& db) {
  const std::string url = DatabaseUrl(db);
  if (!url.starts_with("sqlite:")) {
    std::cerr << "vizora-server: backup copies a SQLite database; back PostgreSQL up with pg_dump "
                 "(pg_dump -Fc DATABASE > FILE, pg_restore to restore)\n";
    return UsageError;
  }
  // The copy wants the bare file name: "sqlite:data.db" is passed on as "data.db". An empty answer
  // means success, any other text says what went wrong.
  const std::string problem = server::BackUpSqlite(url.substr(std::string_view("sqlite:").size()), file, replace);
  if (!problem.empty()) {
    std::cerr << "vizora-server: no backup is made: " << problem << "\n";
    return DataError;
  }
  std::cout << "backup " << file.string() << " made\n";
  return 0;
}

int AddResearcher(const std::string& name, const std::string& db) {
  std::string password;
  // Read from standard input because an argument would show in the process list. An empty line
  // counts as no password, and this is settled before the database is opened.
  if (!std::getline(std::cin, password) || password.empty()) {
    std::cerr << "vizora-server: the password is read from standard input, one line, and was not given\n";
    return UsageError;
  }
  const auto store = server::OpenStore(DatabaseUrl(db));
  // The store is handed the hash, not the password; false is reported as a name already taken.
  if (!store->AddResearcher(name, server::PasswordHash(password))) {
    std::cerr << "vizora-server: there is a researcher " << name << " already\n";
    return DataError;
  }
  std::cout << "researcher " << name << " added\n";
  return 0;
}

// What study create was given; an empty path or address means that the option was left out.
struct StudyOptions {
  std::string name;
  std::string lang = "en";
  std::filesystem::path pictures, texts;
  std::filesystem::path consent, closing;
  std::string completionUrl;
};

// The most of a study's name, of its consent and closing texts and of its
// completion address that the page is given.
constexpr std::size_t NameLimit = 200, TextLimit = 64 * 1024, AddressLimit = 2048;

// Why a study's text cannot go to the page, which shows it as UTF-8; "" when it can.
std::string TextProblem(const std::string& what, const std::string& text, std::size_t limit) {
  // The limit counts bytes, not characters: a Cyrillic letter takes two in UTF-8, so 200 bytes
  // hold 100 of them.
  if (text.size() > limit) return what + " is longer than " + std::to_string(limit) + " bytes";
  try {
    // The output is thrown away; dump serves as the UTF-8 check, since it throws a type_error on a
    // malformed string.
    static_cast<void>(nlohmann::json(text).dump());
  } catch (const nlohmann::json::type_error&) {
    return what + " is not UTF-8 text";
  }
  return "";
}

// The outcome is told by problem, not by the result: an option left out gives nothing and leaves
// problem alone, while a text that is too long or malformed is still returned. Callers must look
// at problem before they use the text.
std::optional<std::string> ReadTextOption(const std::filesystem::path& file, std::string& problem) {
  if (file.empty()) return std::nullopt;
  auto text = host::ReadWholeFile(file, problem);
  if (!text) problem = file.string() + ": " + problem;
  else problem = TextProblem(file.string(), *text, TextLimit);
  return text;
}

// Checks all the options before it opens the database, so that a refused study leaves nothing
// behind there.
int CreateStudy(const StudyOptions& options, const std::string& db, const std::string& publicUrl) {
  server::NewStudy study{options.name, options.lang, {}, {}, {}, {}};
  // True when exactly one of the two is given.
  if (options.pictures.empty() != options.texts.empty()) {
    std::cerr << "vizora-server: --pictures and --texts go together\n";
    return UsageError;
  }
  if (options.pictures.empty()) {
    study.data = server::ShippedDataSet(options.lang);
  } else {
    auto own = server::OwnDataSet(options.pictures, options.texts);
    // The variant holds either the reason as a string or the data set.
    if (const auto* problem = std::get_if<std::string>(&own)) {
      std::cerr << "vizora-server: the study is not created: " << *problem << "\n";
      return DataError;
    }
    study.data = std::get<server::DataSet>(std::move(own));
  }
  std::string problem = TextProblem("the study's name", options.name, NameLimit);
  // Each check runs only while no problem is known, so the first one found is reported and not
  // overwritten.
  if (problem.empty()) problem = TextProblem("the completion address", options.completionUrl, AddressLimit);
  if (problem.empty()) study.consent = ReadTextOption(options.consent, problem);
  if (problem.empty()) study.closing = ReadTextOption(options.closing, problem);
  if (!problem.empty()) {
    std::cerr << "vizora-server: the study is not created: " << problem << "\n";
    return DataError;
  }
  // Left unset rather than set to an empty address when the option was not given.
  if (!options.completionUrl.empty()) study.completionUrl = options.completionUrl;
  const auto store = server::OpenStore(DatabaseUrl(db));
  const auto opened = server::CreateOpenStudy(*store, study);
  // The id and the link stand on lines of their own, so that a script can read them apart.
  std::cout << opened.id << "\n" << server::LinkAddress(publicUrl, server::LinkKind::Open, opened.openToken) << "\n";
  return 0;
}

int MakePersonalLinks(std::int64_t study, int count, const std::string& db, const std::string& publicUrl) {
  const auto store = server::OpenStore(DatabaseUrl(db));
  for (int i = 0; i < count; ++i) {
    const std::string token = server::NewToken();
    // Each link is stored before it is printed, so every printed link exists; on a failure part
    // way, those already printed stay valid.
    if (!store->AddLink(study, server::LinkKind::Personal, token)) {
      std::cerr << "vizora-server: there is no study " << study << "\n";
      return DataError;
    }
    std::cout << server::LinkAddress(publicUrl, server::LinkKind::Personal, token) << "\n";
  }
  return 0;
}

// Only web addresses, so that the page never goes to a script.
std::string WebAddressProblem(const std::string& url) {
  // CLI11 takes an empty string as acceptance and any other as the error to show. An address that
  // begins with "javascript:" is thus refused at the command line.
  if (url.starts_with("https://") || url.starts_with("http://")) return "";
  return "a completion address of http:// or https:// is expected";
}

// Binds the options to local variables, lets CLI11 fill them, then runs the one command that was
// named. The variables must outlive the parse, as the options hold references to them.
int Main(int argc, char** argv) {
  CLI::App app{"The study server: study links for participants, each testing stored once in one database."};
  app.set_version_flag("--version", std::string("vizora-server ") + VIZORA_VERSION);
  // None is allowed as well, since the bare program serves.
  app.require_subcommand(0, 1);
  // The public address has a default of its own: --listen alone does not change the links that are
  // printed.
  std::string db, listen = DefaultListen, publicUrl = std::string("http://") + DefaultListen;
  std::filesystem::path page = DefaultPage();
  const std::string dbHelp =
      "the database: sqlite:FILE (default: vizora-server.db in the server's data folder) or "
      "postgresql://…";
  // Several commands share these variables; that is sound because one run takes a single command
  // at most.
  const auto addCommon = [&](CLI::App* command) {
    command->add_option("--db", db, dbHelp);
    command->add_option("--public-url", publicUrl, "the address participants reach the server at (for links)");
  };

  auto* serve = app.add_subcommand("serve", "serve the participants' pages and API (the default)");
  // Registered on the program itself as well as on serve, so that both ways of serving take the
  // same options.
  for (CLI::App* command : {static_cast<CLI::App*>(&app), serve}) {
    command->add_option("--listen", listen, "HOST:PORT to listen on (default: 127.0.0.1:8090, this machine only)");
    command->add_option("--page", page, "the web station's build folder (default: build/web)");
  }
  addCommon(serve);
  app.add_option("--db", db, dbHelp);
  app.add_option("--public-url", publicUrl, "the address participants reach the server at");
  // Keys without a section in the file belong to the program itself, which is why all four serving
  // options are registered on it and not on serve alone.
  app.set_config("--config", "", "a file of the serving options, a line each: listen, db, public-url, page");
  // A misspelt key in the file stops the start instead of being passed over.
  app.allow_config_extras(CLI::config_extras_mode::error);

  auto* researcher = app.add_subcommand("researcher", "researcher accounts")->require_subcommand(1);
  auto* researcherAdd = researcher->add_subcommand("add", "a researcher account; the password from standard input");
  std::string researcherName;
  researcherAdd->add_option("NAME", researcherName, "the researcher's name")->required();
  researcherAdd->add_option("--db", db, dbHelp);

  auto* study = app.add_subcommand("study", "studies and their links")->require_subcommand(1);
  auto* create = study->add_subcommand("create", "a study; prints its id, then its open link");
  StudyOptions studyOptions;
  create->add_option("NAME", studyOptions.name, "the study's name")->required();
  create->add_option("--lang", studyOptions.lang, "en or ru: the shipped data set and the page's language")
      ->check(CLI::IsMember({"en", "ru"}));
  create->add_option("--pictures", studyOptions.pictures, "one's own Vizora.PIC (with --texts)");
  create->add_option("--texts", studyOptions.texts, "one's own Vizora.txt (with --pictures)");
  create->add_option("--consent", studyOptions.consent, "a text file shown before the test, to agree to");
  create->add_option("--closing", studyOptions.closing, "a text file shown once the testing is stored");
  create->add_option("--completion-url", studyOptions.completionUrl, "where the page goes once the testing is stored")
      ->check([](const std::string& url) { return WebAddressProblem(url); });
  addCommon(create);
  auto* links = study->add_subcommand("links", "personal links, one a line");
  // Shared by links and export.
  std::int64_t studyId = 0;
  int personal = 0;
  links->add_option("ID", studyId, "the study")->required();
  // The range keeps zero and negative counts from MakePersonalLinks, which would print nothing and
  // report success.
  links->add_option("--personal", personal, "how many")->required()->check(CLI::Range(1, 100000));
  addCommon(links);

  auto* exporting = app.add_subcommand("export", "the study's testings on standard output, as vizora-archive export");
  // Taken as words here and turned into the export's enumerations after the parse; the two flags
  // below write into exportOptions directly.
  std::string format = "csv", shape = "wide", numbers = "plain";
  results::ExportOptions exportOptions;
  exporting->add_option("ID", studyId, "the study")->required();
  exporting->add_option("--format", format, "csv or json (default: csv)")->check(CLI::IsMember({"csv", "json"}));
  exporting
      ->add_option("--shape", shape,
                   "wide: a row per testing; long: a row per portrait of each testing (default: wide)")
      ->check(CLI::IsMember({"wide", "long"}));
  exporting
      ->add_option("--numbers", numbers,
                   "plain: the reals as numbers; exact: in JSON each as its text beside its exact decimal "
                   "(default: plain)")
      ->check(CLI::IsMember({"plain", "exact"}));
  exporting->add_flag("--log", exportOptions.log, "add the research log's columns to the wide rows");
  exporting->add_flag("--include-aborted", exportOptions.includeAborted,
                      "with --shape long: also the runs begun and not stored (the study keeps none)");
  exporting->add_option("--db", db, dbHelp);

  auto* backup = app.add_subcommand("backup", "a copy of the SQLite database as it stands, safe while the server runs");
  std::filesystem::path backupFile;
  bool replace = false;
  backup->add_option("FILE", backupFile, "the copy, written whole or not at all")->required();
  backup->add_flag("--force", replace, "replace FILE where it is there already");
  backup->add_option("--db", db, dbHelp);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version requests arrive as exceptions too: exit prints them and gives 0. CLI11's
    // other codes all become 2.
    const int status = app.exit(e);
    return status == 0 ? 0 : UsageError;
  }
  try {
    // A command converts to true when it was named. With none of these named, control falls
    // through to Serve, which covers both serve and the bare program.
    if (*backup) return BackUp(backupFile, replace, db);
    if (*researcherAdd) return AddResearcher(researcherName, db);
    if (*create) return CreateStudy(studyOptions, db, publicUrl);
    if (*links) return MakePersonalLinks(studyId, personal, db, publicUrl);
    if (*exporting) {
      // Depends on two options together, so it is tested after the parse, and before the database
      // is opened.
      if (exportOptions.includeAborted && shape != "long") {
        std::cerr << "vizora-server: --include-aborted is for --shape long: the wide rows are of stored testings\n";
        return UsageError;
      }
      // The checks at the options admit two words each, so whatever is not the word tested must be
      // the other one.
      exportOptions.format = format == "json" ? results::ExportFormat::Json : results::ExportFormat::Csv;
      exportOptions.shape = shape == "long" ? results::ExportShape::Long : results::ExportShape::Wide;
      exportOptions.numbers = numbers == "exact" ? results::ExportNumbers::Exact : results::ExportNumbers::Plain;
      // The temporary store lives to the end of this full expression, and so until the export has
      // returned.
      return server::ExportStudy(*server::OpenStore(DatabaseUrl(db)), studyId, exportOptions, std::cout, std::cerr);
    }
    return Serve(listen, db, page, publicUrl);
  } catch (const std::runtime_error& e) {
    // Other kinds of exception pass through to WithLastResort in main.
    std::cerr << "vizora-server: " << e.what() << "\n";
    return DataError;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Made before the work and closed after it: Close is given the work's status and has the last
  // word on the exit status.
  host::StandardOutput output;
  const int status = host::WithLastResort("vizora-server", DataError, std::cerr, [&] { return Main(argc, argv); });
  return output.Close("vizora-server", status, DataError, std::cerr);
}
