#include "server/study_data.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/read_file.h"
#include "pictures/image_io.h"
#include "pictures/named_file.h"
#include "pictures/portrait_set.h"
#include "pictures/text_check.h"
#include "station/shipped_data.h"

namespace server {

namespace {

std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The first fault of a portrait file, "" when it has none.
std::string PortraitFault(const std::string& file) {
  const auto bytes = BytesOf(file);
  const auto records = pictures::ReadRecords(bytes);
  if (!records.empty() && !records[0].problem.empty() && pictures::IsPicture(bytes))
    return "a picture, not a portrait file: vizora-pics build makes one from a title picture and 48 portraits";
  for (std::size_t i = 0; i < records.size(); ++i)
    if (!records[i].problem.empty()) return "record " + std::to_string(i) + ": " + records[i].problem;
  if (records.size() < vizora::RecordsInPictureFile)
    return "only " + std::to_string(records.size()) +
           " of the 50 records the program reads (the title, one passed over, 48 portraits)";
  return "";
}

// What stops the program in a text file, "" when nothing does.
std::string TextFault(const std::string& file) {
  const auto bytes = BytesOf(file);
  const auto warnings = pictures::CheckTexts(bytes);
  const auto fault = std::find_if(warnings.begin(), warnings.end(), [](const auto& w) { return w.stopsProgram; });
  return fault == warnings.end() ? "" : std::to_string(fault->line) + ": " + fault->message;
}

}  // namespace

DataSet ShippedDataSet(std::string_view lang) {
  DataSet data;
  for (const station::ShippedFile& file : station::ShippedFiles()) {
    if (file.set != "all" && file.set != lang) continue;
    std::string bytes(file.bytes.begin(), file.bytes.end());
    if (file.name == "Vizora.PIC") data.pictures = std::move(bytes);
    else if (file.name == "Vizora.txt") data.texts = std::move(bytes);
  }
  return data;
}

std::variant<DataSet, std::string> OwnDataSet(const std::filesystem::path& pictures,
                                              const std::filesystem::path& texts) {
  std::string problem;
  const auto portraitFile = pictures::ReadNamedFile(pictures, pictures::MostPortraitFileBytes, problem);
  if (!portraitFile) return pictures.string() + ": " + problem;
  if (std::string fault = PortraitFault(*portraitFile); !fault.empty()) return pictures.string() + ": " + fault;
  const auto textFile = host::ReadWholeFile(texts, problem);
  if (!textFile) return texts.string() + ": " + problem;
  if (std::string fault = TextFault(*textFile); !fault.empty()) return texts.string() + ":" + fault;
  return DataSet{*portraitFile, *textFile};
}

}  // namespace server
