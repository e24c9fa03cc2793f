/*
 * Checks the run-length coding of picture records, the portraits the generator draws, and the
 * command-line tool that builds, checks and shows files of them. The first tests call the picture
 * library directly, while the tool's tests prepare a temporary folder, run the tool there through
 * a shell, and judge its exit status, its words and the files it leaves. Expected pictures are
 * computed anew with the library's own drawing and dithering, then compared byte for byte with
 * what the records decode to. Record numbers run through all of it: record 0 is the title, record
 * 1 is passed over, and portrait n is record n + 1.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "pictures/face_generator.h"
#include "pictures/image_io.h"
#include "pictures/portrait_set.h"
#include "support/command.h"
#include "support/temp_folder.h"
#include "vizora/portraits/picture_record.h"

using ::testing::HasSubstr;

namespace {

using testing_support::TempFolder;

TEST(RunLengthCoding, RoundTripsEveryKindOfStream) {
  // The streams sit at the coder's edges: nothing at all, a single byte, neighbours that differ, a
  // short run, and 1000 equal bytes, more than one count byte can express, so that the run has to
  // be split.
  std::vector<std::vector<std::uint8_t>> streams = {{}, {7}, {1, 2}, {5, 5, 5}, std::vector<std::uint8_t>(1000, 0xAA)};
  std::vector<std::uint8_t> mixed;
  // Since 31 leaves 1 when divided by 5, the bytes cycle through i % 5 with a 0 forced at every
  // seventh place. Equal neighbours come at most in pairs, as at 14 and 15, so single bytes and
  // very short runs alternate.
  for (int i = 0; i < 3000; ++i) mixed.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? 0 : (i * 31) % 5));
  streams.push_back(mixed);
  for (const auto& stream : streams) {
    // One byte to a row lets a stream of any length form whole rows; the empty stream becomes a
    // picture of no rows.
    const pictures::BitPicture picture{1, static_cast<int>(stream.size()), stream};
    const std::vector<std::uint8_t> record = pictures::EncodeRecord(picture);
    // Decoded by the test program's decoder, as the drawing decodes a record.
    const auto header = vizora::ReadPictureHeader(std::span(record).first<vizora::PictureHeaderSize>());
    EXPECT_EQ(header.rows, stream.size());
    EXPECT_EQ(header.widthBytes, 1);
    EXPECT_EQ(header.recordLength, record.size());
    // The destination takes its size from the original stream, so the decoder is asked for exactly
    // as many bytes as were coded.
    std::vector<std::uint8_t> decoded(stream.size());
    vizora::RunDecoder(record).Decode(decoded);
    EXPECT_EQ(decoded, stream);
  }
}

// Ties the default file to the generator: a change to the drawing or the ordered dithering that
// reaches one and not the other fails here.
TEST(ShippedPortraits, FiftyRecordsInTheirLimitsEachTheGeneratedPicture) {
  const auto file = pictures::DefaultPictureFile();
  const auto records = pictures::ReadRecords(file);
  ASSERT_EQ(records.size(), 50U);
  std::size_t total = 0;
  for (const auto& record : records) {
    // A record with a problem may have no picture to look at, so this line names the offset of a
    // bad one before the pictures are dereferenced below.
    EXPECT_EQ(record.problem, "") << record.offset;
    EXPECT_LE(record.length, vizora::MaxRecordLength);
    total += record.length;
  }
  // The lengths add up to the whole file, so there are no stray bytes between the records or after
  // the last.
  EXPECT_EQ(total, file.size());
  EXPECT_LE(records[0].picture->widthBytes, 80);
  for (int n = 1; n <= 48; ++n) {
    // Portrait 1 is found at index 2 and portrait 48 at index 49, the last of the fifty.
    const auto& picture = *records[static_cast<std::size_t>(n + 1)].picture;
    EXPECT_EQ(picture.widthBytes, 39);
    EXPECT_EQ(picture.rows, 200);
    EXPECT_EQ(picture.bytes, pictures::Dither(pictures::GeneratePortrait(n), pictures::Dithering::Ordered).bytes) << n;
  }
  // Guards against a generator that ignores its number: the comparison above would still hold if
  // every portrait were the same.
  EXPECT_NE(records[2].picture->bytes, records[3].picture->bytes);
}

// The fraction of lit pixels of a dithered portrait in the area.
float LitFraction(const pictures::BitPicture& picture, const pictures::PixelArea& area) {
  // The area's edges are inclusive, and the leftmost pixel of a byte is its highest bit: x = 10 is
  // read from byte 1 of its row with the mask 0x20. The area must lie inside the picture and hold
  // at least one pixel, or the division at the end is zero by zero.
  int lit = 0, all = 0;
  for (int y = area.y1; y <= area.y2; ++y)
    for (int x = area.x1; x <= area.x2; ++x, ++all)
      lit += (picture.bytes[static_cast<std::size_t>(y * picture.widthBytes + x / 8)] &
              (0x80U >> static_cast<unsigned>(x % 8))) != 0;
  return static_cast<float>(lit) / static_cast<float>(all);
}

bool WithinPortrait(const pictures::PixelArea& area) {
  // The second corner belongs to the area, so it must be strictly below the portrait's width and
  // rows. The strict order of the corners also means at least two columns and two rows, which
  // keeps the pixel loops from passing without looking at anything.
  return area.x1 >= 0 && area.y1 >= 0 && area.x1 < area.x2 && area.y1 < area.y2 &&
         area.x2 < pictures::PortraitWidthPixels && area.y2 < pictures::PortraitRows;
}

// Draws each portrait twice, with and without its hair, and demands equal pixels wherever a
// feature lies; a strand crossing an eye would show as a difference between the two.
TEST(ShippedPortraits, HairDrawsNothingOverTheEyesBrowsAndMouth) {
  int withHair = 0;
  for (int n = 1; n <= 48; ++n) {
    const auto drawn = pictures::GeneratePortrait(n);
    const auto bare = pictures::GeneratePortrait(n, pictures::PortraitHair::LeftOut);
    // Counts the portraits that hair changes at all. Without this count the test would also pass
    // if leaving the hair out had no effect, as both drawings would then be equal everywhere.
    withHair += drawn.values != bare.values;
    const auto areas = pictures::AreasOf(n);
    const pictures::PixelArea features[] = {areas.eyes[0], areas.eyes[1], areas.brows[0], areas.brows[1], areas.mouth};
    for (const auto& area : features) {
      // Comes before the pixels are read, because the loops below trust the area's corners as
      // coordinates.
      ASSERT_TRUE(WithinPortrait(area)) << n;
      for (int y = area.y1; y <= area.y2; ++y)
        for (int x = area.x1; x <= area.x2; ++x)
          ASSERT_EQ(drawn.At(x, y), bare.At(x, y)) << "portrait " << n << " at " << x << "," << y;
    }
  }
  EXPECT_GE(withHair, 40);  // nearly every face has hair to leave out
}

// On the one-bit screen a face reads when its skin and what lies around it dither
// to clearly different densities of lit pixels, and its eyes stand dark in the skin.
TEST(ShippedPortraits, FacesStandOutFromTheirSurroundingsWhenDithered) {
  // Both limits are differences between fractions of lit pixels. The surroundings may be lighter
  // or darker than the skin, hence the absolute value below, but the irises must be darker: with
  // skin at 0.7, surroundings pass at up to 0.45 or from 0.95, and an iris at up to 0.4.
  constexpr float FaceAgainstSurroundings = 0.25f;
  constexpr float IrisAgainstSkin = 0.3f;
  for (int n = 1; n <= 48; ++n) {
    const auto picture = pictures::Dither(pictures::GeneratePortrait(n), pictures::Dithering::Ordered);
    const auto areas = pictures::AreasOf(n);
    ASSERT_TRUE(WithinPortrait(areas.cheek)) << n;
    const float skin = LitFraction(picture, areas.cheek);
    for (const auto& around : areas.surroundings) {
      ASSERT_TRUE(WithinPortrait(around)) << n;
      EXPECT_GE(std::fabs(skin - LitFraction(picture, around)), FaceAgainstSurroundings) << "portrait " << n;
    }
    for (const auto& eye : areas.irises)
      EXPECT_GE(skin - LitFraction(picture, eye), IrisAgainstSkin) << "portrait " << n;
  }
}

// Runs the tool inside the folder, so that arguments can name files relative to it and commands
// without a file name find Vizora.PIC or Vizora.txt there. Error output is joined to standard
// output, and the text replaces what out held before.
int Tool(const TempFolder& folder, const std::string& arguments, std::string* out = nullptr) {
  const std::string command = "cd '" + folder.Path().string() + "' && '" VIZORA_PICS "' " + arguments + " 2>&1";
  const testing_support::CommandRun run = testing_support::RunCommand(command);
  if (out != nullptr) *out = run.output;
  return run.status;
}

// A grey PGM picture of the given size, a gradient with a stripe.
void WritePgm(const std::filesystem::path& file, int width, int height, int seed) {
  // The seed shifts the stripes from row to row, so different seeds give different pictures,
  // though row 0 is the same for all. There x = 42 gives 126 and grey 40, and x = 43 gives 129 and
  // grey 200.
  std::ofstream out(file, std::ios::binary);
  out << "P5\n" << width << " " << height << "\n255\n";
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.put(static_cast<char>(((x * 3 + y * seed) % 256 > 128 ? 200 : 40)));
}

// 48 portraits in faces/ and a title, as PGM pictures.
void WritePictures(const TempFolder& folder) {
  std::filesystem::create_directory(folder.Path() / "faces");
  for (int n = 1; n <= 48; ++n) {
    char name[16];
    // The two-digit number makes the order of the names the order of the portraits; unpadded,
    // face10 would sort before face2.
    std::snprintf(name, sizeof name, "face%02d.pgm", n);
    WritePgm(folder.Path() / "faces" / name, 130, 200, n);
  }
  WritePgm(folder.Path() / "title.pgm", 266, 70, 3);
}

TEST(PicsTool, BuildsAFileWhoseRecordsDecodeToTheDitheredPictures) {
  TempFolder folder;
  WritePictures(folder);
  std::string said;
  ASSERT_EQ(Tool(folder, "build --title title.pgm --portraits faces -o Vizora.PIC", &said), 0);
  EXPECT_EQ(said, "wrote Vizora.PIC: 50 records (the title, one passed over, 48 portraits), " +
                      std::to_string(std::filesystem::file_size(folder.Path() / "Vizora.PIC")) + " bytes\n");
  std::string report;
  EXPECT_EQ(Tool(folder, "check Vizora.PIC", &report), 0) << report;

  std::ifstream in(folder.Path() / "Vizora.PIC", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto records = pictures::ReadRecords(file);
  ASSERT_EQ(records.size(), 50U);
  std::string problem;
  const auto face = pictures::LoadGrey(folder.Path() / "faces" / "face07.pgm", problem);
  ASSERT_TRUE(face);
  // The screen's pixels are taller than wide, so the 130 columns are stretched by 2.4 to 312 while
  // the 200 rows stay. Building uses error diffusion, unlike the shipped portraits with their
  // ordered dithering.
  const auto expected = pictures::Dither(pictures::FitToScreen(*face, 312, 200), pictures::Dithering::ErrorDiffusion);
  EXPECT_EQ(records[8].picture->bytes, expected.bytes);
  EXPECT_EQ(records[8].picture->widthBytes, 39);  // 130 by 200 at the screen's shape: 312 pixels
  EXPECT_EQ(Tool(folder, "show Vizora.PIC -o sheet.png", &said), 0);
  EXPECT_THAT(said, HasSubstr("wrote sheet.png: a contact sheet of the 50 records of Vizora.PIC")) << said;
  EXPECT_TRUE(std::filesystem::file_size(folder.Path() / "sheet.png") > 1000);
}

TEST(PicsTool, NamesWhatBreaksTheLimits) {
  TempFolder folder;
  // A record 50 bytes wide where a portrait may be 39, and one larger than the buffer.
  const pictures::BitPicture title{10, 2, std::vector<std::uint8_t>(20, 0)};
  // 50 bytes are 400 pixels. The 200 equal bytes code to just 4 after the 8-byte header, which
  // gives the 12 bytes in the expected report and leaves the width as the one thing wrong.
  const pictures::BitPicture wide{50, 4, std::vector<std::uint8_t>(200, 0)};
  std::vector<std::uint8_t> noisy(80 * 130);  // a title that codes to more than the buffer holds
  // Neighbouring bytes differ by 7 or 8, so there is no run to shorten and the coded picture stays
  // at least as long as its 10400 bytes.
  for (std::size_t i = 0; i < noisy.size(); ++i) noisy[i] = static_cast<std::uint8_t>(i * 7 + i / 3);
  const pictures::BitPicture large{80, 130, noisy};
  std::vector<pictures::BitPicture> portraits(48, pictures::BitPicture{1, 1, {0}});
  portraits[0] = wide;
  // 300 rows are more than the screen's 200, while the width of 39 bytes is what a portrait may
  // have.
  portraits[5] = pictures::BitPicture{39, 300, std::vector<std::uint8_t>(39 * 300, 0x55)};
  auto bytes = pictures::BuildPictureFile(title, portraits);
  std::ofstream(folder.Path() / "Vizora.PIC", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::string report;
  // The status comes from portrait 6: a portrait that is merely too wide counts as a warning and
  // would leave it at 0.
  EXPECT_EQ(Tool(folder, "check", &report), 1);
  EXPECT_THAT(report, HasSubstr("record 2 (portrait 1): 12 bytes, 400 x 4: 400 pixels wide; at most 312 fit"))
      << report;
  EXPECT_THAT(report, HasSubstr("portrait 6"));

  // This picture is tested apart from the file. Its 640 by 130 pixels fit the screen, so the
  // length of its record is what must be refused.
  const auto encoded = pictures::EncodeRecord(large);
  EXPECT_GT(encoded.size(), vizora::MaxRecordLength);
  EXPECT_THAT(pictures::RecordProblem(large, encoded.size(), true), HasSubstr("buffer"));
}

TEST(PicsTool, PassesOverFilesThatAreNoPicturesNamingThem) {
  TempFolder folder;
  WritePictures(folder);
  // The folder now holds 49 files, yet the build must still count 48 portraits: the text file is
  // named in the output and takes no portrait's place.
  folder.Write("faces/readme.txt", "48 faces\n");
  std::string said;
  EXPECT_EQ(Tool(folder, "build --title title.pgm --portraits faces -o Vizora.PIC", &said), 0) << said;
  EXPECT_THAT(said, HasSubstr("faces/readme.txt is not a picture; passed over")) << said;
  EXPECT_THAT(said, HasSubstr("wrote Vizora.PIC: 50 records")) << said;
}

// Output that cannot be written ends with status 1 and a line that says so:
// standard output to a full disk, and each file the tool writes by name past the
// file size limit (which leaves no file behind).
TEST(PicsTool, OutputThatCannotBeWrittenEndsWithStatusOneAndSaysWhy) {
  TempFolder folder;
  WritePictures(folder);
  // Has to succeed first, as the check and show cases below read this file.
  ASSERT_EQ(Tool(folder, "generate Vizora.PIC"), 0);
  const std::string build = "build --title title.pgm --portraits faces -o ";
  const std::string fullDisk = "vizora-pics: cannot write standard output (/dev/full): No space left on device\n";
  // Going past the limit normally raises a signal that ends the process. With the signal ignored,
  // which carries over to the program started by exec, the write fails instead and the tool lives
  // to report it. The limit is a single block, and the captured output is a pipe, which it does
  // not touch.
  const std::string sizeLimit = "trap '' XFSZ; ulimit -f 1; ";
  // An empty limit runs the tool unrestricted, and an empty file skips the look for a leftover.
  struct Case {
    std::string limit, arguments, said, file;
  };
  const Case cases[] = {
      {"", "check Vizora.PIC >/dev/full", fullDisk, ""},
      {"", "check-texts '" DATA_DIR "/en/Vizora.txt' >/dev/full", fullDisk, ""},
      {"", build + "Built.PIC >/dev/full", fullDisk, ""},
      {sizeLimit, build + "Limited.PIC", "vizora-pics: cannot write Limited.PIC\n", "Limited.PIC"},
      {sizeLimit, "generate Other.PIC", "vizora-pics: cannot write Other.PIC\n", "Other.PIC"},
      {sizeLimit, "show Vizora.PIC -o sheet.png", "vizora-pics: cannot write sheet.png\n", "sheet.png"},
  };
  for (const Case& c : cases) {
    // The parentheses confine the limit to this run and keep the redirections apart: a case may
    // send standard output to /dev/full while the error line still reaches the captured text,
    // which must then be that line and nothing else.
    const std::string command =
        "cd '" + folder.Path().string() + "' && (" + c.limit + "exec '" VIZORA_PICS "' " + c.arguments + ") 2>&1";
    const testing_support::CommandRun run = testing_support::RunCommand(command);
    EXPECT_EQ(run.status, 1) << c.arguments;
    EXPECT_EQ(run.output, c.said) << c.arguments;
    if (!c.file.empty()) {
      EXPECT_FALSE(std::filesystem::exists(folder.Path() / c.file)) << c.arguments;
    }
  }
}

// The grey of a 16-bit PGM is its samples over the maximum value, most significant byte first.
TEST(PictureFiles, ReadSixteenBitSamplesAtTheirValue) {
  TempFolder folder;
  struct Case {
    int maximum;
    std::vector<unsigned> samples;
  };
  // Samples take two bytes when the maximum is above 255 and one otherwise. The small values
  // expose a wrong byte order: 256 is stored as 01 00 and would read as 1 if swapped, and the 1 of
  // the 1023 case would read as 256.
  for (const Case& c :
       {Case{65535, {0, 257 * 128, 65535, 256}}, Case{1023, {0, 511, 1023, 1}}, Case{255, {0, 128, 255, 1}}}) {
    std::string pgm = "P5\n# a comment\n4 1\n" + std::to_string(c.maximum) + "\n";
    for (unsigned sample : c.samples) {
      if (c.maximum > 255) pgm += static_cast<char>(sample >> 8U);
      pgm += static_cast<char>(sample & 0xFFU);
    }
    folder.Write("deep.pgm", pgm);
    std::string problem;
    const auto grey = pictures::LoadGrey(folder.Path() / "deep.pgm", problem);
    ASSERT_TRUE(grey) << problem;
    ASSERT_EQ(grey->width, 4);
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(grey->values[i], static_cast<float>(c.samples[i]) / static_cast<float>(c.maximum)) << c.maximum;
  }
  // Four samples of two bytes need 8 bytes where 3 follow the header, so the reader has to report
  // the shortage and give no picture.
  folder.Write("short.pgm", "P5 4 1 65535\n\1\2\3");
  std::string problem;
  EXPECT_FALSE(pictures::LoadGrey(folder.Path() / "short.pgm", problem));
  EXPECT_EQ(problem, "the file ends before its last pixel");
}

// Status 1 for a fault, what the program cannot show as it is; 0 for warnings
// alone, what it shows otherwise (cut); a last line counts both.
TEST(PicsTool, CheckEndsWithOneOnlyForFaults) {
  TempFolder folder;
  const pictures::BitPicture title{10, 2, std::vector<std::uint8_t>(20, 0)};
  std::vector<pictures::BitPicture> portraits(48, pictures::BitPicture{1, 1, {0}});
  portraits[0] = pictures::BitPicture{50, 4, std::vector<std::uint8_t>(200, 0)};
  // Built before portrait 2 is altered, so this file has the wide portrait as its one flaw.
  const auto wide = pictures::BuildPictureFile(title, portraits);
  folder.Write("Wide.PIC", std::string(wide.begin(), wide.end()));
  portraits[1] = pictures::BitPicture{20, 1, std::vector<std::uint8_t>(20, 0)};
  auto empty = pictures::BuildPictureFile(title, portraits);
  // The offset of record 3: the title's record, the 10 bytes of record 1, and the record of
  // portrait 1 come before it.
  const std::size_t third = pictures::EncodeRecord(title).size() + 10 + pictures::EncodeRecord(portraits[0]).size();
  // A record begins with its row count in two bytes, so clearing them after the build leaves the
  // width of 20 bytes, or 160 pixels, untouched. That is the 160 x 0 in the expected report; the
  // wide portrait is still there and adds the warning.
  empty[third] = empty[third + 1] = 0;  // portrait 2 of no rows
  folder.Write("Empty.PIC", std::string(empty.begin(), empty.end()));
  WritePgm(folder.Path() / "title.pgm", 20, 10, 1);
  // This file and the sheet drawn from it are inputs to the cases below, one as a faultless
  // portrait file and the other as a picture given by mistake.
  ASSERT_EQ(Tool(folder, "generate Vizora.PIC"), 0);
  ASSERT_EQ(Tool(folder, "show Vizora.PIC -o sheet.png"), 0);
  struct Case {
    std::string file;
    int status;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"Wide.PIC",
       0,
       {"record 2 (portrait 1): 12 bytes, 400 x 4: 400 pixels wide; at most 312 fit: the program shows its left 312 "
        "(a warning)\n",
        "Wide.PIC: 0 faults that break the testing, 1 warning\n"}},
      {"Empty.PIC",
       1,
       {"record 3 (portrait 2): ", "160 x 0: no rows (a fault)\n",
        "Empty.PIC: 1 fault that breaks the testing, 1 warning\n"}},
      {"sheet.png",
       1,
       {"sheet.png: a picture, not a portrait file: vizora-pics build makes one from a title picture and 48 "
        "portraits (a fault)\nsheet.png: 1 fault that breaks the testing, 0 warnings\n"}},
      {"title.pgm", 1, {"title.pgm: a picture, not a portrait file"}},
      {"Vizora.PIC", 0, {"Vizora.PIC: 0 faults that break the testing, 0 warnings\n"}},
  };
  for (const Case& c : cases) {
    std::string said;
    EXPECT_EQ(Tool(folder, "check " + c.file, &said), c.status) << said;
    for (const std::string& part : c.said) EXPECT_THAT(said, HasSubstr(part)) << c.file;
  }
  std::string said;
  // Showing follows the same division as checking: a warning still lets the sheet be made, while a
  // picture in place of a portrait file ends with 1 and leaves no output.
  EXPECT_EQ(Tool(folder, "show Wide.PIC -o wide.png", &said), 0) << said;
  EXPECT_THAT(said, HasSubstr("(a warning)")) << said;
  EXPECT_EQ(Tool(folder, "show sheet.png -o other.png", &said), 1) << said;
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "other.png"));
}

// Status 1 only for a fault that stops the program, and a last line that counts.
TEST(PicsTool, CheckTextsEndsWithOneOnlyForWhatStopsTheProgram) {
  TempFolder folder;
  struct Case {
    std::string text;
    int status;
    std::string last;
  };
  const Case cases[] = {
      {"=====\r\n", 0, "Vizora.txt: 2 warnings; none stops the program\n"},  // no report, no interface lines
      {"F\r\n- end\r\n", 1, "Vizora.txt: 1 fault that stops the program, 2 warnings\n"},
      {"\xD0\x9B\xD0\xB8\xD1\x86\xD0\xBE\r\n=====\r\n", 0, "Vizora.txt: 1 warning; none stops the program\n"},
  };
  for (const Case& c : cases) {
    // Each case replaces the text that check-texts finds when it is given no file name.
    folder.Write("Vizora.txt", c.text);
    std::string said;
    EXPECT_EQ(Tool(folder, "check-texts", &said), c.status) << said;
    // Compares the end of the output alone, so the wording of the separate warnings above the
    // count can change freely.
    EXPECT_THAT(said, ::testing::EndsWith(c.last)) << said;
  }
  std::string said;
  EXPECT_EQ(Tool(folder, "check-texts '" DATA_DIR "/ru/Vizora.txt'", &said), 0) << said;
  EXPECT_THAT(said, ::testing::EndsWith(": no warnings\n")) << said;
}

TEST(PicsTool, ShowAndCheckReportATruncatedFile) {
  TempFolder folder;
  auto file = pictures::DefaultPictureFile();
  // The cut falls inside the last record, so the fault must be pinned on portrait 48 by both
  // commands.
  file.resize(file.size() - 100);
  folder.Write("Vizora.PIC", std::string(file.begin(), file.end()));
  std::string said;
  EXPECT_EQ(Tool(folder, "show -o sheet.png", &said), 1);
  EXPECT_THAT(said, HasSubstr("record 49 (portrait 48): ")) << said;
  EXPECT_THAT(said, HasSubstr("the file ends inside the record")) << said;
  EXPECT_EQ(Tool(folder, "check", &said), 1);
  EXPECT_THAT(said, HasSubstr("record 49 (portrait 48): ")) << said;
  EXPECT_THAT(said, HasSubstr("the file ends inside the record")) << said;

  // A much deeper cut takes away whole records, and the message then counts those present instead
  // of naming the one that broke off.
  file.resize(3000);
  folder.Write("Vizora.PIC", std::string(file.begin(), file.end()));
  EXPECT_EQ(Tool(folder, "show -o sheet.png", &said), 1);
  EXPECT_THAT(said, HasSubstr("only 1 of the 50 records")) << said;
}

}  // namespace
