// A whole headless testing with the shipped portraits and texts: the title, 48
// portraits drawn and rated, scored, reported and stored. Aim: 1.5 milliseconds.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "pc/computer.h"
#include "station/script/key_script.h"
#include "station/script/script_feed.h"
#include "station/shipped_data.h"
#include "support/temp_folder.h"
#include "vizora/control/vizora_program.h"

namespace {

void BM_WholeTesting(benchmark::State& state) {
  testing_support::TempFolder folder;
  station::FillStationDirectory(folder.Path(), "en");
  std::string script = "Enter ";
  for (int i = 0; i < 48; ++i) script += "Right Enter ";
  script += "Space n";
  const auto items = station::ParseKeyScript(script);
  pc::Computer computer({}, folder.Path());
  for (auto _ : state) {
    std::filesystem::remove(folder.Path() / "VIZORA.DAT");
    station::ScriptFeed feed(items, [](const std::string&) {});
    computer.SetHost(feed);
    const auto code = computer.Dos().Run(std::make_unique<vizora::VizoraProgram>());
    if (code != 0) state.SkipWithError("the testing did not end with 0");
  }
}

BENCHMARK(BM_WholeTesting)->Unit(benchmark::kMicrosecond);

}  // namespace
