// The checks of `vizora-pics check` and `check-texts`, by the picture tool's own
// code, for a file the page's user gives in place of the data set's Vizora.PIC or
// Vizora.txt: the page refuses one with a fault and takes one with warnings alone.

#include <emscripten.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/check_report.h"
#include "pictures/text_check.h"

// The file's check as JSON text, {"faults": N, "warnings": N, "report": "the tool's lines"}, for the
// data set's file of that name (Vizora.PIC, else the texts), the user's file named as given; valid
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* CheckDataFile(const char* dataSetName, const char* name,
                                                          const std::uint8_t* bytes, int size) {
  static std::string answer;
  const std::vector<std::uint8_t> file(bytes, bytes + size);
  std::ostringstream report;
  const pictures::Findings found = std::string_view(dataSetName) == "Vizora.PIC"
                                       ? pictures::CheckPortraitFile(name, file, false, report)
                                       : pictures::ReportTextWarnings(name, pictures::CheckTexts(file), report);
  answer = nlohmann::json{{"faults", found.faults}, {"warnings", found.warnings}, {"report", report.str()}}.dump();
  return answer.c_str();
}
