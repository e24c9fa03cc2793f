#include "station/station.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "pc/code_page_866.h"
#include "pc/machine_events.h"
#include "station/display/display.h"
#include "station/script/key_script.h"
#include "station/script/key_trace.h"
#include "station/display/screenshot.h"
#include "station/shipped_data.h"
#include "station/script/script_feed.h"
#include "station/display/terminal_display.h"
#include "station/display/utf8.h"
#include "station/display/window_display.h"

namespace station {

namespace {

std::optional<std::vector<ScriptItem>> LoadScript(const Options& options, std::istream& in, std::ostream& err) {
  if (!options.keys) return std::vector<ScriptItem>{};
  std::string text;
  if (*options.keys == "-") {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    std::ifstream file(*options.keys, std::ios::binary);
    if (!file) {
      err << *options.keys << ": cannot read the key script\n";
      return std::nullopt;
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  try {
    return ParseKeyScript(text);
  } catch (const KeyScriptError& e) {
    err << *options.keys << ":" << e.Line() << ": " << e.what() << "\n";
    return std::nullopt;
  }
}

// DOS output as the host shows it: code page 866 as UTF-8, line ends as the host's.
std::string HostText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\t') out += c;
    else if (c != '\r') AppendUtf8(out, pc::CodePage866[static_cast<std::uint8_t>(c)]);
  }
  return out;
}

// The display the options ask for, or the best the host has: a window where a
// display is available, else the terminal where standard output is one, else none.
std::optional<int> OpenDisplay(const StationKind& kind, const Options& options, std::unique_ptr<Display>& display,
                               std::ostream& err) {
  const bool hostHasDisplay = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  DisplayKind wanted = options.display.value_or(hostHasDisplay ? DisplayKind::Window
                                                : isatty(STDOUT_FILENO) != 0 ? DisplayKind::Terminal
                                                                             : DisplayKind::None);
  if (wanted == DisplayKind::Window) {
    std::string problem;
    display = WindowDisplay::Open(kind.name, problem);
    if (display) return std::nullopt;
    if (options.display) {
      err << kind.name << ": cannot open a window: " << problem << "\n";
      return StatusUsageError;
    }
    wanted = isatty(STDOUT_FILENO) != 0 ? DisplayKind::Terminal : DisplayKind::None;
  }
  if (wanted == DisplayKind::Terminal) {
    std::string problem;
    display = TerminalDisplay::Open(problem);
    if (!display) {
      err << kind.name << ": cannot use the terminal: " << problem << "\n";
      return StatusUsageError;
    }
  }
  return std::nullopt;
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

}  // namespace

int RunStation(const StationKind& kind, const std::vector<std::string>& args, const ProgramStarter& start,
               std::istream& in, std::ostream& out, std::ostream& err) {
  const ParsedOptions parsed = ParseOptions(kind, args, out, err);
  if (!parsed.options) return parsed.exitStatus;
  const Options& options = *parsed.options;
  auto script = LoadScript(options, in, err);
  if (!script) return StatusUsageError;
  std::unique_ptr<Display> display;
  if (const auto failed = OpenDisplay(kind, options, display, err)) return *failed;

  const std::filesystem::path directory = StationDirectory(options);
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (!std::filesystem::is_directory(directory)) {
    err << directory.string() << ": cannot make the station directory\n";
    return StatusUsageError;
  }
  FillStationDirectory(directory, options.lang);

  pc::Computer computer(options.machine, directory);
  pc::Machine& machine = computer.Machine();
  const auto screenshot = [&machine, &err](const std::string& file) {
    if (const std::string problem = SaveScreenshot(machine, file); !problem.empty()) err << problem << "\n";
  };
  std::optional<ScriptFeed> scriptFeed;
  if (options.keys || !display) scriptFeed.emplace(std::move(*script), screenshot);
  std::optional<DisplayFeed> displayFeed;
  if (display) {
    displayFeed.emplace(*display, std::move(scriptFeed));
    machine.SetInputFeed(&*displayFeed);
  } else {
    machine.SetInputFeed(&*scriptFeed);
    computer.Dos().EchoOutput([&out](std::string_view text) { out << HostText(text) << std::flush; });
  }

  std::optional<KeyTrace> trace;
  if (options.traceKeys) {
    trace.emplace(*options.traceKeys);
    if (!trace->Ok()) {
      err << options.traceKeys->string() << ": cannot write the key trace\n";
      return StatusUsageError;
    }
    trace->Attach(machine);
  }

  const int status = Run(computer, start, options, err);

  if (options.screenshot) screenshot(options.screenshot->string());
  if (options.printer) std::ofstream(*options.printer, std::ios::binary | std::ios::app) << machine.TakePrinterOutput();
  return status;
}

}  // namespace station
