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
#include "host/whole_file.h"
#include "pc/dos/dos_files.h"
#include "pc/machine_events.h"
#include "station/directory_check.h"
#include "station/directory_lock.h"
#include "station/display/headless_display.h"
#include "station/display/screenshot.h"
#include "station/log/log_reconciliation.h"
#include "station/log/research_log_file.h"
#include "station/log/testing_observer.h"
#include "station/script/key_script.h"
#include "station/script/key_record.h"
#include "station/script/key_trace.h"
#include "station/directory_preparation.h"
#include "station/headless_text.h"
#include "station/script/script_feed.h"
#include "station/station_host.h"
#include "results/sha256.h"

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
  DisplayKind wanted = options.display.value_or(hostHasDisplay ? DisplayKind::Window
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

int Run(pc::Computer& computer, const ProgramStarter& start, const Options& options, std::ostream& err) {
  for (;;) {
    try {
      return start(computer, options);
    } catch (const pc::MachineReset&) {
      computer.Boot();
    } catch (const pc::InputExhausted&) {
      return StatusInputExhausted;
    } catch (const pc::PowerOff&) {
      return StatusClosed;
    } catch (const pc::MachineFault& fault) {
      err << fault.what() << "\n";
      return StatusMachineFault;
    }
  }
}

// The observer of the run's testings, writing to the research log in the station
// directory. Only a user, not a key script, gives response times.
TestingObserver ObserveTestings(const Options& options, bool timed, pc::DosFiles& files, ResearchLogFile& log) {
  TestingFacts facts{options.participant, std::string(pc::ModelName(options.machine.model)),
                     std::string(StationVersion())};
  ObserverClock clock{[] { return std::chrono::steady_clock::now(); }, LocalTimeNow};
  auto digest = [&files](std::string_view dosName) {
    const auto host = files.HostFile(dosName);
    const auto* path = std::get_if<std::filesystem::path>(&host);
    return path != nullptr ? results::FileSha256(*path).value_or("") : "";
  };
  return TestingObserver(std::move(facts), timed, std::move(clock), std::move(digest),
                         [&log](const results::LogLine& line) { log.Append(line); });
}

int RunGuarded(const StationKind& kind, const std::vector<std::string>& args, const ProgramStarter& start,
               const HostDisplays& displays, std::istream& in, std::ostream& out, std::ostream& err) {
  const ParsedOptions parsed = ParseOptions(kind, args, out, err);
  if (!parsed.options) return parsed.exitStatus;
  const Options& options = *parsed.options;
  auto script = LoadScript(options, in, err);
  if (!script) return StatusUsageError;
  if (const auto folder = options.record ? options.record->parent_path() : std::filesystem::path();
      options.record && !std::filesystem::is_directory(folder.empty() ? "." : folder)) {
    err << options.record->string() << ": no folder to write the key script in\n";
    return StatusUsageError;
  }
  if (const auto standing = options.record ? host::NotARegularFile(*options.record) : std::nullopt) {
    err << options.record->string() << ": cannot write the key script: " << *standing << ", not a file\n";
    return StatusUsageError;
  }
  const ChosenDisplay chosen = OpenDisplay(kind, options, displays, err);
  if (!chosen.display) return StatusUsageError;
  Display& display = *chosen.display;

  const std::filesystem::path directory = StationDirectory(options);
  if (!PrepareStationDirectory(directory, options.lang, kind.name, err)) return StatusUsageError;
  std::string lockProblem;
  const auto lock = DirectoryLock::Take(directory, lockProblem);
  if (!lock) {
    err << kind.name << ": " << directory.string() << ": " << lockProblem << "\n";
    return StatusUsageError;
  }
  // The station of the test, the one that logs testings, looks at the test's files
  // before a subject begins a testing that the PC could not store.
  if (kind.keepsResearchLog) {
    const std::vector<std::string> problems = TestFileProblems(directory);
    for (const std::string& problem : problems) err << kind.name << ": " << problem << "\n";
    if (!problems.empty()) return StatusUsageError;
  }

  pc::Computer computer(options.machine, directory);
  pc::Machine& machine = computer.Machine();
  const auto screenshot = [&machine, &err](const std::string& file) {
    if (const std::string problem = SaveScreenshot(machine, file); !problem.empty()) err << problem << "\n";
  };
  std::optional<ResearchLogFile> logFile;
  std::optional<TestingObserver> observer;
  if (kind.keepsResearchLog) {
    logFile.emplace(directory / results::ResearchLogName, kind.name, err);
    ReconcileResearchLog(*logFile, computer.Dos().Files(), pc::ModelName(options.machine.model), StationVersion());
    observer.emplace(ObserveTestings(options, !options.keys, computer.Dos().Files(), *logFile));
  }
  std::optional<ScriptFeed> scriptFeed;
  if (options.keys) scriptFeed.emplace(std::move(*script), screenshot);
  std::optional<HeadlessText> text;
  if (chosen.headless) text.emplace(out, err);

  // Opened before the run, so that a file that cannot take the output is said at
  // once, not after the testing.
  std::ofstream printer;
  if (options.printer) {
    printer.open(*options.printer, std::ios::binary | std::ios::app);
    if (!printer) {
      err << options.printer->string() << ": cannot write the printer's output: " << std::strerror(errno) << "\n";
      return StatusUsageError;
    }
  }

  std::optional<KeyTrace> trace;
  if (options.traceKeys) {
    trace.emplace(*options.traceKeys);
    if (!trace->Ok()) {
      err << options.traceKeys->string() << ": cannot write the key trace\n";
      return StatusUsageError;
    }
  }

  KeyRecorder recorder;
  StationHost host({display, scriptFeed ? &*scriptFeed : nullptr, observer ? &*observer : nullptr,
                    options.record ? &recorder : nullptr, trace ? &*trace : nullptr, text ? &*text : nullptr});
  computer.SetHost(host);

  const int status = Run(computer, start, options, err);
  if (const std::string report = machine.TakeDebugOutput(); !report.empty() && text) text->ShowDebugOutput(report);

  if (options.record && !host::WriteWholeFile(*options.record, KeyScriptText(recorder.Items())))
    err << options.record->string() << ": cannot write the key script\n";

  if (options.screenshot) screenshot(options.screenshot->string());
  bool printed = true;
  if (options.printer && !(printer << machine.TakePrinterOutput() << std::flush)) {
    err << options.printer->string() << ": cannot write the printer's output\n";
    printed = false;
  }
  const std::string directoryNote = "The archive and the last report are kept in " + directory.string();
  display.ShowEnd(machine, {status, (!options.keys || options.hold) && status != StatusClosed, directoryNote});
  if (!printed && status == 0) return StatusUsageError;
  return status;
}

}  // namespace

int RunStation(const StationKind& kind, const std::vector<std::string>& args, const ProgramStarter& start,
               const HostDisplays& displays, std::istream& in, std::ostream& out, std::ostream& err) {
  return host::WithLastResort(kind.name, StatusMachineFault, err,
                              [&] { return RunGuarded(kind, args, start, displays, in, out, err); });
}

}  // namespace station
