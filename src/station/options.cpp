/*
 * Turns the command line into Options, or into an exit status when the run ends at once. CLI11
 * fills local strings and checks them while it parses; only afterwards are they converted and
 * copied, so that an option not given leaves its optional unset. The kind of station decides which
 * options exist at all. StationVersion and StationDirectory also supply text for the version flag
 * and the help.
 */
#include "station/options.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <string_view>

#include "host/station_directory_place.h"
#include "results/participant_code.h"
#include "station/script/key_script.h"

namespace station {

std::string_view StationVersion() { return VIZORA_VERSION; }

std::filesystem::path StationDirectory(const Options& options) { return host::StationDirectory(options.dir); }

ParsedOptions ParseOptions(const StationKind& kind, const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err) {
  CLI::App app{kind.description, kind.name};
  app.set_version_flag("--version", kind.name + " " + std::string(StationVersion()));
  Options options;
  // Machine and BIOS date start with their defaults, because they are copied into the options
  // below whether given or not.
  std::string dir, display, machine = "xt", biosDate = options.machine.biosDate, screenshot, printer, trace, record;

  const CLI::Option* dirOption = app.add_option(
      "--dir", dir,
      "the PC's current directory (default: the station directory, $VIZORA_HOME, else $XDG_DATA_HOME/vizora, else "
      "~/.local/share/vizora); the station fills it with the shipped data only when it makes it, an existing folder "
      "is used as it is");
  app.add_option("--display", display,
                 "none, terminal or window (default: window where a display is available, else terminal where "
                 "standard output is a terminal, else none)")
      ->check(CLI::IsMember({"none", "terminal", "window"}));
  app.add_option("--keys", options.keys, "type the keys of a key script (FILE, or - for standard input)");
  app.add_option("--machine", machine, "the model: pc, xt, pcjr or at (default: xt)")
      ->check(CLI::IsMember({"pc", "xt", "pcjr", "at"}));
  // A check returns an empty string to accept a value and the error text to refuse it, here and in
  // the checks below.
  app.add_option("--bios-date", biosDate,
                 "the ROM BIOS date MM/DD/YY; a year 81 is the 1981 BIOS (default: " + biosDate + ")")
      ->check([](const std::string& text) { return pc::IsBiosDate(text) ? "" : "a date MM/DD/YY is expected"; });
  // For a kind without this option the flag is unknown to the parser, and giving it is a usage
  // error.
  if (kind.driverOptional) app.add_flag("--no-driver", options.noDriver, "do not install the keyboard driver first");
  app.add_option("--lang", options.lang,
                 "the data set that fills a new station directory: en or ru (default: en); an existing one keeps "
                 "its own")
      ->check(CLI::IsMember({"en", "ru"}));
  const auto isScreenshot = [](const std::string& file) {
    return IsScreenshotName(file) ? "" : "a screenshot is a .txt, .png or .pbm file";
  };
  app.add_option("--screenshot", screenshot, "save the screen when the run ends (.txt, .png or .pbm)")
      ->check(isScreenshot);
  app.add_option("--printer", printer, "append the printer's output (print screen) to FILE (default: dropped)");
  app.add_option("--record", record,
                 "write what is typed (window or terminal) as a key script that --keys replays to the same screens "
                 "and files");
  app.add_flag("--hold", options.hold, "window only: keep the window with the last screen after a key script ends too");
  if (kind.keepsResearchLog)
    app.add_option("--participant", options.participant,
                   "the participant code that the research log records with the first testing of the run, or 'ask' "
                   "for a code given before each testing (a key script's participant:\"CODE\" items) (default: none)")
        ->check([](const std::string& code) { return results::ParticipantCodeProblem(code); });
  app.add_option("--trace-keys", trace, "write a line 'CC SS' for every key word stored in the keyboard buffer");
  app.footer(
      "Exit status: the program's exit code; 124 when the key script ran out while the program waited for a key; "
      "125 for a usage or key-script error; 126 for a fault of the simulated machine; 130 when the window was closed.\n"
      "The station directory here is " +
      StationDirectory(Options{}).string() + " unless --dir says otherwise.");

  // CLI11 takes a vector of arguments from its back, so "--lang ru" has to be handed over as "ru",
  // "--lang".
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
    // An empty name would quietly be the default directory.
    if (dirOption->count() != 0 && dir.empty()) throw CLI::ValidationError("--dir", "a folder is expected, not ''");
  } catch (const CLI::ParseError& e) {
    // Help and version requests also arrive as exceptions; exit prints their text and returns 0.
    // Its other codes all become 125, which keeps the parser's own numbers out of the exit status.
    const int status = app.exit(e, out, err);
    return {std::nullopt, status == 0 ? 0 : 125};
  }
  if (!dir.empty()) options.dir = dir;
  // Without --display none of the three names matches, and the display stays unset for a later
  // choice.
  if (display == "none") options.display = DisplayKind::None;
  if (display == "terminal") options.display = DisplayKind::Terminal;
  if (display == "window") options.display = DisplayKind::Window;
  // The result is used without a test, relying on the list of names checked above: a name added
  // there must also be known to ModelFromName.
  options.machine.model = *pc::ModelFromName(machine);
  options.machine.biosDate = biosDate;
  if (!screenshot.empty()) options.screenshot = screenshot;
  if (!printer.empty()) options.printer = printer;
  if (!trace.empty()) options.traceKeys = trace;
  // An empty name counts as not given here, unlike one for --dir.
  if (!record.empty()) options.record = record;
  // The word has passed the same check as a code. It is cleared so that it is not logged as one,
  // which also means that "ask" cannot be given as a participant's code here.
  if (options.participant == AskForParticipants) {
    options.askParticipants = true;
    options.participant.clear();
  }
  return {options, 0};
}

}  // namespace station
