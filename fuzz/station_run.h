#pragma once
// A headless station run in a folder of its own, reused by every input of one
// fuzzing process: a data set of tiny portraits laid out once (so that a run is
// spent on the fuzzed file, not on drawing), the fuzzed file written before each
// run, the program's report and the station's research log removed after it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "host/last_resort.h"
#include "results/research_log.h"
#include "station/programs.h"
#include "station/station.h"
#include "support/vizora_files.h"

namespace fuzz {

// Title key, 48 ratings with Enter, the pause, the repeat question.
inline std::string WholeTesting() {
  std::string keys = "Enter ";
  for (int i = 0; i < 48; ++i) keys += "Enter ";
  return keys + "Space n";
}

class StationRun {
 public:
  StationRun() : folder_(std::filesystem::temp_directory_path() / ("vizora-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    Write("Vizora.PIC", testing_support::PictureFileOf());
    Write("Vizora.txt", testing_support::TextFile());
  }
  ~StationRun() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  StationRun(const StationRun&) = delete;
  StationRun& operator=(const StationRun&) = delete;

  void Write(const std::string& name, std::string_view bytes) const {
    std::ofstream(folder_ / name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void Remove(const std::string& name) const {
    std::error_code ignored;
    std::filesystem::remove(folder_ / name, ignored);
  }

  // A whole testing over the data set with one of its files replaced by the input.
  void WholeTestingOver(const std::string& name, const std::uint8_t* data, std::size_t size) const {
    Write(name, {reinterpret_cast<const char*>(data), size});
    Vizora(WholeTesting());
    Remove("VIZORA.DAT");
  }

  // Runs vizora on the folder with the key script; the status is whatever the run ends with.
  int Vizora(const std::string& keys) const {
    std::istringstream in(keys);
    std::ostringstream out, err;
    const std::vector<std::string> args = {"--display", "none", "--dir", folder_.string(), "--keys", "-"};
    const int status = station::RunStation(station::VizoraKind, args, station::StartVizora, {}, in, out, err);
    // What only the station's last resort caught is a finding.
    if (err.str().find(host::UnexpectedFailure) != std::string::npos) std::abort();
    Remove("VIZORA.TMP");
    Remove(std::string(results::ResearchLogName));  // else it grows by a line an input
    return status;
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace fuzz
