#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "station/programs.h"
#include "station/station.h"
#include "support/temp_folder.h"
#include "vizora/control/vizora_program.h"

namespace testing_support {

struct VizoraRun {
  int status;
  std::string out, err, screen;
};

// The station's vizora in the folder with a key script and the extra options;
// the screen is the text screenshot at the end ("" in graphics mode).
inline VizoraRun RunVizora(const TempFolder& folder, const std::string& script, std::vector<std::string> extra = {}) {
  folder.Write("keys.txt", script);
  std::filesystem::remove(folder.Path() / "end.txt");
  std::vector<std::string> args = {"--display", "none", "--dir", folder.Path().string(),
                                   "--keys", (folder.Path() / "keys.txt").string(),
                                   "--screenshot", (folder.Path() / "end.txt").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::istringstream in;
  std::ostringstream out, err;
  const int status = station::RunStation(station::VizoraKind, args, station::StartVizora, in, out, err);
  std::string screen = std::filesystem::exists(folder.Path() / "end.txt") ? folder.Read("end.txt") : "";
  return {status, out.str(), err.str(), screen};
}

inline std::string Repeat(const std::string& item, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += item + " ";
  return script;
}

}  // namespace testing_support
