/*
 * Writes the report to the text screen and a file together, walking the text resource strictly
 * forward. Each PrintSection call uses up one block, so the ten calls must keep the order of the
 * blocks in the file. The highlight state carries over from one section to the next.
 */
#include "vizora/report/report.h"

#include "vizora/text_colours.h"

namespace vizora {

namespace {

constexpr char DoubleQuote = '"';
using text_colour::Normal, text_colour::Attention;

}  // namespace

void Report::ComposeReport(const Profile& profile) {
  resource_.OpenTextResource();
  reportFile_.Create();
  runtime::Console& screen = runtime_.Screen();
  screen.TextMode();
  screen.TextBackground(0);
  screen.TextColor(Normal);
  highlightState_ = 1;
  screen.ClearScreen();

  const auto& l = profile.Levels;
  // Levels -2..2 become sections 1..5: level -1 prints the second section.
  PrintSection(static_cast<std::int16_t>(l[1] + 3));
  // Levels +1 and -2 give section 3; a 0 on either side gives -1, and the block passes unprinted.
  PrintSection(PairSectionTable[l[1]][l[2]]);
  PrintSection(static_cast<std::int16_t>(l[2] + 3));
  PrintSection(static_cast<std::int16_t>(l[3] + 3));
  PrintSection(PairSectionTable[l[2]][l[3]]);
  PrintSection(PairSectionTable[l[1]][l[3]]);
  ReportPause();
  PrintSection(PairSectionTable[l[3]][l[4]]);
  PrintSection(PairSectionTable[l[2]][l[4]]);
  PrintSection(PairSectionTable[l[1]][l[4]]);
  PrintSection(static_cast<std::int16_t>(l[4] + 3));

  resource_.Close();
  reportFile_.Close();
}

void Report::LineEnd() {
  runtime_.Screen().WriteLine();
  reportFile_.WriteLine();
}

// The end of the content ends the section and the block; the blocks after it
// print nothing.
void Report::PrintSection(std::int16_t section) {
  if (section >= 0) {
    for (int found = 0; found < section;) {
      const auto line = resource_.ReadLine(TextResource::LongestLine);
      if (!line) return;
      if (IsSectionHeader(*line)) ++found;
    }
    runtime::Console& screen = runtime_.Screen();
    for (bool first = true;; first = false) {
      const auto line = resource_.ReadLine(TextResource::LongestLine);
      // Only a header or the end of the content stops the text. A line starting with '-' prints
      // like the others, so a block's last section needs a header after it too.
      if (!line || IsSectionHeader(*line)) {
        LineEnd();
        if (!line) return;
        break;
      }
      if (!first) LineEnd();
      for (char c : line->View()) {
        if (c == DoubleQuote) {
          // Flips between 1 and -1; the quote itself reaches neither screen nor file.
          highlightState_ = static_cast<std::int16_t>(-highlightState_);
          screen.TextColor(HighlightColours[highlightState_]);
        } else {
          screen.Write(c);
          reportFile_.Write(c);
        }
      }
    }
  }
  // Drops the rest of the block, so that the next call starts at the following one.
  for (;;) {
    const auto line = resource_.ReadLine(TextResource::LongestLine);
    if (!line || IsBlockEnd(*line)) return;
  }
}

void Report::ReportPause() {
  runtime::Console& screen = runtime_.Screen();
  screen.WriteLine();
  for (int i = 0; i < 50; ++i) screen.Write(' ');
  screen.TextColor(Attention);
  screen.WriteLine(texts_.PausePrompt());
  screen.TextColor(Normal);
  // A 0 announces an extended key; its second code is taken here, or the next ReadKey would get
  // it.
  if (screen.ReadKey() == 0) screen.ReadKey();
}

}  // namespace vizora
