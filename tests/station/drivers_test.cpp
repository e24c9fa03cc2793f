#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/station_id.h"
#include "station/programs.h"
#include "station/shipped_data.h"
#include "station/station.h"
#include "support/command.h"
#include "support/temp_folder.h"
#include "support/vizora_files.h"

using ::testing::HasSubstr;

namespace {

using testing_support::TempFolder;

// The station on the folder, or on the station directory given (relative to the folder).
testing_support::ProgramRun RunStation(const station::StationKind& kind, const station::ProgramStarter& start,
                                       const TempFolder& folder, const std::string& script,
                                       std::vector<std::string> extra = {}, const std::string& directory = ".") {
  folder.Write("keys.txt", script);
  std::vector<std::string> args = {"--display", "none",
                                   "--dir",     (folder.Path() / directory).string(),
                                   "--keys",    (folder.Path() / "keys.txt").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::istringstream in;
  std::ostringstream out, err;
  const int status = station::RunStation(kind, args, start, {}, in, out, err);
  return {status, out.str(), err.str()};
}

TEST(CyrkbdStation, PrintsTheBannerOnStandardOutput) {
  TempFolder folder;
  const auto run = RunStation(station::CyrkbdKind, station::StartCyrkbd, folder, "");
  EXPECT_EQ(run.status, 124);
  EXPECT_EQ(run.out,
            "\nCyrillic keyboard driver (PC-XT turbo only). v.3.4\n"
            "toggle keys :  keyboard mode   = Alt-F10\n"
            "               processor clock = Alt-Shift-<-> / Alt-Shift-<+>\n");
}

TEST(CyrkbdStation, TracesCyrillicKeyWordsAfterAltF10AndEndsOnCtrlBreak) {
  TempFolder folder;
  const std::string trace = (folder.Path() / "trace.txt").string();
  const auto run = RunStation(station::CyrkbdKind, station::StartCyrkbd, folder, "a Alt+F10 a LShift+a Ctrl+ScrollLock",
                              {"--trace-keys", trace, "--machine", "at"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(folder.Read("trace.txt"), "61 1E\nE4 1E\n94 1E\n00 00\n");
}

// Keys typed ahead arrive in one burst; on the AT the driver lets the next key's
// interrupt in before its run ends, so the runs nest. The buffer takes 15 words,
// the 16th and 17th key are lost, and z comes after the viewer has read them.
TEST(CyrkbdStation, TracesEveryStoredKeyWordHoweverTheKeyboardRunsNest) {
  const std::string stored =
      "61 1E\n62 30\n63 2E\n64 20\n65 12\n66 21\n67 22\n68 23\n69 17\n6A 24\n6B 25\n"
      "6C 26\n6D 32\n6E 31\n6F 18\n7A 2C\n";
  for (const char* machine : {"at", "xt"}) {
    TempFolder folder;
    const std::string trace = (folder.Path() / "trace.txt").string();
    const auto run = RunStation(station::CyrkbdKind, station::StartCyrkbd, folder, "[ \"abcdefghijklmnopq\" ] z",
                                {"--trace-keys", trace, "--machine", machine});
    EXPECT_EQ(run.status, 124) << machine;
    EXPECT_EQ(folder.Read("trace.txt"), stored) << machine;
  }
}

// The pixels of the text cell (column, row), 1-based, from a .pbm screenshot: one byte a pixel row.
std::vector<std::uint8_t> Cell(const std::string& pbm, int column, int row) {
  const std::string header = "P4\n640 200\n";
  EXPECT_EQ(pbm.substr(0, header.size()), header);
  std::vector<std::uint8_t> cell;
  for (int line = 0; line < 8; ++line)
    cell.push_back(static_cast<std::uint8_t>(
        pbm[header.size() + static_cast<std::size_t>(((row - 1) * 8 + line) * 80 + column - 1)]));
  return cell;
}

TEST(VizoraStation, DrawsCyrillicCaptionsWithTheDriversGlyphs) {
  for (bool driver : {true, false}) {
    TempFolder folder;
    folder.Write("Vizora.PIC", testing_support::PictureFileOf());
    std::string text = testing_support::TextFile();
    text.replace(text.find("very\r\nunlike"), 4, "\x8E\xE7\xA5\xAD\xEC");  // "Очень" as box 1's upper caption
    folder.Write("Vizora.txt", text);
    std::vector<std::string> extra = {"--screenshot", (folder.Path() / "panel.pbm").string()};
    if (!driver) extra.push_back("--no-driver");
    EXPECT_EQ(RunStation(station::VizoraKind, station::StartVizora, folder, "Enter", extra).status, 124);
    // Box 1: captions of 5 and 6 characters, centre column 7, so they start at column 4 on row 23.
    const auto cell = Cell(folder.Read("panel.pbm"), 4, 23);
    const bool blank = std::all_of(cell.begin(), cell.end(), [](std::uint8_t b) { return b == 0x00; });
    EXPECT_EQ(blank, !driver) << (driver ? "with" : "without") << " the driver";
  }
}

}  // namespace

namespace {

TEST(VizoraStation, AFreshStationDirectoryGetsTheShippedSetOfItsLanguage) {
  for (const std::string language : {"en", "ru"}) {
    TempFolder folder;
    std::string script = "Enter ";
    for (int i = 0; i < 48; ++i) script += "Enter ";
    script += "Space screen:" + (folder.Path() / "report.txt").string() + " n";
    const auto run =
        RunStation(station::VizoraKind, station::StartVizora, folder, script, {"--lang", language}, "new/station");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "vizora: made the station directory " + (folder.Path() / "new/station").string() + " with the " +
                           language + " data set\n");
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "new/station/Vizora.PIC"));
    EXPECT_EQ(std::filesystem::file_size(folder.Path() / "new/station/VIZORA.DAT"), 48U);

    const std::string other = language == "en" ? "ru" : "en";
    const auto again =
        RunStation(station::VizoraKind, station::StartVizora, folder, "", {"--lang", other}, "new/station");
    EXPECT_EQ(again.err, "vizora: " + (folder.Path() / "new/station").string() + " holds the " + language +
                             " texts; --lang " + other + " fills new station directories only\n");
    const auto same =
        RunStation(station::VizoraKind, station::StartVizora, folder, "", {"--lang", language}, "new/station");
    EXPECT_EQ(same.err, "");
    const std::string report = folder.Read("report.txt");
    EXPECT_THAT(report, HasSubstr(language == "en" ? "Scale F4, level -2" : "Шкала F4, уровень -2")) << report;
    EXPECT_THAT(report, HasSubstr("Testing No. 1"));
  }
  TempFolder kept;
  kept.Write("VIZORA.PIC", "mine");
  station::FillStationDirectory(kept.Path(), "en");
  EXPECT_EQ(kept.Read("VIZORA.PIC"), "mine");  // never overwritten, whatever the case of its name
  EXPECT_FALSE(std::filesystem::exists(kept.Path() / "Vizora.PIC") && kept.Read("Vizora.PIC") != "mine");
}

// A folder that is there is the user's: the station adds nothing but its id,
// and the program's own end for a missing file shows.
TEST(VizoraStation, AnExistingFolderIsUsedAsItIs) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "mine");
  folder.Write("mine/notes.txt", "my notes");
  const auto run = RunStation(station::VizoraKind, station::StartVizora, folder, "Enter", {}, "mine");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "Run-time error 2: cannot open Vizora.txt\n");  // no line of the station's own
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "mine"), {}), 2);
  EXPECT_TRUE(host::IsStationId(folder.Read("mine/vizora-station-id").substr(0, 36)));

  folder.Write("file", "");
  EXPECT_EQ(RunStation(station::VizoraKind, station::StartVizora, folder, "", {}, "file").status, 125);
}

}  // namespace

namespace {

TEST(VizoraStation, CtrlAltDelBootsThePcAgainAndTheScriptGoesOn) {
  TempFolder folder;
  station::FillStationDirectory(folder.Path(), "en");
  std::string script = "Ctrl+Alt+Del Enter ";
  for (int i = 0; i < 48; ++i) script += "Enter ";
  script += "Space n";
  const auto run = RunStation(station::VizoraKind, station::StartVizora, folder, script);
  EXPECT_EQ(run.status, 0);
  std::size_t banners = 0;
  for (std::size_t at = run.out.find("Cyrillic keyboard driver"); at != std::string::npos;
       at = run.out.find("Cyrillic keyboard driver", at + 1))
    ++banners;
  EXPECT_EQ(banners, 2U);  // installed at power on and again after the reset
  EXPECT_EQ(folder.Read("VIZORA.DAT"), std::string(48, '\3'));
}

}  // namespace
