// vizora-archive: the result archive VIZORA.DAT at the user's fingertips, scored
// exactly as the test program scores it.

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/last_resort.h"
#include "host/standard_output.h"
#include "host/station_directory_place.h"
#include "host/station_id.h"
#include "results/archive_file.h"
#include "results/archive_source.h"
#include "results/chart_file.h"
#include "results/export.h"
#include "results/log_columns.h"
#include "results/profile_chart.h"
#include "results/research_log.h"
#include "results/run_list.h"
#include "tools/archive/push.h"
#include "tools/archive/study_address.h"
#include "tools/archive/testing_sender.h"
#include "vizora/scoring/profile.h"
#include "vizora/scoring/score_table.h"

namespace {

// The exit statuses besides 0: DataError for an archive, log, chart or push that failed,
// UsageError for a command line that cannot be run as typed.
constexpr int DataError = 1;
constexpr int UsageError = 2;
constexpr const char* ArchiveName = "VIZORA.DAT";
constexpr const char* PortraitFileName = "Vizora.PIC";

// Where the archive is: --file, else VIZORA.DAT in the station directory.
struct ArchivePlace {
  // At most one of the two is set, since each --dir or --file adds a place of its own. With
  // neither, StationDirectory is asked with no directory named.
  std::optional<std::filesystem::path> dir;
  std::optional<std::filesystem::path> file;

