#pragma once

#include <memory>
#include <string>

#include "pc/computer.h"
#include "pc/machine_events.h"
#include "station/script/key_script.h"
#include "station/script/script_feed.h"
#include "support/temp_folder.h"
#include "support/vizora_files.h"
#include "vizora/control/vizora_program.h"

namespace testing_support {

inline std::string Repeat(const std::string& item, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += item + " ";
  return script;
}

// The keys of a whole new testing: the title, 48 ratings with Enter, the pause,
// the answer to the repeat question.
inline std::string NewTesting(const std::string& answer = "n") {
  return "Enter " + Repeat("Enter", 48) + " Space " + answer;
}

// What the test program stores and reports with the fixture's texts for a testing
// of 48 ratings with Enter (the middle box, 3).
inline const std::string AllThrees(48, '\3');
inline const std::string ReportOfAllThrees = "B1S1\r\nB2S1\r\nB3S1\r\nB4S3\r\nB8S1\r\nB9S1\r\nB10S1\r\n";

// A PC whose current directory holds the test data, running the test program
// with a key script; the machine stays open for inspection afterwards.
class VizoraPc {
 public:
  static constexpr int Exhausted = 124;

  VizoraPc() : computer_({}, folder_.Path()) {
    folder_.Write("Vizora.PIC", PictureFileOf());
    folder_.Write("Vizora.txt", TextFile());
  }

  int Run(const std::string& script) {
    feed_ = std::make_unique<station::ScriptFeed>(station::ParseKeyScript(script), [](const std::string&) {});
    computer_.SetHost(*feed_);
    try {
      return computer_.Dos().Run(std::make_unique<vizora::VizoraProgram>());
    } catch (const pc::InputExhausted&) {
      return Exhausted;
    }
  }

  const TempFolder& Folder() const { return folder_; }
  pc::Machine& Machine() { return computer_.Machine(); }

  std::string Row(int row) const {
    std::string text;
    for (int column = 1; column <= 80; ++column) text += static_cast<char>(Cell(column, row));
    return text;
  }
  // The first row (1-based) that holds the text, or 0.
  int RowWith(const std::string& text) const {
    for (int row = 1; row <= 25; ++row)
      if (Row(row).find(text) != std::string::npos) return row;
    return 0;
  }
  std::uint8_t Cell(int column, int row) const {
    return computer_.Machine().AddressSpace().Byte(
        {0xB800, static_cast<std::uint16_t>(((row - 1) * 80 + column - 1) * 2)});
  }
  std::uint8_t Attribute(int column, int row) const {
    return computer_.Machine().AddressSpace().Byte(
        {0xB800, static_cast<std::uint16_t>(((row - 1) * 80 + column - 1) * 2 + 1)});
  }
  bool GraphicsMode() const { return computer_.Machine().AddressSpace().Byte({0x40, 0x49}) == 6; }
  bool Lit(int x, int y) const {
    return (computer_.Machine().AddressSpace().Byte(
                {0xB800, static_cast<std::uint16_t>((y / 2) * 80 + (y % 2) * 0x2000 + x / 8)}) &
            (0x80U >> static_cast<unsigned>(x % 8))) != 0;
  }

 private:
  TempFolder folder_;
  pc::Computer computer_;
  std::unique_ptr<station::ScriptFeed> feed_;
};

}  // namespace testing_support
