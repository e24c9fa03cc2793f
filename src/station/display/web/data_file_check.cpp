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
#include "pictures/portrait_set.h"
#include "pictures/text_check.h"

namespace {

pictures::Findings CheckPortraitFile(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                     std::ostream& out) {
  // As the tool, a file longer than a portrait file can be is not read as one.
  if (bytes.size() > pictures::MostPortraitFileBytes) {
    out << name << ": larger than the " << pictures::MostPortraitFileBytes
        << " bytes such a file can have, not a portrait file (a fault)\n";
    return {1, 0};
  }
  const auto records = pictures::ReadRecords(bytes);
  const pictures::Findings found = pictures::SaidToBeAPicture(name, bytes, records, out)
                                       ? pictures::Findings{1, 0}
                                       : pictures::ReportRecords(records, false, out);
  out << name << ": " << pictures::PortraitFileSummary(found) << "\n";
  return found;
}

}  // namespace

// The file's check as JSON text, {"faults": N, "warnings": N, "report": "the tool's lines"}, for the
// data set's file of that name (Vizora.PIC, else the texts), the user's file named as given; valid
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* CheckDataFile(const char* dataSetName, const char* name,
                                                          const std::uint8_t* bytes, int size) {
  static std::string answer;
  const std::vector<std::uint8_t> file(bytes, bytes + size);
  std::ostringstream report;
  const pictures::Findings found = std::string_view(dataSetName) == "Vizora.PIC"
                                       ? CheckPortraitFile(name, file, report)
                                       : pictures::ReportTextWarnings(name, pictures::CheckTexts(file), report);
  answer = nlohmann::json{{"faults", found.faults}, {"warnings", found.warnings}, {"report", report.str()}}.dump();
  return answer.c_str();
}
