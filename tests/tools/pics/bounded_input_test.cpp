// vizora-pics on inputs whose headers ask for more than the format can show: each
// is refused from its header, before anything of that size is taken, with status 1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pictures/image_io.h"
#include "pictures/jpeg_tables.h"
#include "pictures/png_chunks.h"
#include "pictures/portrait_set.h"
#include "support/command.h"
#include "support/temp_folder.h"

using ::testing::HasSubstr;

namespace {

using testing_support::TempFolder;

// The tool's status, or 124 when it has not ended after a time far beyond what a
// refusal from a header takes (that it is quick shows in the run, not as a timing).
int Tool(const TempFolder& folder, const std::string& arguments, std::string& out) {
  const std::string command =
      "cd '" + folder.Path().string() + "' && timeout 60 '" VIZORA_PICS "' " + arguments + " 2>&1";
  const testing_support::CommandRun run = testing_support::RunCommand(command);
  out += run.output;
  return run.status;
}

// A record header, low byte first: Rows, WidthBytes, the unused word, RecordLength.
std::string Header(unsigned rows, unsigned widthBytes, unsigned length) {
  std::string bytes;
  for (const unsigned word : {rows, widthBytes, 0U, length}) {
    bytes += static_cast<char>(word & 0xFF);
    bytes += static_cast<char>(word >> 8);
  }
  return bytes;
}

TEST(PicsToolBounds, RefusesRecordsBeyondTheScreenFromTheirHeaders) {
  struct Case {
    const char* name;
    std::string file;
    const char* problem;
  };
  const Case cases[] = {
      {"header-only 65535 x 65535", Header(65535, 65535, 18) + std::string(10, '\x7F'),
       "65535 rows of 65535 bytes; the screen shows at most 200 rows of 80 bytes"},
      {"201 rows", Header(201, 10, 10) + std::string(2, '\x01'), "201 rows of 10 bytes"},
      {"81 bytes wide", Header(2, 81, 10) + std::string(2, '\x01'), "2 rows of 81 bytes"},
      {"a huge portrait after a fine title",
       Header(1, 1, 10) + std::string("\x01\x00", 2) + Header(1, 1, 10) + std::string("\x01\x00", 2) +
           Header(40000, 39, 8),
       "record 2 (portrait 1): 8 bytes: 40000 rows of 39 bytes"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"check", "show -o sheet.png"}) {
      TempFolder folder;
      folder.Write("Vizora.PIC", c.file);
      std::string out;
      EXPECT_EQ(Tool(folder, std::string(command) + " Vizora.PIC", out), 1) << c.name << ", " << command << ": " << out;
      if (std::string(command) == "check") {
        EXPECT_THAT(out, HasSubstr(c.problem)) << c.name << ": " << out;
      }
    }
  }
}

// The start of a PNG: its signature and the header chunk, which states the size;
// no pixel data follows.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  std::string bytes = "\x89PNG\r\n\x1A\n";
  const auto word = [&bytes](std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  };
  word(13);
  bytes += "IHDR";
  word(width);
  word(height);
  bytes += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
  word(0);                                          // the check sum, which the reader does not need for the size
  return bytes;
}

std::string Pgm(int width, int height) {
  return "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" +
         std::string(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), '\x80');
}

TEST(PicsToolBounds, RefusesPicturesTooLargeOrOfNoPixelsFromTheirHeaders) {
  struct Case {
    const char* name;
    std::string title;
    const char* problem;
  };
  const Case cases[] = {
      {"a PNG of 20000 x 20000", PngHeader(20000, 20000), "20000 x 20000 pixels; at most 8192 x 8192 are taken"},
      {"a PNG of 8193 x 1", PngHeader(8193, 1), "8193 x 1 pixels; at most 8192 x 8192"},
      {"a PGM of 20000 x 20000, header only", "P5\n20000 20000\n255\n", "20000 x 20000 pixels; at most"},
      {"a PGM of 0 x 0", "P5\n0 0\n255\n", "0 x 0 pixels: no picture"},
      {"a PGM of 5 x 0", "P5\n5 0\n255\n", "5 x 0 pixels: no picture"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "faces");
    for (int n = 10; n < 58; ++n) folder.Write("faces/face" + std::to_string(n) + ".pgm", Pgm(13, 20));
    folder.Write("title.img", c.title);
    std::string out;
    EXPECT_EQ(Tool(folder, "build --title title.img --portraits faces -o Vizora.PIC", out), 1) << c.name << ": " << out;
    EXPECT_THAT(out, HasSubstr(c.problem)) << c.name << ": " << out;
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Vizora.PIC")) << c.name;
  }
}

