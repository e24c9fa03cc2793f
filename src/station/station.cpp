#include "station/station.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "pc/code_page_866.h"
#include "pc/machine_events.h"
#include "station/key_script.h"
#include "station/key_trace.h"
#include "station/screenshot.h"
#include "station/shipped_data.h"
#include "station/script_feed.h"
#include "station/utf8.h"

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

int Run(pc::Computer& computer, const ProgramStarter& start, const Options& options, std::ostream& err) {
  for (;;) {
    try {
      return start(computer, options);
    } catch (const pc::MachineReset&) {
      computer.Boot();
    } catch (const pc::InputExhausted&) {
      return StatusInputExhausted;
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
  if (options.display && *options.display != DisplayKind::None) {
    err << kind.name << ": the " << (*options.display == DisplayKind::Window ? "window" : "terminal")
        << " display is not built yet; use --display none\n";
    return StatusUsageError;
  }
  auto script = LoadScript(options, in, err);
  if (!script) return StatusUsageError;

  const std::filesystem::path directory = StationDirectory(options);
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (!std::filesystem::is_directory(directory)) {
    err << directory.string() << ": cannot make the station directory\n";
    return StatusUsageError;
  }
  FillStationDirectory(directory, options.lang);

  pc::Computer computer(options.machine, directory);
  pc::Machine& machine = computer.machine();
  const auto screenshot = [&machine, &err](const std::string& file) {
    if (const std::string problem = SaveScreenshot(machine, file); !problem.empty()) err << problem << "\n";
  };
  ScriptFeed feed(std::move(*script), screenshot);
  machine.SetInputFeed(&feed);
  computer.dos().EchoOutput([&out](std::string_view text) { out << HostText(text) << std::flush; });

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
