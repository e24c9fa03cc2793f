/*
 * Runs a station inside the test process without a window, its keys scripted in a file and its
 * streams held in strings. ProbeProgram turns a string of one-letter steps into reads and writes,
 * so the screen shows when each scripted key reached the program. RunProbe writes the script,
 * starts the probe on the station's computer and returns the status, the streams and the last
 * screenshot. The status tells the endings apart: the program's own code, 124 when keys run out
 * during a wait, 125 for a refused option or file, 126 for an exception nothing handled.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/computer.h"
#include "station/station.h"
#include "support/runtime_program.h"

using ::testing::HasSubstr;

namespace {

using testing_support::TempFolder;

// A small program for trying the station: it reports what it reads.
//   k: read one key (blocking) and write it;  f: flush waiting keys, write how many;
//   s: take a screenshot point (a blocking read);  x: end with code 9.
class ProbeProgram : public pc::Program {
 public:
  explicit ProbeProgram(std::string steps) : steps_(std::move(steps)) {}
  void Main(pc::Machine& machine, std::uint16_t psp) override {
    runtime::Runtime rt(machine, psp);
    for (char step : steps_) {
      if (step == 'k') rt.Screen().Write(static_cast<char>(rt.Screen().ReadKey()));
      if (step == 'f') {
        int count = 0;
        // KeyPressed is asked before each read, so ReadKey takes a key already waiting and does
        // not block.
        while (rt.Screen().KeyPressed()) {
          rt.Screen().ReadKey();
          ++count;
        }
        rt.Screen().WriteNumber(count);
      }
      if (step == 'x') rt.Halt(9);
    }
    rt.Halt(0);
  }

 private:
  std::string steps_;
};

struct StationRun {
  int status;
  std::string out, err, screen;
};

StationRun RunProbe(const TempFolder& folder, const std::string& steps, const std::string& script,
                    std::vector<std::string> extra = {}) {
  folder.Write("keys.txt", script);
  std::vector<std::string> args = {"--display",    "none",
                                   "--dir",        folder.Path().string(),
                                   "--keys",       (folder.Path() / "keys.txt").string(),
                                   "--screenshot", (folder.Path() / "end.txt").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::istringstream in;
  std::ostringstream out, err;
  const station::StationKind kind{"probe", "a station for tests", false};
  const int status = station::RunStation(
      kind, args,
      [&](pc::Computer& computer, const station::Options&) {
        return computer.Dos().Run(std::make_unique<ProbeProgram>(steps));
      },
      {}, in, out, err);
  return {status, out.str(), err.str(), folder.Read("end.txt")};
}

// If b came along with a, the first f would count it and write 1 where 0 is expected.
TEST(Station, ItemsOutsideBracketsArriveOnePerBlockingRead) {
  TempFolder folder;
  const auto run = RunProbe(folder, "kfkf", "a b c");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.screen.substr(0, 4), "a0b0");
}

// Step f looks without waiting, yet finds the whole group and writes 3; the blocking read then
// gets d from outside the brackets.
TEST(Station, ATypedAheadGroupArrivesAtTheNextLookAndIsFlushed) {
  TempFolder folder;
  const auto run = RunProbe(folder, "fk", "[a b c] d");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.screen.substr(0, 2), "3d");
}

TEST(Station, ExhaustedInputWhileWaitingGives124AfterTheScreenshot) {
  TempFolder folder;
  const auto run = RunProbe(folder, "kkk", "a b");
  EXPECT_EQ(run.status, 124);
  EXPECT_EQ(run.screen.substr(0, 3), "ab ");
  // Each of the 25 rows keeps its 80 characters, trailing blanks included, and adds one line feed:
  // 25 * 81 = 2025.
  EXPECT_EQ(run.screen.size(), 25U * 81U);
}

TEST(Station, LeftoverItemsAreNoErrorAndTheProgramsCodeIsTheStatus) {
  TempFolder folder;
  EXPECT_EQ(RunProbe(folder, "kx", "a b c").status, 9);
}

// The program reads one key only, so the bad name on the third line must be found without the run
// getting that far.
TEST(Station, ABadKeyNameGives125WithItsLine) {
  TempFolder folder;
  const auto run = RunProbe(folder, "k", "a\nb\nWrongKey\n");
  EXPECT_EQ(run.status, 125);
  EXPECT_THAT(run.err, HasSubstr("keys.txt:3:")) << run.err;
}

TEST(Station, ScreenItemsSaveTheScreenAtTheNextWait) {
  TempFolder folder;
  const std::string shot = (folder.Path() / "mid.txt").string();
  // The screen item is carried out at the second read, when a has been written and b has not yet
  // come, so the saved row starts with a and two blanks.
  const auto run = RunProbe(folder, "kkk", "a screen:" + shot + " b c");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(folder.Read("mid.txt").substr(0, 3), "a  ");
}

TEST(Station, TracesEveryStoredKeyWord) {
  TempFolder folder;
  const auto run = RunProbe(folder, "kk", "a Enter", {"--trace-keys", (folder.Path() / "trace.txt").string()});
  EXPECT_EQ(run.status, 0);
  // Each line holds the character code, then the scan code, in hex: 61 and 1E for a, 0D and 1C for
  // Enter.
  EXPECT_EQ(folder.Read("trace.txt"), "61 1E\n0D 1C\n");
}

TEST(Station, HelpAndUsageErrors) {
  std::istringstream in;
  std::ostringstream out, err;
  const station::StationKind kind{"probe", "a station for tests", true};
  // This starter returns 0, so each 125 below comes from the station refusing its options.
  const auto none = [](pc::Computer&, const station::Options&) { return std::uint8_t{0}; };
  EXPECT_EQ(station::RunStation(kind, {"--help"}, none, {}, in, out, err), 0);
  for (const char* option : {"--dir", "--display", "--keys", "--machine", "--bios-date", "--no-driver", "--lang",
                             "--screenshot", "--printer", "--record", "--hold", "--trace-keys", "--version"})
    EXPECT_THAT(out.str(), HasSubstr(option)) << option;
  EXPECT_EQ(station::RunStation(kind, {"--machine", "vax"}, none, {}, in, out, err), 125);
  EXPECT_EQ(station::RunStation(kind, {"--bios-date", "1981"}, none, {}, in, out, err), 125);
  EXPECT_EQ(station::RunStation(kind, {"--screenshot", "x.gif"}, none, {}, in, out, err), 125);
  const std::vector<std::string> nowhere = {"--display", "none", "--record", "no/such/folder/keys.txt"};
  EXPECT_EQ(station::RunStation(kind, nowhere, none, {}, in, out, err), 125);
  // An empty --dir is no default directory, which would be this one were it taken so.
  const TempFolder home;
  const char* saved = std::getenv("VIZORA_HOME");
  // The value is copied because setenv may invalidate the storage getenv points to; later, saved
  // only tells whether the variable was set.
  const std::string before = saved != nullptr ? saved : "";
  setenv("VIZORA_HOME", home.Path().c_str(), 1);
  err.str("");
  EXPECT_EQ(station::RunStation(kind, {"--display", "none", "--dir", ""}, none, {}, in, out, err), 125);
  if (saved != nullptr) setenv("VIZORA_HOME", before.c_str(), 1);
  else unsetenv("VIZORA_HOME");
  EXPECT_EQ(err.str().rfind("--dir: a folder is expected, not ''\n", 0), 0U) << err.str();
}

}  // namespace

namespace {

// A program that draws one lit pixel in the graphics mode and waits for a key.
class GraphicsProbe : public pc::Program {
 public:
  void Main(pc::Machine& machine, std::uint16_t psp) override {
    runtime::Runtime rt(machine, psp);
    rt.GraphicsLibrary().HighResolution();
    // In this mode a byte holds eight pixels, the top bit leftmost, so 0x80 lights the first and
    // leaves the seven beside it dark.
    machine.WriteByte({0xB800, 0}, 0x80);
    rt.Screen().ReadKey();
    rt.Halt(0);
  }
};

TEST(Station, ScreenshotsOfTheGraphicsModeArePicturesOnly) {
  TempFolder folder;
  folder.Write("keys.txt", "");
  const std::string pbm = (folder.Path() / "end.pbm").string(), txt = (folder.Path() / "end.txt").string();
  for (const std::string& shot : {pbm, txt}) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = station::RunStation(
        {"probe", "test", false},
        {"--display", "none", "--dir", folder.Path().string(), "--keys", (folder.Path() / "keys.txt").string(),
         "--screenshot", shot},
        [](pc::Computer& computer, const station::Options&) {
          return computer.Dos().Run(std::make_unique<GraphicsProbe>());
        },
        {}, in, out, err);
    // With an empty script the probe's ReadKey runs out at once. A text screenshot that cannot be
    // made adds a message but leaves the status at 124.
    EXPECT_EQ(status, 124);
    if (shot == txt) {
      EXPECT_FALSE(std::filesystem::exists(txt));
      EXPECT_THAT(err.str(), HasSubstr("graphics mode"));
    }
  }
  const std::string picture = folder.Read("end.pbm");
  const std::string header = "P4\n640 200\n";
  // Eight pixels share a byte, so a row of 640 takes 80 bytes. ASSERT ends the test on a short
  // file before the bytes after the header are indexed.
  ASSERT_EQ(picture.size(), header.size() + 80 * 200);
  EXPECT_EQ(static_cast<unsigned char>(picture[header.size()]), 0x7F);      // the lit pixel is 0
  EXPECT_EQ(static_cast<unsigned char>(picture[header.size() + 1]), 0xFF);  // dark pixels are 1
}

}  // namespace

namespace {

TEST(Station, AppendsThePrintersOutputToItsFile) {
  TempFolder folder;
  folder.Write("printed.txt", "before\n");
  const auto run = RunProbe(folder, "kk", "a LShift+PrtSc", {"--printer", (folder.Path() / "printed.txt").string()});
  // Shift with PrtSc prints the screen but gives the program no key, so the second read runs out
  // of input.
  EXPECT_EQ(run.status, 124);
  const std::string printed = folder.Read("printed.txt");
  EXPECT_EQ(printed.substr(0, 10), "before\n\r\na");
  // The old text has 7 bytes, the opening CR LF 2, and each row 80 characters and CR LF: 7 + 2 +
  // 2050 = 2059.
  EXPECT_EQ(printed.size(), 7 + 2 + 25 * 82U);
}

TEST(Station, WhatNothingElseCaughtEndsTheRunWith126AndAMessage) {
  TempFolder folder;
  folder.Write("notes.txt", "");  // a folder in use, not filled
  std::istringstream in;
  std::ostringstream out, err;
  const station::StationKind kind{"probe", "a station for tests", false};
  const int status = station::RunStation(
      kind, {"--display", "none", "--dir", folder.Path().string(), "--keys", "-"},
      [](pc::Computer&, const station::Options&) -> std::uint8_t { throw std::runtime_error("the host ran dry"); }, {},
      in, out, err);
  EXPECT_EQ(status, 126);
  EXPECT_EQ(err.str(), "probe: unexpected failure: the host ran dry\n");
}

// The folder itself is named as the printer's file, so it cannot be opened for writing. Had the
// keys been played, the status would be 124.
TEST(Station, APrinterFileThatCannotBeWrittenIsAnErrorBeforeTheRun) {
  TempFolder folder;
  const auto run = RunProbe(folder, "kk", "a LShift+PrtSc", {"--printer", folder.Path().string()});
  EXPECT_EQ(run.status, 125);
  EXPECT_EQ(run.err, folder.Path().string() + ": cannot write the printer's output: Is a directory\n");
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "VIZORA.DAT"));
}

}  // namespace