// A JPEG's Huffman table of more codes than a table holds is refused before the
// system's decoder, which would write past its table, sees it.
TEST(PicsToolBounds, RefusesAJpegHuffmanTableOfMoreThan256Codes) {
  const auto jpeg = [](int codes) {
    std::vector<std::uint8_t> bytes = {0xFF, 0xD8, 0xFF, 0xC4, 0x01, 0x13, 0x00};  // SOI, DHT of 275 bytes, table 0
    for (int length = 1; length <= 16; ++length)
      bytes.push_back(length == 16 ? static_cast<std::uint8_t>(codes - 255) : 17);
    bytes.resize(bytes.size() + static_cast<std::size_t>(codes), 0x01);
    return bytes;
  };
  EXPECT_TRUE(pictures::JpegHuffmanTablesFit(jpeg(256)));
  EXPECT_FALSE(pictures::JpegHuffmanTablesFit(jpeg(257)));
  std::vector<std::uint8_t> filled = jpeg(257);
  filled.insert(filled.begin(), 0xFF);  // a fill byte before the start of image, which the reader passes over
  EXPECT_FALSE(pictures::JpegHuffmanTablesFit(filled));
  EXPECT_TRUE(pictures::IsPicture(jpeg(257))) << "a damaged picture, to be named as such when it is read";
  std::string problem;
  EXPECT_FALSE(pictures::DecodeGrey(jpeg(257), problem));
  EXPECT_EQ(problem, "a JPEG Huffman table of more codes than a table holds: a damaged file");
}

// A PNG chunk: its data's length, its type, the data and the check sum of type
// and data (CRC-32).
std::string PngChunk(const std::string& type, const std::string& data) {
  std::string chunk;
  for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((data.size() >> shift) & 0xFF);
  chunk += type + data;
  std::uint32_t crc = 0xFFFFFFFFU;
  for (const char c : type + data) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  crc ^= 0xFFFFFFFFU;
  for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((crc >> shift) & 0xFF);
  return chunk;
}

// The bytes of a JPEG's Huffman table of 272 codes may stand in any other file by
// chance, here in a PNG's comment: the check of JPEG tables leaves such a file
// alone, and it builds.
TEST(PicsToolBounds, BuildsFromAPngWhoseBytesHoldThoseOfAJpegTable) {
  const std::string table = "\xFF\xC4\x01\x13" + std::string(1, '\0') + std::string(16, '\x11');
  const std::string jpeg = "\xFF\xD8" + table;
  ASSERT_FALSE(pictures::JpegHuffmanTablesFit({reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size()}));

  TempFolder folder;
  ASSERT_TRUE(pictures::WritePng(folder.Path() / "plain.png", 40, 20, std::vector<std::uint8_t>(40 * 20, 0xFF)));
  const std::string plain = folder.Read("plain.png");
  const std::size_t afterHeader = 8 + 4 + 4 + 13 + 4;
  const std::string png =
      plain.substr(0, afterHeader) + PngChunk("tEXt", std::string("Comment", 8) + table) + plain.substr(afterHeader);
  std::string problem;
  EXPECT_TRUE(pictures::DecodeGrey({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()}, problem))
      << problem;

  std::filesystem::create_directory(folder.Path() / "faces");
  for (int n = 10; n < 57; ++n) folder.Write("faces/face" + std::to_string(n) + ".pgm", Pgm(13, 20));
  folder.Write("faces/face57.png", png);
  folder.Write("title.png", png);
  std::string out;
  EXPECT_EQ(Tool(folder, "build --title title.png --portraits faces -o Vizora.PIC", out), 0) << out;
  EXPECT_THAT(out, HasSubstr("wrote Vizora.PIC: 50 records")) << out;
}

// The longest portrait file: 50 records of the screen's 200 rows of 80 bytes,
// each picture byte coded as a run of its own, two bytes a byte.
std::string LongestPortraitFile() {
  constexpr unsigned PictureBytes = 200 * 80;
  std::string record = Header(200, 80, 8 + 2 * PictureBytes);
  for (unsigned n = 0; n < PictureBytes; ++n) record += "\x81\x55";
  std::string file;
  for (int n = 0; n < 50; ++n) file += record;
  return file;
}

