#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "pictures/portrait_set.h"
#include "pictures/text_check.h"

namespace pictures {

// What a check of a data set's file found: the faults, which break the testing
// or stop the program, and the warnings of what the program shows otherwise.
struct Findings {
  std::size_t faults = 0;
  std::size_t warnings = 0;
};

// A line for each record of the portrait file with a fault or a warning (or, with
// every, for each record), and one when records are missing.
Findings ReportRecords(const std::vector<RecordInFile>& records, bool every, std::ostream& out);

// A picture given where the portrait file belongs is said to be one, not listed
// as records of nonsense; a portrait file whose title keeps to the limits is
// never taken for a picture. True when it said so, which is the file's one fault.
bool SaidToBeAPicture(const std::string& file, const std::vector<std::uint8_t>& bytes,
                      const std::vector<RecordInFile>& records, std::ostream& out);

// The whole check of a portrait file, as `vizora-pics check` reports it: a file
// longer than a portrait file can be is one fault, a picture given in its place
// another, else each record's faults and warnings (every record, with every), then
// the summary line.
Findings CheckPortraitFile(const std::string& file, const std::vector<std::uint8_t>& bytes, bool every,
                           std::ostream& out);

// "1 fault that breaks the testing, 2 warnings"
std::string PortraitFileSummary(const Findings& found);

// A line FILE:LINE: message for each warning of a text file, and the line that
// counts them; only what stops the program is a fault.
Findings ReportTextWarnings(const std::string& file, const std::vector<TextWarning>& warnings, std::ostream& out);

}  // namespace pictures
