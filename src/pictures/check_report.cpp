/*
 * Writes the findings on portrait and text files to a stream and returns their counts, so that the
 * caller can act on the totals without reading the text. For a portrait file the size is judged
 * first, then whether the bytes are really a picture, and only then the single records; text
 * warnings take a path of their own.
 */
#include "pictures/check_report.h"

#include <algorithm>
#include <ostream>

#include "pictures/image_io.h"

namespace pictures {

namespace {

// Portraits are numbered from 1 after the two leading records, so record 2 is portrait 1 and
// record 49 is portrait 48.
std::string RecordName(std::size_t i) {
  return "record " + std::to_string(i) +
         (i == 0   ? " (title)"
          : i == 1 ? " (passed over)"
                   : " (portrait " + std::to_string(i - 1) + ")");
}

std::string Counted(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

Findings ReportRecords(const std::vector<RecordInFile>& records, bool every, std::ostream& out) {
  Findings found;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    // What is left out here has nothing to count, so the totals are the same with or without
    // every.
    if (!every && r.problem.empty() && r.warning.empty()) continue;
    out << RecordName(i) << ": " << r.length << " bytes";
    if (r.picture) out << ", " << r.picture->widthBytes * 8 << " x " << r.picture->rows;
    // A record may have both a problem and a warning; they share its line but are counted apart.
    if (!r.problem.empty()) {
      out << ": " << r.problem << " (a fault)";
      ++found.faults;
    }
    if (!r.warning.empty()) {
      out << ": " << r.warning << " (a warning)";
      ++found.warnings;
    }
    out << "\n";
  }
  // However many records are missing, they add one fault in all.
  if (records.size() < vizora::RecordsInPictureFile) {
    out << "only " << records.size()
        << " of the 50 records the program reads (the title, one passed over, 48 portraits): it shows the last one "
           "again in the place of each missing one (a fault)\n";
    ++found.faults;
  }
  return found;
}

bool SaidToBeAPicture(const std::string& file, const std::vector<std::uint8_t>& bytes,
                      const std::vector<RecordInFile>& records, std::ostream& out) {
  // The test for an empty list must come first, as it guards records[0].
  if (records.empty() || records[0].problem.empty() || !IsPicture(bytes)) return false;
  out << file
      << ": a picture, not a portrait file: vizora-pics build makes one from a title picture and 48 portraits "
         "(a fault)\n";
  return true;
}

std::string PortraitFileSummary(const Findings& found) {
  return Counted(found.faults, "fault that breaks the testing", "faults that break the testing") + ", " +
         Counted(found.warnings, "warning", "warnings");
}

Findings ReportTextWarnings(const std::string& file, const std::vector<TextWarning>& warnings, std::ostream& out) {
  for (const auto& warning : warnings) out << file << ":" << warning.line << ": " << warning.message << "\n";
  const auto faults = static_cast<std::size_t>(
      std::count_if(warnings.begin(), warnings.end(), [](const auto& warning) { return warning.stopsProgram; }));
  out << file << ": ";
  if (warnings.empty()) out << "no warnings\n";
  else if (faults == 0) out << Counted(warnings.size(), "warning", "warnings") << "; none stops the program\n";
  else
    out << Counted(faults, "fault that stops the program", "faults that stop the program") << ", "
        << Counted(warnings.size() - faults, "warning", "warnings") << "\n";
  // The two counts never overlap: of five warnings, two of which stop the program, the result is 2
  // faults and 3 warnings.
  return {faults, warnings.size() - faults};
}

Findings CheckPortraitFile(const std::string& file, const std::vector<std::uint8_t>& bytes, bool every,
                           std::ostream& out) {
  // Too large a file returns before its records are read, and without the summary line.
  if (bytes.size() > MostPortraitFileBytes) {
    out << file << ": larger than the " << MostPortraitFileBytes
        << " bytes such a file can have, not a portrait file (a fault)\n";
    return {1, 0};
  }
  const auto records = ReadRecords(bytes);
  // Once the file is said to be a picture its records are not listed, and the one fault already
  // written is counted here.
  const Findings found =
      SaidToBeAPicture(file, bytes, records, out) ? Findings{1, 0} : ReportRecords(records, every, out);
  out << file << ": " << PortraitFileSummary(found) << "\n";
  return found;
}

}  // namespace pictures
