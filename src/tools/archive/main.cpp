// vizora-archive: the result archive VIZORA.DAT at the user's fingertips, scored
// exactly as the test program scores it.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/archive/archive_file.h"
#include "tools/archive/export.h"
#include "vizora/scoring/profile.h"
#include "vizora/scoring/score_table.h"

namespace {

constexpr int DataError = 1;
constexpr int UsageError = 2;

void PrintTable(const vizora::AnswerRecord& record) {
  vizora::Profile profile;
  vizora::ComputeProfile(record, profile);
  for (const auto& line : vizora::ScoreTableLines(profile)) std::cout << line.View() << "\n";
}

std::optional<tools::ArchiveReader> Open(const std::string& file) {
  auto archive = tools::ArchiveReader::Open(file);
  if (!archive) {
    std::cerr << "vizora-archive: " << file << ": cannot read the archive\n";
    return std::nullopt;
  }
  if (archive->StrayBytes() != 0)
    std::cerr << "vizora-archive: " << file << ": " << archive->StrayBytes()
              << " bytes of an incomplete last record are ignored\n";
  return archive;
}

int List(const std::string& file) {
  auto archive = Open(file);
  if (!archive) return DataError;
  vizora::AnswerRecord record;
  for (std::uint64_t testing = 1; archive->Next(record); ++testing) {
    std::cout << testing << "\t" << tools::RatingsText(record).View();
    if (!tools::IsWellFormed(record)) std::cout << "\tdamaged: a rating outside 1..5";
    std::cout << "\n";
  }
  return 0;
}

int Show(long long testing, const std::string& file) {
  auto archive = Open(file);
  if (!archive) return DataError;
  const auto count = static_cast<long long>(archive->Testings());
  if (testing < 1 || testing > count) {
    std::cerr << "vizora-archive: " << file << " holds testings 1 to " << count << "; there is no testing "
              << testing << "\n";
    return DataError;
  }
  vizora::AnswerRecord record;
  archive->Seek(static_cast<std::uint64_t>(testing), record);
  if (!tools::IsWellFormed(record)) {
    std::cerr << "vizora-archive: " << file << ": testing " << testing
              << " is damaged (a rating outside 1..5) and is not scored: " << tools::RatingsText(record).View() << "\n";
    return DataError;
  }
  PrintTable(record);
  return 0;
}

int Score(const std::vector<std::string>& parts) {
  std::string digits;
  for (const auto& part : parts) digits += part;
  const auto record = tools::RecordFromDigits(digits);
  if (!record) {
    std::cerr << "vizora-archive: a record is 48 digits 1 to 5 (blanks allowed)\n";
    return UsageError;
  }
  PrintTable(*record);
  return 0;
}

int Export(const std::string& file, const std::string& format) {
  auto archive = Open(file);
  if (!archive) return DataError;
  if (format == "json") tools::ExportJson(*archive, std::cout);
  else tools::ExportCsv(*archive, std::cout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The result archive of the portrait test: list, show, score and export testings.", "vizora-archive"};
  app.require_subcommand(1);
  std::string file = "VIZORA.DAT", format = "csv";
  long long testing = 0;
  std::vector<std::string> digits;

  auto* list = app.add_subcommand("list", "every testing's number and its 48 ratings");
  list->add_option("FILE", file, "the archive (default: VIZORA.DAT in the current folder)");
  auto* show = app.add_subcommand("show", "the score table of testing N, as the program shows it");
  show->add_option("N", testing, "the testing number")->required();
  show->add_option("FILE", file, "the archive (default: VIZORA.DAT in the current folder)");
  auto* score = app.add_subcommand("score", "the score table of a record given as 48 digits");
  score->add_option("DIGITS", digits, "the ratings of portraits 1 to 48, blanks allowed")->required();
  auto* exporting = app.add_subcommand("export", "one row per testing with every score");
  exporting->add_option("FILE", file, "the archive (default: VIZORA.DAT in the current folder)");
  exporting->add_option("--format", format, "csv or json (default: csv)")->check(CLI::IsMember({"csv", "json"}));

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : UsageError;
  }
  std::ios::sync_with_stdio(false);
  try {
    if (list->parsed()) return List(file);
    if (show->parsed()) return Show(testing, file);
    if (score->parsed()) return Score(digits);
    return Export(file, format);
  } catch (const std::exception& e) {
    std::cerr << "vizora-archive: " << file << ": " << e.what() << "\n";
    return DataError;
  }
}
