#include "station/station.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "host/last_resort.h"
#include "host/read_file.h"
#include "host/regular_file.h"
#include "host/station_id.h"
#include "host/whole_file.h"
#include "pc/dos/dos_files.h"
#include "pc/machine_events.h"
#include "results/sha256.h"
#include "station/directory_check.h"
#include "station/directory_lock.h"
#include "station/directory_preparation.h"
#include "station/display/headless_display.h"
#include "station/display/screenshot.h"
#include "station/headless_text.h"
#include "station/log/log_reconciliation.h"
#include "station/log/research_log_file.h"
#include "station/log/run_end.h"
#include "station/log/testing_observer.h"
#include "station/pointer/pointer_presses.h"
#include "station/script/key_record.h"
#include "station/script/key_script.h"
#include "station/script/key_trace.h"
#include "station/script/script_feed.h"
#include "station/station_host.h"
#include "vizora/archive/result_archive.h"
#include "vizora/report/text_resource.h"

namespace station {

namespace {

std::optional<std::vector<ScriptItem>> LoadScript(const Options& options, std::istream& in, std::ostream& err) {
  if (!options.keys) return std::vector<ScriptItem>{};
  std::string text;
  if (*options.keys == "-") {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    std::string problem;
    auto file = host::ReadWholeFile(*options.keys, problem);
    if (!file) {
      err << *options.keys << ": cannot read the key script: " << problem << "\n";
      return std::nullopt;
    }
    text = std::move(*file);
  }
  try {
    return ParseKeyScript(text);
  } catch (const KeyScriptError& e) {
    err << *options.keys << ":" << e.Line() << ": " << e.what() << "\n";
    return std::nullopt;
  }
}

// Opens the display of that kind where the executable offers it.
std::unique_ptr<Display> Open(const HostDisplays& displays, DisplayKind wanted, const std::string& stationName,
                              std::string& problem) {
  const auto opener = displays.find(wanted);
  if (opener == displays.end()) {
    problem = "this station has no such display";
    return nullptr;
  }
  return opener->second(stationName, problem);
}

// The display a run shows the PC on. With none, the headless one, the PC's text
// goes to the host's streams.
struct ChosenDisplay {
  std::unique_ptr<Display> display;  // nothing when the one asked for cannot be opened
  bool headless = false;
};

// The display the options ask for, or the best the host has: a window where a
// display is available, else the terminal where standard output is one, else none.
ChosenDisplay OpenDisplay(const StationKind& kind, const Options& options, const HostDisplays& displays,
                          std::ostream& err) {
  const bool hostHasDisplay = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  DisplayKind wanted = options.display.value_or(hostHasDisplay               ? DisplayKind::Window
                                                : isatty(STDOUT_FILENO) != 0 ? DisplayKind::Terminal
                                                                             : DisplayKind::None);
  if (wanted == DisplayKind::Window) {
    std::string problem;
    if (auto window = Open(displays, DisplayKind::Window, kind.name, problem)) return {std::move(window)};
    if (options.display) {
      err << kind.name << ": cannot open a window: " << problem
          << "; --display terminal or --display none runs without one\n";
      return {};
    }
    wanted = isatty(STDOUT_FILENO) != 0 ? DisplayKind::Terminal : DisplayKind::None;
  }
  if (wanted == DisplayKind::Terminal) {
    std::string problem;
    auto terminal = Open(displays, DisplayKind::Terminal, kind.name, problem);
    if (!terminal) err << kind.name << ": cannot use the terminal: " << problem << "\n";
    return {std::move(terminal)};
  }
  return {std::make_unique<HeadlessDisplay>(), true};
}

// The host file of a DOS name in the PC's directory, where it has one.
std::optional<std::filesystem::path> HostPath(const pc::DosFiles& files, std::string_view dosName) {
  const auto host = files.HostFile(dosName);
  const auto* path = std::get_if<std::filesystem::path>(&host);
  return path != nullptr ? std::optional(*path) : std::nullopt;
}

// The observer of the run's testings, writing to the research log in the station
// directory. Only a user, not a key script, gives response times.
TestingObserver ObserveTestings(const Options& options, const std::string& stationId, bool timed, pc::DosFiles& files,
                                ResearchLogFile& log) {
  TestingFacts facts{options.participant, std::string(pc::ModelName(options.machine.model)),
                     std::string(StationVersion()), stationId};
  ObserverClock clock{[] { return std::chrono::steady_clock::now(); }, LocalTimeNow};
  auto digest = [&files](std::string_view dosName) {
    const auto path = HostPath(files, dosName);
    return path ? results::FileSha256(*path).value_or("") : "";
  };
  return TestingObserver(std::move(facts), timed, std::move(clock), std::move(digest),
                         [&log](const results::LogLine& line) { log.Append(line); });
}

// What the steps of one run share, declared in the order the steps make it, so
// that it is undone in the reverse: the host and its parts first, then the PC,
// whose files close before the station directory's lock is let go, and the
// display last.
struct Run {
  Run(const StationKind& station, std::ostream& output, std::ostream& errors)
      : kind(station), out(output), err(errors) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  const StationKind& kind;
  std::ostream& out;
  std::ostream& err;
  Options options;
  std::vector<ScriptItem> script;
  std::unique_ptr<Display> display;
  bool headless = false;
  std::filesystem::path directory;
  std::optional<DirectoryLock> lock;
  std::string stationId;

