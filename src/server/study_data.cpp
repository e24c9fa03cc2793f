/*
 * Produces a study's pictures and texts, either from the shipped files for a language or from two
 * given paths. Files from paths are read and then checked, and the caller gets the data set or a
 * text saying why it was refused. The first problem ends the work, with pictures handled before
 * texts; shipped files skip these checks.
 */
#include "server/study_data.h"

#include <cstdint>
#include <optional>
#include <sstream>
#include <vector>

#include "host/read_file.h"
#include "pictures/check_report.h"
#include "pictures/named_file.h"
#include "pictures/portrait_set.h"
#include "pictures/text_check.h"
#include "station/shipped_data.h"

namespace server {

namespace {

std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The check's report when it finds a fault, as the picture tool gives it; "" when none.
std::string FaultReport(const std::ostringstream& report, const pictures::Findings& found) {
  // The fault count decides, not the text: a report written without counted faults is dropped, and
  // callers take "" as a pass.
  if (found.faults == 0) return "";
  std::string text = report.str();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

DataSet ShippedDataSet(std::string_view lang) {
  DataSet data;
  for (const station::ShippedFile& file : station::ShippedFiles()) {
    // With lang "ru", files of set "all" or "ru" go on and those of "en" are skipped.
    if (file.set != "all" && file.set != lang) continue;
    std::string bytes(file.bytes.begin(), file.bytes.end());
    if (file.name == "Vizora.PIC") data.pictures = std::move(bytes);
    else if (file.name == "Vizora.txt") data.texts = std::move(bytes);
  }
  return data;
}

std::variant<DataSet, std::string> CheckedDataSet(const std::string& picturesName, std::string pictures,
                                                  const std::string& textsName, std::string texts) {
  std::ostringstream portraitReport;
  // BytesOf makes a copy, so the string stays whole for the move into the DataSet at the end.
  const auto portraitFindings = pictures::CheckPortraitFile(picturesName, BytesOf(pictures), false, portraitReport);
  if (std::string fault = FaultReport(portraitReport, portraitFindings); !fault.empty()) return fault;
  std::ostringstream textReport;
  const auto textFindings = pictures::ReportTextWarnings(textsName, pictures::CheckTexts(BytesOf(texts)), textReport);
  if (std::string fault = FaultReport(textReport, textFindings); !fault.empty()) return fault;
  return DataSet{std::move(pictures), std::move(texts)};
}

std::variant<DataSet, std::string> OwnDataSet(const std::filesystem::path& pictures,
                                              const std::filesystem::path& texts) {
  std::string problem;
  // Only the pictures are read with a size limit passed in; either read leaves its reason in
  // problem.
  auto portraitFile = pictures::ReadNamedFile(pictures, pictures::MostPortraitFileBytes, problem);
  if (!portraitFile) return pictures.string() + ": " + problem;
  auto textFile = host::ReadWholeFile(texts, problem);
  if (!textFile) return texts.string() + ": " + problem;
  return CheckedDataSet(pictures.string(), std::move(*portraitFile), texts.string(), std::move(*textFile));
}

}  // namespace server
