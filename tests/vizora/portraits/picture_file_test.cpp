/*
 * Feeds hand-made Vizora.PIC files to the picture loader and decoder and checks the bytes that
 * reach video memory. A file holds the title, a second record and then the portraits, each with an
 * 8-byte header before its run-coded data. Draw loads the title first and then the portraits in
 * order, because the records are read one after another. Pictures end at the right screen edge, so
 * expected columns are counted back from 79. The later tests cover erasing between portraits,
 * damaged sizes and files that run short.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/runtime_program.h"
#include "support/vizora_files.h"
#include "vizora/portraits/picture_file.h"

namespace {

using testing_support::PictureRecord;
using testing_support::ScriptedPc;

// Four 16-bit words, low byte first: rows, width in bytes, a zero and the record length. A width
// of 60000 is 0xEA60 and is written as 0x60, 0xEA.
std::string Header(int rows, int width, int length) {
  std::string header;
  for (int value : {rows, width, 0, length}) {
    header += static_cast<char>(value & 0xFF);
    header += static_cast<char>(value >> 8);
  }
  return header;
}

// The length counts the header too: two data bytes give a record length of 10.
std::string Raw(int rows, int width, const std::string& data) {
  return Header(rows, width, static_cast<int>(8 + data.size())) + data;
}

// What is left of a run: the exit code, a copy of video memory and the rectangle kept for the next
// erase.
struct Drawn {
  int code;
  std::vector<std::uint8_t> video;  // 16 KiB
  vizora::PictureFile::Rect erase;
};

// Writes Vizora.PIC and loads the title; draws it (portrait 0) or draws the
// portraits 1 to `portrait` one after another, at the left column.
Drawn Draw(const std::string& file, int portrait, int leftColumn) {
  ScriptedPc pc;
  pc.Folder().Write("Vizora.PIC", file);
  vizora::PictureFile::Rect erase{};
  const int code = pc.Run("", [&](runtime::Runtime& rt) {
    rt.GraphicsLibrary().HighResolution();
    vizora::PictureFile pictures(rt);
    pictures.LoadPicture(-1);
    if (portrait == 0) pictures.DrawPicture(static_cast<std::int16_t>(leftColumn));
    for (std::int16_t n = 1; n <= portrait; ++n) {
      pictures.LoadPicture(n);
      pictures.DrawPicture(static_cast<std::int16_t>(leftColumn));
    }
    // Copied out here because the PictureFile goes away with this function, while video memory can
    // still be read after the run.
    erase = pictures.EraseRect();
  });
  const auto bytes = pc.Machine().AddressSpace().Bytes(0xB8000, 0x4000);
  return {code, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), erase};
}

// Even rows lie in the first 8 KiB and odd rows from 0x2000, 80 bytes each. Row 3, column 79 is at
// 80 + 0x2000 + 79.
std::uint8_t At(const Drawn& d, int row, int column) {
  return d.video[static_cast<std::size_t>((row / 2) * 80 + (row % 2) * 0x2000 + column)];
}

// Stands second in the file, between the title and portrait 1, and is not drawn by these tests.
const std::string Skipped = PictureRecord(1, 1, 0);

TEST(PictureDecoder, DecodesTheRunKinds) {
  std::string literal256(1, '\x80');
  for (int i = 0; i < 256; ++i) literal256 += static_cast<char>(i);
  // The control byte 0x80 has a count of 0, which copies 256 bytes. At 64 bytes a row the picture
  // covers columns 16 to 79, and the run after it must not show.
  const auto copied = Draw(Raw(4, 64, literal256 + std::string("\x00\x11", 2)), 0, 0);
  EXPECT_EQ(At(copied, 0, 16), 0);
  EXPECT_EQ(At(copied, 0, 79), 63);
  EXPECT_EQ(At(copied, 3, 79), 255);  // 256 bytes over four rows of 64

  // The length is given because a plain literal would end at its zero byte. A repeat count of 0
  // also stands for 256.
  const auto repeated = Draw(Raw(4, 64, std::string("\x00\x5A", 2)) + Skipped, 0, 0);
  EXPECT_EQ(At(repeated, 3, 79), 0x5A);

  const auto five = Draw(Raw(1, 6, "\x05\xAA\x81\x33") + Skipped, 0, 0);
  EXPECT_EQ(std::vector<std::uint8_t>(five.video.begin() + 74, five.video.begin() + 80),
            (std::vector<std::uint8_t>{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x33}));
}

TEST(PictureDecoder, RunsCarryAcrossRows) {
  // The repeat run covers row 0 and the first byte of row 1; the literal run fills the other three
  // bytes.
  const auto d = Draw(Raw(3, 2, std::string("\x03\x11\x83\x01\x02\x03", 6)) + Skipped, 0, 0);
  EXPECT_EQ(At(d, 0, 78), 0x11);
  EXPECT_EQ(At(d, 0, 79), 0x11);
  EXPECT_EQ(At(d, 1, 78), 0x11);
  EXPECT_EQ(At(d, 1, 79), 0x01);
  EXPECT_EQ(At(d, 2, 78), 0x02);
  EXPECT_EQ(At(d, 2, 79), 0x03);
}

TEST(PictureDecoder, AlignsRightClipsLeftAndRecordsTheErase) {
  const std::string title = PictureRecord(2, 10, 0xFF);
  // 30 bytes end at column 79 and so start at column 50, pixel 400; the erase begins 8 pixels
  // before that. Its y2 is the last row itself, 1 for two rows.
  const auto narrow = Draw(title + Skipped + PictureRecord(2, 30, 0x0F), 1, 41);
  EXPECT_EQ(At(narrow, 0, 49), 0);
  EXPECT_EQ(At(narrow, 0, 50), 0x0F);
  EXPECT_EQ(narrow.erase.x1, 392);
  EXPECT_EQ(narrow.erase.y2, 1);

  const auto full = Draw(title + Skipped + PictureRecord(2, 39, 0x0F), 1, 41);
  EXPECT_EQ(At(full, 1, 41), 0x0F);
  EXPECT_EQ(At(full, 1, 40), 0);
  EXPECT_EQ(full.erase.x1, 324);

  // 50 bytes a row: columns 41..79 get bytes 0..38, bytes 39..49 are dropped.
  std::string rows;
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 50; ++i) rows += static_cast<char>(r * 50 + i);
  // The control byte is a literal run of 100, two rows of 50. The 11 clipped bytes must still be
  // consumed, or row 1 would start with 39 instead of 50.
  const auto wide = Draw(title + Skipped + Raw(2, 50, std::string(1, static_cast<char>(0x80 | 100)) + rows), 1, 41);
  EXPECT_EQ(At(wide, 0, 41), 0);
  EXPECT_EQ(At(wide, 0, 79), 38);
  EXPECT_EQ(At(wide, 1, 41), 50);
  EXPECT_EQ(At(wide, 1, 79), 88);
  EXPECT_EQ(At(wide, 0, 40), 0);

  std::string tall;
  // 210 rows need 16800 bytes; 66 runs of 256 give 16896, while 65 would fall short.
  for (int run = 0; run < 66; ++run) tall += std::string("\x00\xC3", 2);  // 210 rows of 80 bytes
  const auto screen = Draw(Raw(210, 80, tall) + Skipped, 0, 0);
  EXPECT_EQ(At(screen, 0, 0), 0xC3);
  EXPECT_EQ(At(screen, 199, 79), 0xC3);
  EXPECT_EQ(screen.erase.x1, 0);
  EXPECT_EQ(screen.erase.y2, 199);
}

TEST(PictureDecoder, TheEraseLeavesNoTraceOfATallerWiderPicture) {
  const std::string file =
      PictureRecord(2, 10, 0) + Skipped + PictureRecord(200, 39, 0xFF) + PictureRecord(20, 20, 0x81);
  const auto d = Draw(file, 2, 41);
  // Portrait 2 covers rows 0 to 19 and columns 60 to 79. The rest of the area held portrait 1 and
  // must be dark again.
  for (int row = 0; row < 200; ++row)
    for (int column = 41; column < 80; ++column)
      if (row >= 20 || column < 60) {
        ASSERT_EQ(At(d, row, column), 0) << row << "," << column;
      }
  EXPECT_EQ(At(d, 19, 60), 0x81);
}

// A portrait of one row leaves an erase rectangle one row high, which the
// graphics library ignores as a window; the next erase then leaves the window
// in force, the panel's last box, as it was.
TEST(PictureDecoder, TheEraseAfterAOneRowPortraitLeavesThePanelAsItWas) {
  ScriptedPc pc;
  pc.Folder().Write("Vizora.PIC",
                    PictureRecord(2, 10, 0) + Skipped + PictureRecord(1, 39, 0xFF) + PictureRecord(20, 39, 0x81));
  const int code = pc.Run("", [&](runtime::Runtime& rt) {
    runtime::Graphics& graphics = rt.GraphicsLibrary();
    graphics.HighResolution();
    vizora::PictureFile pictures(rt);
    pictures.LoadPicture(-1);
    pictures.LoadPicture(1);
    pictures.DrawPicture(41);
    graphics.SetWindow(0, 150, 319, 199);  // a box highlighted, as the rating leaves the window
    graphics.FillWindow(1);
    pictures.LoadPicture(2);
    pictures.DrawPicture(41);
  });
  EXPECT_EQ(code, 0);
  const auto video = pc.Machine().AddressSpace().Bytes(0xB8000, 0x4000);
  // The box spans pixels 0 to 319, which are byte columns 0 to 39, eight lit pixels to a byte.
  for (int row = 150; row < 200; ++row)
    for (int column = 0; column < 40; ++column)
      ASSERT_EQ(video[static_cast<std::size_t>((row / 2) * 80 + (row % 2) * 0x2000 + column)], 0xFF)
          << row << "," << column;
}

TEST(PictureDecoder, NeverReadsOutsideItsBufferOrHangs) {
  // One literal byte is all the data there is; the other 15999 picture bytes come out dark.
  const auto runsOut = Draw(Raw(200, 80, "\x81\x42") + Skipped, 0, 0);
  EXPECT_EQ(runsOut.code, 0);
  EXPECT_EQ(At(runsOut, 0, 0), 0x42);
  EXPECT_EQ(At(runsOut, 199, 79), 0);

  // A width of one byte takes 200 of the run's 256 bytes, so the last row is still 0x77.
  const auto noRows = Draw(Raw(0, 1, std::string("\x00\x77", 2)) + Skipped, 0, 0);  // 0 - 1 rows counts as all 200
  EXPECT_EQ(At(noRows, 199, 79), 0x77);

  // 60000 is past the signed 16-bit range and far wider than the screen, yet the picture must
  // start at column 0.
  const auto huge = Draw(Raw(200, 60000, std::string("\x00\x55", 2)) + Skipped, 0, 0);
  EXPECT_EQ(huge.code, 0);
  EXPECT_EQ(At(huge, 0, 0), 0x55);
  EXPECT_EQ(huge.erase.x1, 0);
}

TEST(PictureFile, ReadsFiftyRecordsAndClosesAfterThe48th) {
  ScriptedPc pc;
  pc.Folder().Write("Vizora.PIC", testing_support::PictureFileOf(48));
  EXPECT_EQ(pc.Run("",
                   [](runtime::Runtime& rt) {
                     vizora::PictureFile pictures(rt);
                     pictures.LoadPicture(-1);
                     for (std::int16_t n = 1; n <= 48; ++n) pictures.LoadPicture(n);
                     // Index 8 is the first control byte after the header, so index 9 is the first
                     // picture byte, here the portrait's number.
                     EXPECT_EQ(pictures.PictureBuffer()[9], 48);
                     pictures.ClosePictureFile();  // closed already: run-time error 103
                   }),
            103);
}

TEST(PictureFile, DrawsTheLastRecordAgainWhenTheFileRunsShort) {
  // Portraits 4 and 5 are not in the file, so the buffer keeps portrait 3 and its byte is drawn.
  const auto d = Draw(testing_support::PictureFileOf(3), 5, 41);
  EXPECT_EQ(d.code, 0);
  EXPECT_EQ(At(d, 0, 79), 3);
}

TEST(PictureFile, ARecordLengthOfZeroIsReadAgain) {
  // Three portraits are asked for, but one record follows Skipped. Its header gives length 0, and
  // the last draw must still show its 0x66.
  const std::string file = PictureRecord(2, 10, 0) + Skipped + Header(1, 1, 0) + std::string("\x81\x66", 2);
  const auto d = Draw(file, 3, 41);
  EXPECT_EQ(d.code, 0);
  EXPECT_EQ(At(d, 0, 79), 0x66);
}

}  // namespace
