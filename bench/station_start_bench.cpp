// The station as a process, headless: its start alone (--help) and a whole testing
// with the shipped data (boot, driver, title, 48 portraits rated, report, archive,
// "n" to the repeat question), beside the archive tool's start as the floor of a
// process of the project. Counts the processes' peak memory. Aim: a whole testing
// in 6 ms and 8 MB.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

extern char** environ;

namespace {

// Runs the command with its output dropped; gives the peak resident memory in kB, or -1 when it failed.
long RunProcess(const std::vector<std::string>& command, int expectedStatus) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedStatus) return -1;
  return usage.ru_maxrss;
}

void Measure(benchmark::State& state, const std::vector<std::string>& command, int expectedStatus,
             const std::filesystem::path& removedEachTime = {}) {
  long peak = 0;
  for (auto _ : state) {
    if (!removedEachTime.empty()) {
      state.PauseTiming();
      std::filesystem::remove(removedEachTime);
      state.ResumeTiming();
    }
    const long kilobytes = RunProcess(command, expectedStatus);
    if (kilobytes < 0) {
      state.SkipWithError("the process failed");
      return;
    }
    peak = std::max(peak, kilobytes);
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}

void BM_StationHelp(benchmark::State& state) { Measure(state, {VIZORA_STATION, "--help"}, 0); }

void BM_ArchiveToolHelp(benchmark::State& state) { Measure(state, {VIZORA_ARCHIVE, "--help"}, 0); }

void BM_HeadlessTestingProcess(benchmark::State& state) {
  testing_support::TempFolder folder;
  std::string script = "Enter ";
  for (int i = 0; i < 48; ++i) script += "Enter ";
  folder.Write("keys.txt", script + "Space n");
  const std::vector<std::string> command = {VIZORA_STATION,
                                            "--display",
                                            "none",
                                            "--dir",
                                            (folder.Path() / "station").string(),
                                            "--keys",
                                            (folder.Path() / "keys.txt").string()};
  RunProcess(command, 0);  // fills the station directory with the shipped data
  Measure(state, command, 0, folder.Path() / "station" / "VIZORA.DAT");
}

BENCHMARK(BM_StationHelp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArchiveToolHelp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeadlessTestingProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
