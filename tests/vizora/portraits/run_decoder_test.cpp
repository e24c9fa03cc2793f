#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "vizora/portraits/picture_record.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A record of one row: a header that the decoder steps over, then the runs.
Bytes Runs(const Bytes& runs) {
  Bytes record(vizora::PictureHeaderSize + runs.size(), 0xEE);
  std::copy(runs.begin(), runs.end(), record.begin() + vizora::PictureHeaderSize);
  return record;
}

Bytes Decoded(const Bytes& record, std::size_t count) {
  Bytes bytes(count);
  vizora::RunDecoder(record).Decode(bytes);
  return bytes;
}

TEST(RunDecoder, DecodesEveryKindOfRun) {
  Bytes all256;
  for (int i = 0; i < 256; ++i) all256.push_back(static_cast<std::uint8_t>(i));
  Bytes literal256{0x80};
  literal256.insert(literal256.end(), all256.begin(), all256.end());

  const struct {
    const char* what;
    Bytes runs;
    Bytes picture;
  } cases[] = {
      {"a literal run", {0x83, 1, 2, 3}, {1, 2, 3}},
      {"a repeat run, then the control byte after its byte",
       {0x05, 0xAA, 0x81, 0x33},
       {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x33}},
      {"a repeat count of 0 stands for 256",
       {0x00, 0x5A, 0x81, 0x01},
       [] {
         Bytes b(256, 0x5A);
         b.push_back(0x01);
         return b;
       }()},
      {"a literal count of 0 copies 256", literal256, all256},
      {"a record whose data runs out goes on dark", {0x82, 0x42, 0x43}, {0x42, 0x43, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(Decoded(Runs(c.runs), c.picture.size()), c.picture) << c.what;
}

TEST(RunDecoder, ARowAtATimeDecodesAsOneStream) {
  // Runs that end inside a row and carry on into the next.
  const Bytes record = Runs({0x03, 0x11, 0x83, 0x01, 0x02, 0x03});
  vizora::RunDecoder decoder(record);
  Bytes rows(6);
  for (std::size_t at = 0; at < rows.size(); at += 2) decoder.Decode(std::span(rows).subspan(at, 2));
  EXPECT_EQ(rows, Decoded(record, 6));
  EXPECT_EQ(rows, (Bytes{0x11, 0x11, 0x11, 0x01, 0x02, 0x03}));
}

TEST(RunDecoder, SkippedBytesKeepTheRowsInLine) {
  // Rows of four bytes, of which the first two are shown.
  const Bytes record = Runs({0x88, 1, 2, 3, 4, 5, 6, 7, 8});
  vizora::RunDecoder decoder(record);
  Bytes shown(2);
  decoder.Decode(shown);
  decoder.Skip(2);
  EXPECT_EQ(decoder.NextPictureByte(), 5);
  decoder.Skip(60000);  // far past the record: what follows is dark
  EXPECT_EQ(decoder.NextPictureByte(), 0);
}

TEST(RunDecoder, RowsInPiecesDecodeAsOneByteAtATime) {
  // Random runs of every kind, cut off at random places, read in pieces of
  // random sizes with skips between them against the same runs a byte at a time.
  std::mt19937 random(7);
  for (int trial = 0; trial < 200; ++trial) {
    Bytes runs(random() % 600);
    for (std::uint8_t& b : runs) b = static_cast<std::uint8_t>(random());
    const Bytes record = Runs(runs);
    vizora::RunDecoder inPieces(record);
    vizora::RunDecoder byteAtATime(record);
    for (int piece = 0; piece < 40; ++piece) {
      Bytes shown(random() % 300);
      inPieces.Decode(shown);
      Bytes expected(shown.size());
      for (std::uint8_t& b : expected) b = byteAtATime.NextPictureByte();
      ASSERT_EQ(shown, expected) << "trial " << trial << ", piece " << piece;
      const std::size_t skip = random() % 50;
      inPieces.Skip(skip);
      for (std::size_t i = 0; i < skip; ++i) byteAtATime.NextPictureByte();
    }
  }
}

// Skipping passes whole runs at once; what follows must be what byte-by-byte
// decoding gives, for skips that end inside, at the end of and past a run, and
// past the record.
TEST(RunDecoder, SkippingAnyCountLeavesTheStreamWhereDecodingWould) {
  const Bytes record = Runs({0x00, 0x5A, 0x83, 1, 2, 3, 0x05, 0x77, 0x80, 9, 8, 7, 0x02, 0x44});
  for (const std::size_t skip : {0U, 1U, 3U, 255U, 256U, 257U, 259U, 260U, 264U, 600U, 1000U}) {
    vizora::RunDecoder skipping(record), reading(record);
    skipping.Skip(skip);
    for (std::size_t i = 0; i < skip; ++i) reading.NextPictureByte();
    for (int i = 0; i < 300; ++i)
      ASSERT_EQ(skipping.NextPictureByte(), reading.NextPictureByte()) << skip << " then " << i;
  }
}

TEST(PictureHeader, ItsWordsStandLowByteFirst) {
  const Bytes header{0xC8, 0x00, 0x27, 0x00, 0xFF, 0xFF, 0x10, 0x27};
  const vizora::PictureHeader read = vizora::ReadPictureHeader(std::span(header).first<vizora::PictureHeaderSize>());
  EXPECT_EQ(read.rows, 200);
  EXPECT_EQ(read.widthBytes, 39);
  EXPECT_EQ(read.recordLength, 10000);

  Bytes written(vizora::PictureHeaderSize, 0xEE);
  vizora::WritePictureHeader(read, std::span(written).first<vizora::PictureHeaderSize>());
  EXPECT_EQ(written, (Bytes{0xC8, 0x00, 0x27, 0x00, 0x00, 0x00, 0x10, 0x27}));
}

}  // namespace
