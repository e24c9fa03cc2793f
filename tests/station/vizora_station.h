#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "station/programs.h"
#include "station/station.h"
#include "support/temp_folder.h"

namespace testing_support {

struct VizoraRun {
  int status;
  std::string out, err, screen;
};

// The station's vizora in the folder with a key script and the extra options;
// the screen is the text screenshot at the end ("" in graphics mode). The start
// may do something to the folder once the station has looked at it.
inline VizoraRun RunVizora(const TempFolder& folder, const std::string& script, std::vector<std::string> extra = {},
                           const station::ProgramStarter& start = station::StartVizora) {
  folder.Write("keys.txt", script);
  std::filesystem::remove(folder.Path() / "end.txt");
  std::vector<std::string> args = {"--display",    "none",
                                   "--dir",        folder.Path().string(),
                                   "--keys",       (folder.Path() / "keys.txt").string(),
                                   "--screenshot", (folder.Path() / "end.txt").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::istringstream in;
  std::ostringstream out, err;
  const int status = station::RunStation(station::VizoraKind, args, start, {}, in, out, err);
  std::string screen = std::filesystem::exists(folder.Path() / "end.txt") ? folder.Read("end.txt") : "";
  return {status, out.str(), err.str(), screen};
}

}  // namespace testing_support