  std::filesystem::path Path() const { return file ? *file : host::StationDirectory(dir) / ArchiveName; }
};

// Expects a well-formed record: Show passes one that Testing has checked, Score one that
// RecordFromDigits has accepted.
void PrintTable(const vizora::AnswerRecord& record) {
  vizora::Profile profile;
  vizora::ComputeProfile(record, profile);
  for (const auto& line : vizora::ScoreTableLines(profile)) std::cout << line.View() << "\n";
}

// Scores the record and draws it, returning the exit status. WriteChart reports by text: an empty
// string is success, anything else is the problem to print.
int WriteProfileChart(const vizora::AnswerRecord& record, const std::string& title, const std::filesystem::path& file) {
  vizora::Profile profile;
  vizora::ComputeProfile(record, profile);
  if (const std::string problem = results::WriteChart(results::ProfileChart(profile, title), file); !problem.empty()) {
    std::cerr << "vizora-archive: " << problem << "\n";
    return DataError;
  }
  std::cout << "wrote " << file.string() << ": " << title << "\n";
  return 0;
}

// The research log kept beside the archive.
std::filesystem::path LogFile(const ArchivePlace& place) {
  return place.Path().parent_path() / results::ResearchLogName;
}

void WarnOfLog(const std::string& warning) { std::cerr << "vizora-archive: " << warning << "\n"; }

// A station directory where no testing has been stored yet: its portrait file is
// there and its archive not, since the program makes it with the first testing.
bool NoTestingYet(const ArchivePlace& place) {
  // A file named with --file has to exist; only the station's own archive may be missing without
  // an error.
  if (place.file) return false;
  const std::filesystem::path dir = host::StationDirectory(place.dir);
  std::error_code error;
  // symlink_status does not follow links, so a VIZORA.DAT that is a dangling link counts as there
  // and is not taken for a station without testings. With the error code it does not throw, and a
  // failure such as a denied directory gives a type other than not_found, so that is not taken for
  // a new station either.
  return std::filesystem::symlink_status(dir / ArchiveName, error).type() == std::filesystem::file_type::not_found &&
         std::filesystem::symlink_status(dir / PortraitFileName, error).type() != std::filesystem::file_type::not_found;
}

struct Archive {
  results::ArchiveReader reader;
  // What it holds: "FILE holds testings 1 to N", "FILE holds no testing", or, for a
  // station that has stored none yet, "DIR holds no testing yet (...)".
  std::string holding;
  // Set only for a new station's empty reader, so that Export and Push can print the holding note;
  // List prints it for any archive with no testing.
  bool notMadeYet = false;
};

// "holds testings 1 to N", or "holds no testing" for an empty archive.
std::string Holding(std::uint64_t testings) {
  return testings == 0 ? "holds no testing" : "holds testings 1 to " + std::to_string(testings);
}

// Opens the place's archive, or says why it cannot. Reading is tried first and NoTestingYet asked
// only after it fails, so an archive that can be read is never passed over; a new station then
// counts as success with an empty reader.
std::optional<Archive> Open(const ArchivePlace& place) {
  const std::string file = place.Path().string();
  auto archive = results::ArchiveReader::Open(file);
  if (!archive && NoTestingYet(place))
    return Archive{results::ArchiveReader::Empty(),
                   host::StationDirectory(place.dir).string() + " holds no testing yet (" + ArchiveName +
                       " is made when the first testing is stored)",
                   true};
  if (!archive) {
    std::cerr << "vizora-archive: " << file << ": cannot read the archive";
    if (!place.file) std::cerr << " (the station's; --dir or --file names another)";
    std::cerr << "\n";
    return std::nullopt;
  }
  if (archive->StrayBytes() != 0)
    std::cerr << "vizora-archive: " << file << ": " << archive->StrayBytes()
              << " bytes of an incomplete last record are ignored\n";
  // Read before the move: the braces below are filled left to right, so the reader has already
  // been moved from when the text is built.
  const std::uint64_t testings = archive->Testings();
  return Archive{std::move(*archive), file + " " + Holding(testings), false};
}

int List(const ArchivePlace& place) {
  auto archive = Open(place);
  if (!archive) return DataError;
  if (archive->reader.Testings() == 0) std::cerr << "vizora-archive: " << archive->holding << "\n";
  vizora::AnswerRecord record;
  // The stream is tested before each record, so the loop stops once output fails, as when a pipe's
  // reader has gone. Damaged records are listed too, marked, and keep their number.
  for (std::uint64_t testing = 1; std::cout && archive->reader.Next(record); ++testing) {
    std::cout << testing << "\t" << results::RatingsText(record).View();
    if (!results::IsWellFormed(record)) std::cout << "\tdamaged: a rating outside 1..5";
    std::cout << "\n";
  }
  return 0;
}

// A testing number as typed: digits only, from 1 (the value is looked up later,
// so that one beyond any archive is "no such testing", not a usage error).
std::string IsTestingNumber(const std::string& text) {
  // An empty text is refused by the first test and 0 or 000 by the second, which wants a digit
  // other than 0; 007 passes and later reads as 7. An empty answer is what CLI11 takes for valid.
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  return digits && text.find_first_not_of('0') != std::string::npos ? "" : "a testing number is a whole number from 1";
}

struct FoundTesting {
  std::uint64_t number;
  vizora::AnswerRecord record;
};

// Testing N, well-formed, or nothing after saying why not.
std::optional<FoundTesting> Testing(const ArchivePlace& place, const std::string& number) {
  auto archive = Open(place);
  if (!archive) return std::nullopt;
  const std::string file = place.Path().string();
  std::uint64_t testing = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), testing);
  // Twenty nines pass IsTestingNumber but overflow 64 bits, so from_chars reports an error and the
  // number ends here as no such testing, like 13 in an archive of 12. Past this test the number is
  // between 1 and Testings(), so Seek is asked only for a testing the archive holds.
  if (error != std::errc{} || end != number.data() + number.size() || testing < 1 ||
      testing > archive->reader.Testings()) {
    std::cerr << "vizora-archive: " << archive->holding << "; there is no testing " << number << "\n";
    return std::nullopt;
  }
  vizora::AnswerRecord record;
  archive->reader.Seek(testing, record);
  // Show and Chart rely on this check, as neither tests the record again before scoring it.
  if (!results::IsWellFormed(record)) {
    std::cerr << "vizora-archive: " << file << ": testing " << testing
              << " is damaged (a rating outside 1..5) and is not scored: " << results::RatingsText(record).View()
              << "\n";
    return std::nullopt;
  }
  return FoundTesting{testing, record};
}

// Prints the score table first and then what the research log tells of the testing. A warning
// about the log goes to WarnOfLog and leaves the status at 0.
int Show(const ArchivePlace& place, const std::string& testing) {
  const auto found = Testing(place, testing);
  if (!found) return DataError;
  PrintTable(found->record);
  const results::LoggedFacts logged =
      results::FindLoggedFacts(LogFile(place), static_cast<std::int64_t>(found->number), WarnOfLog);
  const auto facts = results::LogFactLines(logged.testing ? &*logged.testing : nullptr, logged.reviews);
  if (!facts.empty()) std::cout << "\n";
  for (const std::string& line : facts) std::cout << line << "\n";
  return 0;
}

