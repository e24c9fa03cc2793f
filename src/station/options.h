#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine_model.h"

namespace station {

enum class DisplayKind { None, Terminal, Window };

// What the executable is: its name, one line on what it does, and whether it
// takes --no-driver.
struct StationKind {
  std::string name;
  std::string description;
  bool driverOptional = false;
  bool keepsResearchLog = false;  // takes --participant and logs its testings
};

inline constexpr const char* DefaultLanguage = "en";

struct Options {
  std::optional<std::filesystem::path> dir;
  std::optional<DisplayKind> display;  // unset: chosen by what the host has
  std::optional<std::string> keys;     // a file, or "-" for standard input
  pc::MachineSettings machine;
  bool noDriver = false;
  std::optional<std::string> lang;  // unset: DefaultLanguage
  std::optional<std::filesystem::path> screenshot;
  std::optional<std::filesystem::path> printer;
  std::optional<std::filesystem::path> traceKeys;
  std::optional<std::filesystem::path> record;
  bool hold = false;
  std::string participant;       // for the research log's first testing of the run; empty when not given
  bool askParticipants = false;  // a code asked before each testing
};

// The --participant that asks for a code before each testing in place of giving one.
inline constexpr std::string_view AskForParticipants = "ask";

struct ParsedOptions {
  std::optional<Options> options;  // unset when the run ends here
  int exitStatus = 0;              // for that end: 0 after --help or --version, 125 for a usage error
};

ParsedOptions ParseOptions(const StationKind& kind, const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err);

// The station's version, as the build names it.
std::string_view StationVersion();

// The station directory: --dir, else $VIZORA_HOME, else $XDG_DATA_HOME/vizora,
// else ~/.local/share/vizora.
std::filesystem::path StationDirectory(const Options& options);

}  // namespace station