// A portrait file longer than its records can make is refused before it is read,
// a sparse one of 2 GB as quickly as one a byte too long.
TEST(PicsToolBounds, RefusesAPortraitFileLongerThanItsRecordsCanMake) {
  const std::string longest = LongestPortraitFile();
  ASSERT_EQ(longest.size(), pictures::MostPortraitFileBytes);
  const std::string refusal =
      "cannot read Vizora.PIC: larger than the " + std::to_string(longest.size()) + " bytes such a file can have\n";
  for (const char* command : {"check", "show -o sheet.png"}) {
    TempFolder folder;
    folder.Write("Vizora.PIC", longest);
    std::string out;
    EXPECT_EQ(Tool(folder, std::string(command) + " Vizora.PIC", out), 1) << command;  // each record beyond the buffer
    EXPECT_THAT(out, HasSubstr("record 49 (portrait 48): 32008 bytes, 640 x 200: ")) << command;
    for (const std::uintmax_t size : {longest.size() + 1, std::uintmax_t{2} << 30}) {
      std::filesystem::resize_file(folder.Path() / "Vizora.PIC", size);
      out.clear();
      EXPECT_EQ(Tool(folder, std::string(command) + " Vizora.PIC", out), 1) << command << " " << size;
      EXPECT_EQ(out, "vizora-pics: " + refusal) << command << " " << size;
    }
  }
}

// An empty image-data chunk is allowed in a PNG and adds no pixels; the system's
// decoder would copy one to a null buffer when it comes first, so it is left out
// and the picture reads as the same picture without it.
TEST(PicsToolBounds, ReadsAPngWhoseFirstImageDataChunkIsEmpty) {
  TempFolder folder;
  std::vector<std::uint8_t> pixels(6 * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 10);
  ASSERT_TRUE(pictures::WritePng(folder.Path() / "grey.png", 6, 4, pixels));
  std::ifstream in(folder.Path() / "grey.png", std::ios::binary);
  const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(in), {}};
  EXPECT_FALSE(pictures::PngWithoutEmptyImageData(png)) << "nothing to leave out";

  const std::size_t afterHeader = 8 + 4 + 4 + 13 + 4;  // signature, then IHDR: length, type, 13 bytes, CRC
  const std::vector<std::uint8_t> emptyImageData = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
  std::vector<std::uint8_t> padded(png.begin(), png.begin() + afterHeader);
  padded.insert(padded.end(), emptyImageData.begin(), emptyImageData.end());
  padded.insert(padded.end(), png.begin() + afterHeader, png.end());
  EXPECT_EQ(pictures::PngWithoutEmptyImageData(padded), png);

  std::string problem;
  const auto plain = pictures::DecodeGrey(png, problem);
  const auto read = pictures::DecodeGrey(padded, problem);
  ASSERT_TRUE(plain && read) << problem;
  EXPECT_EQ(read->values, plain->values);
}

// A PNG chunk's length is a claim on memory: one that the file does not hold is
// refused before the decoder, which takes the memory first, sees it.
TEST(PicsToolBounds, RefusesAPngChunkLongerThanTheFile) {
  TempFolder folder;
  ASSERT_TRUE(pictures::WritePng(folder.Path() / "grey.png", 6, 4, std::vector<std::uint8_t>(6 * 4, 128)));
  std::ifstream in(folder.Path() / "grey.png", std::ios::binary);
  std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(pictures::PngChunkProblem(png), "");
  png.resize(png.size() - 4);  // the end chunk without its check sum, which no decoder reads
  EXPECT_EQ(pictures::PngChunkProblem(png), "");

  const std::size_t afterHeader = 8 + 4 + 4 + 13 + 4;
  std::vector<std::uint8_t> claim(png.begin(), png.begin() + afterHeader);
  const std::vector<std::uint8_t> longImageData = {0x65, 0x00, 0x00, 0x00, 'I', 'D', 'A', 'T', 0x78, 0x9C};
  claim.insert(claim.end(), longImageData.begin(), longImageData.end());
  const std::string problem = "a PNG chunk of 1694498816 bytes where the file holds 2: a truncated or damaged file";
  EXPECT_EQ(pictures::PngChunkProblem(claim), problem);
  std::string said;
  EXPECT_FALSE(pictures::DecodeGrey(claim, said));
  EXPECT_EQ(said, problem);
}

}  // namespace