int Chart(const ArchivePlace& place, const std::string& testing, const std::filesystem::path& output) {
  const auto found = Testing(place, testing);
  if (!found) return DataError;
  return WriteProfileChart(found->record, "Profile of testing " + std::to_string(found->number), output);
}

// Scores a record typed on the command line, with no archive opened. The arguments are joined
// first, so unquoted groups such as 11111 22222 become 1111122222, and RecordFromDigits then
// judges the whole.
int Score(const std::vector<std::string>& parts, const std::optional<std::filesystem::path>& chart) {
  std::string digits;
  for (const auto& part : parts) digits += part;
  const auto record = results::RecordFromDigits(digits);
  if (!record) {
    std::cerr << "vizora-archive: a record is 48 digits 1 to 5 (blanks allowed)\n";
    return UsageError;
  }
  PrintTable(*record);
  return chart ? WriteProfileChart(*record, "Profile of the record given", *chart) : 0;
}

// The station's id beside the archive: its directory's, empty for one made
// before stations had one. Nothing, after saying why, for a malformed one.
std::optional<std::string> StationIdOf(const ArchivePlace& place) {
  const std::filesystem::path folder = place.Path().parent_path();
  std::string problem;
  // An archive named without a folder has an empty parent path, so the current directory is passed
  // as a dot.
  auto id = host::ReadStationId(folder.empty() ? "." : folder, problem);
  if (!id) std::cerr << "vizora-archive: " << (folder / host::StationIdName).string() << ": " << problem << "\n";
  return id;
}

// Opens every archive and reads every station id before anything is written, so one that fails
// leaves standard output empty. An empty id is accepted here, unlike in Push.
int Export(const std::vector<ArchivePlace>& places, const results::ExportOptions& options) {
  std::vector<std::unique_ptr<results::ArchiveSource>> sources;
  for (const ArchivePlace& place : places) {
    auto archive = Open(place);
    if (!archive) return DataError;
    // An archive not made yet exports as an empty one, so that a script reading
    // the export gets its columns; the note says why it is empty.
    if (archive->notMadeYet) std::cerr << "vizora-archive: " << archive->holding << "\n";
    auto id = StationIdOf(place);
    if (!id) return DataError;
    sources.push_back(std::make_unique<results::ArchiveSource>(std::move(archive->reader), LogFile(place),
                                                               std::move(*id), WarnOfLog));
  }
  // Borrowed pointers: sources owns the objects and has to outlive the Export call below.
  std::vector<results::ExportSource*> read;
  for (const auto& source : sources) read.push_back(source.get());
  results::Export(read, options, std::cout);
  return 0;
}

// The station's id that keys its testings on the server; nothing, after saying
// why, where there is none, as sending them again would store them twice.
std::optional<std::string> KeyingStationId(const ArchivePlace& place) {
  auto id = StationIdOf(place);
  // A malformed id has already been reported by StationIdOf and passes through as nothing; an id
  // with text is returned as it is. What remains is the empty id, refused with advice that depends
  // on whether --file or the station directory was used.
  if (!id || !id->empty()) return id;
  if (place.file)
    std::cerr << "vizora-archive: " << place.file->string() << ": no " << host::StationIdName
              << " beside it, so its testings cannot be keyed and would be stored again at each push; push the "
                 "station directory it belongs to with --dir, or keep the archive beside its station's id\n";
  else
    std::cerr << "vizora-archive: " << host::StationDirectory(place.dir).string() << " has no " << host::StationIdName
              << ", so its testings cannot be keyed and would be stored again at each push; the station makes one "
                 "when it next runs there\n";
  return std::nullopt;
}

// Settles the server, the link and the sender before it opens the archive, so a failure in one of
// them is a UsageError with no testing read.
int Push(const ArchivePlace& place, const std::string& serverUrl, const std::string& link) {
  std::string problem;
  // Each step runs only if the one before it succeeded, so problem holds the text of the first
  // that failed.
  const auto server = tools::ReadStudyServer(serverUrl, problem);
  const auto token = server ? tools::ReadLinkToken(link, problem) : std::nullopt;
  auto sender = token ? tools::TestingSender::Open(*server, *token, problem) : std::nullopt;
  if (!sender) {
    std::cerr << "vizora-archive: " << problem << "\n";
    return UsageError;
  }
  auto archive = Open(place);
  if (!archive) return DataError;
  if (archive->notMadeYet) std::cerr << "vizora-archive: " << archive->holding << "\n";
  const auto id = KeyingStationId(place);
  if (!id) return DataError;
  const bool allThere =
      tools::PushTestings(std::move(archive->reader), LogFile(place), *id, *sender, WarnOfLog, std::cout);
  return allThere ? 0 : DataError;
}

