#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/temp_folder.h"

namespace testing_support {

struct CommandRun {
  int status;          // the exit status; -1 when the command did not exit
  std::string output;  // what it wrote to standard output
};

// A shell command, run to its end.
inline CommandRun RunCommand(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, ""};
  std::string output;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// How a program ended and what it wrote to each of its outputs.
struct ProgramRun {
  int status;
  std::string out, err;
};

// A shell command run in the folder, what it writes to standard error kept apart
// in the folder's stderr.txt.
inline ProgramRun RunInFolder(const TempFolder& folder, const std::string& command) {
  const CommandRun run = RunCommand("cd '" + folder.Path().string() + "' && " + command + " 2>stderr.txt");
  return {run.status, run.output, folder.Read("stderr.txt")};
}

}  // namespace testing_support