  std::optional<pc::Computer> computer;
  std::optional<ResearchLogFile> log;
  std::optional<TestingObserver> testings;
  std::optional<PointerPresses> presses;
  std::optional<ScriptFeed> scriptFeed;
  std::optional<HeadlessText> text;
  std::ofstream printer;
  std::optional<KeyTrace> trace;
  KeyRecorder recorder;
  std::optional<StationHost> host;
};

// The folder of --record is there and its file, if any, is a regular file.
bool RecordCanBeWritten(const Options& options, std::ostream& err) {
  if (!options.record) return true;
  const std::filesystem::path folder = options.record->parent_path();
  if (!std::filesystem::is_directory(folder.empty() ? "." : folder)) {
    err << options.record->string() << ": no folder to write the key script in\n";
    return false;
  }
  if (const auto standing = host::NotARegularFile(*options.record)) {
    err << options.record->string() << ": cannot write the key script: " << *standing << ", not a file\n";
    return false;
  }
  return true;
}

// The station directory made ready and locked for this run. The station of the
// test, the one that logs testings, also looks at the test's files before a
// subject begins a testing that the PC could not store.
bool TakeStationDirectory(Run& run) {
  run.directory = StationDirectory(run.options);
  if (!PrepareStationDirectory(run.directory, run.options.lang, run.kind.name, run.err)) return false;
  std::string lockProblem;
  auto lock = DirectoryLock::Take(run.directory, lockProblem);
  if (!lock) {
    run.err << run.kind.name << ": " << run.directory.string() << ": " << lockProblem << "\n";
    return false;
  }
  run.lock.emplace(std::move(*lock));
  if (!run.kind.keepsResearchLog) return true;
  const std::vector<std::string> problems = TestFileProblems(run.directory);
  for (const std::string& problem : problems) run.err << run.kind.name << ": " << problem << "\n";
  if (!problems.empty()) return false;
  // The id that the log's lines carry, made with the directory, or at the first
  // run of one made before stations had ids.
  std::string idProblem;
  auto id = host::KeepStationId(run.directory, idProblem);
  if (!id) {
    run.err << run.kind.name << ": " << (run.directory / host::StationIdName).string() << ": " << idProblem << "\n";
    return false;
  }
  run.stationId = std::move(*id);
  return true;
}

// The first step: the options, the key script, the display, and the station
// directory. A status when the run ends here, before the PC is switched on.
std::optional<int> Prepare(Run& run, const std::vector<std::string>& args, const HostDisplays& displays,
                           std::istream& in) {
  ParsedOptions parsed = ParseOptions(run.kind, args, run.out, run.err);
  if (!parsed.options) return parsed.exitStatus;
  run.options = std::move(*parsed.options);
  auto script = LoadScript(run.options, in, run.err);
  if (!script) return StatusUsageError;
  run.script = std::move(*script);
  if (!RecordCanBeWritten(run.options, run.err)) return StatusUsageError;
  if (run.options.askParticipants && !run.options.keys) {
    run.err << run.kind.name
            << ": --participant ask takes the codes from a key script's participant:\"CODE\" items; without a key "
               "script give the first testing's code with --participant CODE\n";
    return StatusUsageError;
  }
  ChosenDisplay chosen = OpenDisplay(run.kind, run.options, displays, run.err);
  if (!chosen.display) return StatusUsageError;
  run.display = std::move(chosen.display);
  run.headless = chosen.headless;
  // Headless, only a key script types; keys piped in are no script without --keys -.
  if (run.headless && !run.options.keys && isatty(STDIN_FILENO) == 0) {
    run.err << run.kind.name
            << ": no key script for a run without a screen: --keys FILE types one, --keys - reads it from standard "
               "input\n";
    return StatusUsageError;
  }
  if (!TakeStationDirectory(run)) return StatusUsageError;
  return std::nullopt;
}

// The PC's screen saved in the file, at a script's screen item or at the end.
void Screenshot(Run& run, const std::string& file) {
  if (const std::string problem = SaveScreenshot(run.computer->Machine(), file); !problem.empty())
    run.err << problem << "\n";
}

// Opened before the run, so that a file that cannot take the output is said at
// once, not after the testing.
bool OpenPrinter(Run& run) {
  if (!run.options.printer) return true;
  run.printer.open(*run.options.printer, std::ios::binary | std::ios::app);
  if (run.printer) return true;
  run.err << run.options.printer->string() << ": cannot write the printer's output: " << std::strerror(errno) << "\n";
  return false;
}

bool OpenKeyTrace(Run& run) {
  if (!run.options.traceKeys) return true;
  if (run.trace.emplace(*run.options.traceKeys).Ok()) return true;
  run.err << run.options.traceKeys->string() << ": cannot write the key trace\n";
  return false;
}

// The second step: the PC booted on the station directory, with the research log
// brought into agreement with its archive, and the parts of its host that the
// options ask for. A status when a file for the run's output cannot be opened.
std::optional<int> Wire(Run& run) {
  const Options& options = run.options;
  pc::Computer& computer = run.computer.emplace(options.machine, run.directory);
  if (run.kind.keepsResearchLog) {
    run.log.emplace(run.directory / results::ResearchLogName, run.kind.name, run.err);
    ReconcileResearchLog(*run.log, computer.Dos().Files(), pc::ModelName(options.machine.model), StationVersion(),
                         run.stationId);
    run.testings.emplace(ObserveTestings(options, run.stationId, !options.keys, computer.Dos().Files(), *run.log));
    run.presses.emplace(*run.testings, [&files = computer.Dos().Files()]() -> std::optional<std::string> {
      const auto path = HostPath(files, vizora::TextResourceName);
      std::string problem;
      return path ? host::ReadWholeFile(*path, problem) : std::nullopt;
    });
    run.display->TakePresses(*run.presses);
  }
  if (options.keys)
    run.scriptFeed.emplace(
        std::move(run.script), [&run](const std::string& file) { Screenshot(run, file); },
        [&run](const std::string& code) {
          if (run.testings) run.testings->GiveParticipant(code);
        });
  if (run.headless) run.text.emplace(run.out, run.err);
  if (!OpenPrinter(run) || !OpenKeyTrace(run)) return StatusUsageError;
  const auto part = [](auto& optional) { return optional ? &*optional : nullptr; };
  run.host.emplace(HostParts{*run.display, part(run.scriptFeed), part(run.testings), part(run.presses),
                             options.record ? &run.recorder : nullptr, part(run.trace), part(run.text)});
  computer.SetHost(*run.host);
  return std::nullopt;
}

// The third step: the programs, started anew after every machine reset, until
// they end or the machine cannot go on.
int RunPrograms(Run& run, const ProgramStarter& start) {
  pc::Computer& computer = *run.computer;
  for (;;) {
    try {
      return start(computer, run.options);
    } catch (const pc::MachineReset&) {
      if (run.testings) run.testings->EndedEarly("reset", std::nullopt);
      computer.Boot();
    } catch (const pc::InputExhausted&) {
      return StatusInputExhausted;
    } catch (const pc::PowerOff&) {
      return StatusClosed;
    } catch (const pc::MachineFault& fault) {
      run.err << fault.what() << "\n";
      return StatusMachineFault;
    }
  }
}

// The archive's host file, as the PC's files name it.
std::filesystem::path ArchivePath(Run& run) {
  return HostPath(run.computer->Dos().Files(), vizora::ArchiveName).value_or(run.directory / vizora::ArchiveName);
}

// False when the printer's output could not be written.
bool WritePrinterOutput(Run& run) {
  if (!run.options.printer || run.printer << run.computer->Machine().TakePrinterOutput() << std::flush) return true;
  run.err << run.options.printer->string() << ": cannot write the printer's output\n";
  return false;
}

// The last step, after the programs ended with that status: the debug console's
// report, the recorded key script, the screenshot, the printer's output and what
// the display leaves to see. Gives the run's exit status.
int Finish(Run& run, int status) {
  const Options& options = run.options;
  pc::Machine& machine = run.computer->Machine();
  if (const std::string report = machine.TakeDebugOutput(); !report.empty() && run.text)
    run.text->ShowDebugOutput(report);
  if (options.record && !host::WriteWholeFile(*options.record, KeyScriptText(run.recorder.Items())))
    run.err << options.record->string() << ": cannot write the key script\n";
  if (options.screenshot) Screenshot(run, options.screenshot->string());
  const bool printed = WritePrinterOutput(run);
  std::string directoryNote = "The archive and the last report are kept in " + run.directory.string();
  if (run.testings) {
    run.testings->EndedEarly(HowTheRunEnded(status), status);
    directoryNote = StoredNote(run.testings->StoredTestings(), run.testings->LoggedAnEarlyEnd(), ArchivePath(run));
  }
  run.display->ShowEnd(machine, {status, (!options.keys || options.hold) && status != StatusClosed, directoryNote});
  return !printed && status == 0 ? StatusUsageError : status;
}

int RunGuarded(const StationKind& kind, const std::vector<std::string>& args, const ProgramStarter& start,
               const HostDisplays& displays, std::istream& in, std::ostream& out, std::ostream& err) {
  Run run(kind, out, err);
  if (const auto ended = Prepare(run, args, displays, in)) return *ended;
  if (const auto ended = Wire(run)) return *ended;
  return Finish(run, RunPrograms(run, start));
}

}  // namespace

int RunStation(const StationKind& kind, const std::vector<std::string>& args, const ProgramStarter& start,
               const HostDisplays& displays, std::istream& in, std::ostream& out, std::ostream& err) {
  return host::WithLastResort(kind.name, StatusMachineFault, err,
                              [&] { return RunGuarded(kind, args, start, displays, in, out, err); });
}

}  // namespace station
