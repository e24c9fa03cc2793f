// The station's executables as a user starts them: the window and the terminal
// displays are modules beside them, loaded only when chosen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/command.h"
#include "support/temp_folder.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using testing_support::TempFolder;

using Command = testing_support::CommandRun;

// The command with its standard output and error together.
Command RunCommand(const std::string& command) { return testing_support::RunCommand(command + " 2>&1"); }

std::string Quoted(const std::filesystem::path& path) {
  std::string quoted = path.string();
  quoted.insert(quoted.begin(), '\'');
  quoted.push_back('\'');
  return quoted;
}

// The station's vizora headless or in a window of SDL's dummy video driver, with a
// key script and a screenshot at the end.
Command RunVizora(const TempFolder& folder, const std::string& display, const std::string& environment = "") {
  folder.Write("keys.txt", "Enter Right");
  return RunCommand(environment + " " + Quoted(VIZORA_STATION) + " --display " + display + " --dir " +
                    Quoted(folder.Path() / "station") + " --keys " + Quoted(folder.Path() / "keys.txt") +
                    " --screenshot " + Quoted(folder.Path() / "end.png"));
}

TEST(DisplayModules, TheExecutablesLinkNoDisplayLibrary) {
  for (const char* executable : {VIZORA_STATION, CYRKBD_STATION}) {
    const Command ldd = RunCommand("ldd " + Quoted(executable));
    ASSERT_EQ(ldd.status, 0) << ldd.output;
    for (const char* library : {"libSDL2", "libchafa", "libglib"})
      EXPECT_THAT(ldd.output, Not(HasSubstr(library))) << executable << " links " << library;
  }
}

TEST(DisplayModules, AHeadlessRunLoadsNoDisplayLibrary) {
  TempFolder folder;
  const Command run = RunVizora(folder, "none", "LD_DEBUG=files");
  EXPECT_EQ(run.status, 124) << run.output;
  EXPECT_THAT(run.output, HasSubstr("file=libc.so"));  // the loader does report what it loads
  for (const char* library : {"station-window", "station-terminal", "libSDL2", "libchafa", "libglib"})
    EXPECT_THAT(run.output, Not(HasSubstr(library))) << library;
}

TEST(DisplayModules, TheWindowShowsWhatTheHeadlessStationShows) {
  TempFolder window, headless;
  const Command shown = RunVizora(window, "window", "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
  EXPECT_EQ(shown.status, 124) << shown.output;
  EXPECT_EQ(RunVizora(headless, "none").status, 124);
  EXPECT_FALSE(window.Read("end.png").empty());
  EXPECT_EQ(window.Read("end.png"), headless.Read("end.png"));
}

TEST(DisplayModules, ADisplayThatCannotBeLoadedIsAUsageErrorNamingTheFile) {
  TempFolder folder;
  const auto alone = folder.Path() / "vizora";  // the executable without its modules
  std::filesystem::copy_file(VIZORA_STATION, alone);
  const struct {
    const char* display;
    const char* message;
    const char* missing;
  } cases[] = {
      {"window", "vizora: cannot open a window: the display cannot be loaded: ",
       "station-window.so: cannot open shared object file"},
      {"terminal", "vizora: cannot use the terminal: the display cannot be loaded: ",
       "station-terminal.so: cannot open shared object file"},
  };
  for (const auto& c : cases) {
    const Command run =
        RunCommand(Quoted(alone) + " --display " + c.display + " --dir " + Quoted(folder.Path() / "station"));
    EXPECT_EQ(run.status, 125) << c.display;
    EXPECT_THAT(run.output, HasSubstr(c.message)) << run.output;
    EXPECT_THAT(run.output, HasSubstr(c.missing)) << run.output;
  }
}

}  // namespace