int Log(const ArchivePlace& place) { return results::ListRuns(LogFile(place), std::cout, WarnOfLog) ? 0 : DataError; }

// An unknown or missing subcommand: what is wrong, then the subcommands there are.
int NoSubcommand(const CLI::App& app, const CLI::ParseError& error) {
  std::cerr << "vizora-archive: " << error.what() << "\nThe subcommands are:\n";
  // The empty filter asks for every subcommand defined; without an argument the call gives only
  // those found on the command line, as Main uses it.
  for (const CLI::App* subcommand : app.get_subcommands({}))
    std::cerr << "  " << subcommand->get_name() << "\t" << subcommand->get_description() << "\n";
  std::cerr << "Run with --help for more.\n";
  return UsageError;
}

// Defines the command line, parses it, checks combinations the parser does not, and runs the one
// subcommand given. The options are bound to the locals below by reference, so those have to
// outlive the parse.
int Main(int argc, char** argv) {
  CLI::App app{
      "The result archive of the portrait test: list, show, score, chart and export testings, list runs, and push "
      "testings to a study server.",
      "vizora-archive"};
  app.require_subcommand(1);
  // Lets --dir and --file, which belong to the main command, be given after a subcommand's name as
  // well. Subcommands take this setting over when they are created, so it has to come before
  // add_subcommand.
  app.fallthrough();
  app.footer(
      "The archive is VIZORA.DAT in the station directory: --dir, else $VIZORA_HOME, else "
      "$XDG_DATA_HOME/vizora, else ~/.local/share/vizora; --file names any other archive.");
  // The archives in the order named: export reads them all, the others one.
  std::vector<ArchivePlace> places;
  std::string format = "csv", shape = "wide", numbers = "plain";
  std::string testing;
  results::ExportOptions options;
  std::vector<std::string> digits;
  std::filesystem::path chartFile;
  std::optional<std::filesystem::path> scoreChart;

  // trigger_on_parse, here and for --file, runs the function at each occurrence as it is read.
  // Hence --dir A --file B --dir C gives three places in that order, where the callbacks would
  // otherwise run only after parsing.
  app.add_option_function<std::filesystem::path>(
         "--dir",
         [&places](const std::filesystem::path& dir) {
           places.push_back({dir, std::nullopt});
         },
         "the station directory whose VIZORA.DAT is read (export: each one given)")
      ->type_name("DIR")
      ->trigger_on_parse();
  app.add_option_function<std::filesystem::path>(
         "--file",
         [&places](const std::filesystem::path& file) {
           places.push_back({std::nullopt, file});
         },
         "an archive anywhere else (export: each one given)")
      ->type_name("FILE")
      ->trigger_on_parse();
  // A validator in CLI11's sense: an empty text accepts the name, any other is the error shown.
  const auto isChart = [](const std::string& file) {
    return results::IsChartName(file) ? "" : "a chart is an .svg or .png file";
  };

  auto* list = app.add_subcommand("list", "every testing's number and its 48 ratings");
  auto* show = app.add_subcommand("show", "the score table of testing N, as the program shows it");
  show->add_option("N", testing, "the testing number")->required()->check(IsTestingNumber);
  auto* score = app.add_subcommand("score", "the score table of a record given as 48 digits");
  score->add_option("DIGITS", digits, "the ratings of portraits 1 to 48, blanks allowed")->required();
  score->add_option("-o", scoreChart, "also draw the record's profile into FILE (.svg or .png)")
      ->type_name("FILE")
      ->check(isChart);
  auto* chart = app.add_subcommand("chart", "the profile of testing N drawn as a chart");
  chart->add_option("N", testing, "the testing number")->required()->check(IsTestingNumber);
  chart->add_option("-o", chartFile, "the chart file: .svg or .png")->type_name("FILE")->required()->check(isChart);
  auto* exporting = app.add_subcommand("export", "one row per testing with every score, of every archive named");
  exporting->add_option("--format", format, "csv or json (default: csv)")->check(CLI::IsMember({"csv", "json"}));
  exporting
      ->add_option("--shape", shape,
                   "wide: a row per testing; long: a row per portrait of each testing, with the log's facts "
                   "(default: wide)")
      ->check(CLI::IsMember({"wide", "long"}));
  exporting
      ->add_option("--numbers", numbers,
                   "plain: the reals as numbers; exact: in JSON each as its text beside its exact decimal "
                   "(default: plain)")
      ->check(CLI::IsMember({"plain", "exact"}));
  exporting->add_flag("--log", options.log,
                      "join the research log beside the archive: participant, start, end, rt_1..rt_48, "
                      "moves_1..moves_48, machine, the data set's digests, station_version, input_1..input_48");
  exporting->add_flag("--include-aborted", options.includeAborted,
                      "with --shape long: also the runs begun and not stored, marked aborted");
  auto* log = app.add_subcommand("log", "every run of the station that its research log tells of");
  std::string serverUrl, link;
  auto* push = app.add_subcommand(
      "push", "send every testing, with its log line, to a study's link on a study server (vizora-server)");
  push->add_option("--server", serverUrl,
                   "where this machine reaches the server: http://HOST:PORT, or https:// through its proxy")
      ->type_name("URL")
      ->required();
  push->add_option("--link", link, "the study's link: its token, or its address .../s/TOKEN or .../p/TOKEN")
      ->type_name("TOKEN")
      ->required();
  push->footer(
      "The archive is the station directory's (--dir DIR) or one named (--file FILE, keyed by the id beside it). "
      "Each testing is keyed by the station directory's id and its number, so that pushing again stores nothing "
      "twice. A line is printed for each testing refused, with the server's reason, and at the end how many were "
      "new, already there, refused and not sent (the network or the server failing, after a few tries). Status: 0 "
      "when every testing is on the server, 1 when any was refused or not sent, 2 for a usage error.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Exit code 0 here means that help was asked for, which CLI11 also reports by throwing. The
    // subcommand list is printed only if no subcommand was recognized; an error inside one, such
    // as show without its N, is left to CLI11's own message.
    if (e.get_exit_code() != 0 && app.get_subcommands().empty()) return NoSubcommand(app, e);
    const int status = app.exit(e);
    return status == 0 ? 0 : UsageError;
  }
  // A place with nothing set stands for the default station directory, and makes front() below
  // valid.
  if (places.empty()) places.emplace_back();
  if (places.size() > 1 && !exporting->parsed()) {
    std::cerr << "vizora-archive: only export reads more than one archive; give one --dir or --file\n";
    return UsageError;
  }
  if (options.includeAborted && shape != "long") {
    std::cerr << "vizora-archive: --include-aborted is for --shape long: the wide rows are of stored testings\n";
    return UsageError;
  }
  const ArchivePlace& place = places.front();
  try {
    // At most one of these tests holds, as require_subcommand(1) lets exactly one subcommand
    // through; when none does, it is export.
    if (list->parsed()) return List(place);
    if (show->parsed()) return Show(place, testing);
    if (score->parsed()) return Score(digits, scoreChart);
    if (chart->parsed()) return Chart(place, testing, chartFile);
    if (log->parsed()) return Log(place);
    if (push->parsed()) return Push(place, serverUrl, link);
    options.format = format == "json" ? results::ExportFormat::Json : results::ExportFormat::Csv;
    options.shape = shape == "long" ? results::ExportShape::Long : results::ExportShape::Wide;
    options.numbers = numbers == "exact" ? results::ExportNumbers::Exact : results::ExportNumbers::Plain;
    return Export(places, options);
  } catch (const std::exception& e) {
    // The archive is named only when there is one, since with several it is not known here which
    // of them threw.
    std::cerr << "vizora-archive: " << (places.size() == 1 ? place.Path().string() + ": " : "") << e.what() << "\n";
    return DataError;
  }
}

}  // namespace

int main(int argc, char** argv) {
  host::StandardOutput output;
  const int status = host::WithLastResort("vizora-archive", DataError, std::cerr, [&] { return Main(argc, argv); });
  // The exit status is what Close returns, given the run's own status and DataError, so the output
  // is closed before the program reports how it went.
  return output.Close("vizora-archive", status, DataError, std::cerr);
}
