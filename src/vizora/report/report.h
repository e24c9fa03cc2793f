#pragma once

#include <cstdint>

#include "runtime/indexed_array.h"
#include "runtime/runtime.h"
#include "runtime/text_file.h"
#include "vizora/report/interface_texts.h"
#include "vizora/report/text_resource.h"
#include "vizora/scoring/profile.h"

namespace vizora {

inline constexpr const char* ReportFileName = "VIZORA.TMP";

// The interpretation report: one section of each of the ten blocks of Vizora.txt,
// chosen by the scale levels, on the text screen and in VIZORA.TMP.
class Report {
 public:
  // [first scale's level][second scale's level] -> section 1..4, or -1 for none.
  static constexpr runtime::IndexedArray<runtime::IndexedArray<std::int16_t, -2, 2>, -2, 2> PairSectionTable = {{{
      //   -2  -1   0  +1  +2
      {{{1, 1, -1, 2, 2}}},      // -2
      {{{1, 1, -1, 2, 2}}},      // -1
      {{{-1, -1, -1, -1, -1}}},  //  0
      {{{3, 3, -1, 4, 4}}},      // +1
      {{{3, 3, -1, 4, 4}}},      // +2
  }}};
  // The screen colour by HighlightState: -1 highlight (yellow), +1 normal (brown).
  static constexpr runtime::IndexedArray<std::int16_t, -1, 1> HighlightColours = {{14, 0, 6}};

  Report(runtime::Runtime& runtime, TextResource& resource, const InterfaceTexts& texts)
      : runtime_(runtime), resource_(resource), texts_(texts), reportFile_(runtime, ReportFileName) {}

  void ComposeReport(const Profile& profile);

 private:
  void PrintSection(std::int16_t section);
  void ReportPause();
  void LineEnd();

  runtime::Runtime& runtime_;
  TextResource& resource_;
  const InterfaceTexts& texts_;
  runtime::TextWriter reportFile_;
  std::int16_t highlightState_ = 1;
};

}  // namespace vizora
