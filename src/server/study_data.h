#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "server/store.h"

namespace server {

// The shipped data set of the language (en or ru).
DataSet ShippedDataSet(std::string_view lang);

// One's own portrait file and texts, checked as vizora-pics check and check-texts
// check them: a portrait file with a fault, or texts without their separator line,
// are refused with the check's report, which names them as given.
std::variant<DataSet, std::string> CheckedDataSet(const std::string& picturesName, std::string pictures,
                                                  const std::string& textsName, std::string texts);

// One's own Vizora.PIC and Vizora.txt, read and checked as vizora-pics check and
// check-texts check them: a portrait file with a fault, or texts without their
// separator line, are refused, with the file and the reason.
std::variant<DataSet, std::string> OwnDataSet(const std::filesystem::path& pictures,
                                              const std::filesystem::path& texts);

}  // namespace server
