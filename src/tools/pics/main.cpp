// vizora-pics: builds, shows and checks the portrait file Vizora.PIC, and checks
// the text resource file Vizora.txt that goes with it.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <span>
#include <vector>

#include "host/last_resort.h"
#include "host/read_file.h"
#include "host/standard_output.h"
#include "host/whole_file.h"
#include "pictures/check_report.h"
#include "pictures/contact_sheet.h"
#include "pictures/face_generator.h"
#include "pictures/image_io.h"
#include "pictures/named_file.h"
#include "pictures/portrait_set.h"
#include "pictures/text_check.h"

namespace {

// Status for data that failed: a file that cannot be read or written, a picture that cannot be
// used, or faults found by a check.
constexpr int DataError = 1;
// Status for a command line that does not parse; Main puts it in place of CLI11's own error codes.
constexpr int UsageError = 2;

bool WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  return host::WriteWholeFile(file, std::span<const char>(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The file's bytes as read, or nothing after saying why it could not be.
std::optional<std::vector<std::uint8_t>> BytesOrSay(const std::filesystem::path& file,
                                                    const std::optional<std::string>& text,
                                                    const std::string& problem) {
  if (!text) {
    std::cerr << "vizora-pics: cannot read " << file.string() << ": " << problem << "\n";
    return std::nullopt;
  }
  // Each char is converted modulo 256, so a byte such as 0xFF comes through as 255 even where char
  // is signed.
  return std::vector<std::uint8_t>(text->begin(), text->end());
}

std::optional<std::vector<std::uint8_t>> ReadFileOrSay(const std::filesystem::path& file) {
  std::string problem;
  const auto text = host::ReadWholeFile(file, problem);
  return BytesOrSay(file, text, problem);
}

// A portrait file is read only up to the longest its records can make.
std::optional<std::vector<std::uint8_t>> ReadPortraitFileOrSay(const std::filesystem::path& file) {
  std::string problem;
  const auto text = pictures::ReadNamedFile(file, pictures::MostPortraitFileBytes, problem);
  return BytesOrSay(file, text, problem);
}

int Generate(const std::filesystem::path& output) {
  if (!WriteFile(output, pictures::DefaultPictureFile())) {
    std::cerr << "vizora-pics: cannot write " << output.string() << "\n";
    return DataError;
  }
  return 0;
}

// Brings one image to the bits that go into a portrait file: read in grey, scaled, dithered, then
// measured against the limits. When a step fails, the reason has already been printed with the
// file's name, so the caller has only to return DataError.
std::optional<pictures::BitPicture> Prepare(const std::filesystem::path& image, bool title,
                                            pictures::Dithering dithering) {
  std::string problem;
  const auto grey = pictures::LoadGrey(image, problem);
  if (!grey) {
    std::cerr << "vizora-pics: " << image.string() << ": " << problem << "\n";
    return std::nullopt;
  }
  // Widths are in pixels, 8 to a byte, so a portrait's 312 come to 39 bytes. The title has its own
  // width limit and is kept to 180 rows.
  const int maxWidth = title ? vizora::MaxTitleWidthBytes * 8 : pictures::PortraitWidthPixels;
  // Scaling has to come before dithering: the dots are placed for the final pixels, and resampling
  // them would smear the pattern back into greys.
  const auto picture =
      pictures::Dither(pictures::FitToScreen(*grey, maxWidth, title ? 180 : pictures::PortraitRows), dithering);
  // Coded here just to learn the size, which depends on how well the bytes repeat and cannot be
  // told from width and rows; the uncoded bits are what is returned.
  problem = pictures::RecordProblem(picture, pictures::EncodeRecord(picture).size(), title);
  if (!problem.empty()) {
    std::cerr << "vizora-pics: " << image.string() << ": " << problem << "\n";
    return std::nullopt;
  }
  return picture;
}

// Nothing is written until the title and all 48 portraits have passed Prepare, so the first bad
// picture ends the build with the output file untouched.
int Build(const std::filesystem::path& title, const std::filesystem::path& folder, const std::string& dither,
          const std::filesystem::path& output) {
  const auto method = dither == "ordered" ? pictures::Dithering::Ordered : pictures::Dithering::ErrorDiffusion;
  std::vector<std::filesystem::path> images;
  // With an error code passed in, a folder that cannot be opened gives an end iterator instead of
  // an exception; the loop is then skipped and the check after the sort reports the failure.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    if (pictures::IsPictureFile(entry.path())) images.push_back(entry.path());
    else std::cerr << "vizora-pics: " << entry.path().string() << " is not a picture; passed over\n";
  }
  // A directory is listed in no fixed order, so the sort decides which picture becomes which
  // portrait. Names compare as text: 10.png comes before 2.png, but after 02.png.
  std::sort(images.begin(), images.end());
  if (error || images.size() != vizora::PortraitCount) {
    std::cerr << "vizora-pics: " << folder.string() << " must hold exactly 48 pictures (it holds " << images.size()
              << "); they are taken in the order of their names\n";
    return DataError;
  }
  const auto titlePicture = Prepare(title, true, method);
  if (!titlePicture) return DataError;
  std::vector<pictures::BitPicture> portraits;
  for (const auto& image : images) {
    auto portrait = Prepare(image, false, method);
    if (!portrait) return DataError;
    portraits.push_back(std::move(*portrait));
  }
  const auto file = pictures::BuildPictureFile(*titlePicture, portraits);
  if (!WriteFile(output, file)) {
    std::cerr << "vizora-pics: cannot write " << output.string() << "\n";
    return DataError;
  }
  std::cout << "wrote " << output.string() << ": " << portraits.size() + 2
            << " records (the title, one passed over, 48 portraits), " << file.size() << " bytes\n";
  return 0;
}

int Check(const std::filesystem::path& file) {
  const auto bytes = ReadPortraitFileOrSay(file);
  if (!bytes) return DataError;
  const pictures::Findings found = pictures::CheckPortraitFile(file.string(), *bytes, true, std::cout);
  return found.faults == 0 ? 0 : DataError;
}

// The sheet is written before the faults are reported, so a damaged file still yields a picture of
// what could be read, together with status 1.
int Show(const std::filesystem::path& file, const std::filesystem::path& sheet) {
  const auto bytes = ReadPortraitFileOrSay(file);
  if (!bytes) return DataError;
  const auto records = pictures::ReadRecords(*bytes);
  // Stops a picture file given by mistake before a sheet is drawn from it.
  if (pictures::SaidToBeAPicture(file.string(), *bytes, records, std::cerr)) return DataError;
  const pictures::Sheet contact = pictures::ContactSheet(records);
  if (!pictures::WritePng(sheet, contact.width, contact.height, contact.grey)) {
    std::cerr << "vizora-pics: cannot write " << sheet.string() << "\n";
    return DataError;
  }
  std::cout << "wrote " << sheet.string() << ": a contact sheet of the " << records.size() << " records of "
            << file.string() << ", " << contact.width << " x " << contact.height << "\n";
  const pictures::Findings found = pictures::ReportRecords(records, false, std::cerr);
  if (found.faults == 0) return 0;
  std::cerr << "vizora-pics: " << file.string() << " breaks the format (" << pictures::PortraitFileSummary(found)
            << "); the sheet shows what could be read\n";
  return DataError;
}

// Status 1 only for what stops the program; it reads a file of warnings alone.
int CheckTexts(const std::filesystem::path& file) {
  const auto bytes = ReadFileOrSay(file);
  if (!bytes) return DataError;
  const pictures::Findings found = pictures::ReportTextWarnings(file.string(), pictures::CheckTexts(*bytes), std::cout);
  return found.faults == 0 ? 0 : DataError;
}

int Main(int argc, char** argv) {
  CLI::App app{"The data set: build the portrait file Vizora.PIC from pictures, show it, check it; check a Vizora.txt.",
               "vizora-pics"};
  app.require_subcommand(1);
  // Shared by the subcommands: output serves generate and build, file serves show and check. The
  // values set here are the defaults, since CLI11 leaves a variable alone when its option is
  // absent.
  std::filesystem::path title, folder, output = "Vizora.PIC", file = "Vizora.PIC", sheet = "Vizora.png";
  std::string dither = "error";

  auto* generate = app.add_subcommand("generate", "make the shipped sample set");
  generate->add_option("OUTPUT", output, "the portrait file to write (default: Vizora.PIC)");
  auto* build = app.add_subcommand("build", "make a portrait file from a title picture and 48 portraits");
  // The checks for an existing file or folder run during parsing, so a missing title picture ends
  // with status 2, not 1.
  build->add_option("--title", title, "the title picture")->required()->check(CLI::ExistingFile);
  build->add_option("--portraits", folder, "a folder of exactly 48 pictures, taken in name order")
      ->required()
      ->check(CLI::ExistingDirectory);
  build->add_option("--dither", dither, "error (error diffusion, the default) or ordered")
      ->check(CLI::IsMember({"error", "ordered"}));
  build->add_option("-o,--output", output, "the portrait file to write (default: Vizora.PIC)");
  auto* show =
      app.add_subcommand("show", "a PNG contact sheet: every record over its own area at the screen's shape, numbered");
  show->add_option("FILE", file, "the portrait file (default: Vizora.PIC)");
  show->add_option("-o,--output", sheet, "the PNG to write (default: Vizora.png)");
  auto* check = app.add_subcommand("check", "every record with its size, and what breaks the limits");
  check->add_option("FILE", file, "the portrait file (default: Vizora.PIC)");
  std::filesystem::path texts = "Vizora.txt";
  auto* checkTexts =
      app.add_subcommand("check-texts", "warnings, by line, for what the program would meet in a text file");
  checkTexts->add_option("FILE", texts, "the text resource file (default: Vizora.txt)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Prints the help or the error message and returns CLI11's code. A request for help also
    // arrives as a ParseError, with code 0, and stays 0; a failure's code, whatever its number,
    // becomes 2.
    const int status = app.exit(e);
    return status == 0 ? 0 : UsageError;
  }
  if (generate->parsed()) return Generate(output);
  if (build->parsed()) return Build(title, folder, dither, output);
  if (show->parsed()) return Show(file, sheet);
  if (checkTexts->parsed()) return CheckTexts(texts);
  // Reached only for check: exactly one subcommand is required, and the other four have returned
  // by now.
  return Check(file);
}

}  // namespace

int main(int argc, char** argv) {
  host::StandardOutput output;
  const int status = host::WithLastResort("vizora-pics", DataError, std::cerr, [&] { return Main(argc, argv); });
  // Closed last, after the command has written its output; the exit status is what Close returns,
  // not directly what Main returned.
  return output.Close("vizora-pics", status, DataError, std::cerr);
}
