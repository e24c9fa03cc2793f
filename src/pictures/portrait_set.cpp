/*
 * Builds and reads a picture file as records laid end to end: the title, a tiny filler, then the
 * portraits. No table says where a record starts; the reader steps from one to the next by the
 * length in each header, so one wrong length shifts what follows. The second record is exempt from
 * several checks, and a record with a fault stays in the result with its reason.
 */
#include "pictures/portrait_set.h"

#include <span>

#include "pictures/face_generator.h"

namespace pictures {

std::vector<std::uint8_t> BuildPictureFile(const BitPicture& title, const std::vector<BitPicture>& portraits) {
  std::vector<std::uint8_t> file = EncodeRecord(title);
  const auto passedOver = EncodeRecord(BitPicture{1, 1, {0x00}});
  file.insert(file.end(), passedOver.begin(), passedOver.end());
  for (const BitPicture& portrait : portraits) {
    const auto record = EncodeRecord(portrait);
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

std::vector<RecordInFile> ReadRecords(const std::vector<std::uint8_t>& file) {
  std::vector<RecordInFile> records;
  std::size_t offset = 0;
  while (offset + vizora::PictureHeaderSize <= file.size() && records.size() < vizora::RecordsInPictureFile) {
    RecordInFile record;
    record.offset = offset;
    const auto header = std::span(file).subspan(offset).first<vizora::PictureHeaderSize>();
    const vizora::PictureHeader fields = vizora::ReadPictureHeader(header);
    record.length = fields.recordLength;
    // A length of 0 still gives the decoder the header; otherwise it gets no more than the length
    // and the file both allow.
    const std::size_t available =
        std::min(file.size() - offset, record.length == 0 ? vizora::PictureHeaderSize : record.length);
    record.picture = DecodeRecord(std::span<const std::uint8_t>(file.data() + offset, available));
    const bool title = records.empty();
    // The first fault found is the one told, and the count of records listed so far gives the
    // place: 0 is the title, 1 the record passed over.
    if (record.length == 0) record.problem = "a record length of 0";
    else if (records.size() != 1 && BeyondScreen(fields))
      record.problem = std::to_string(fields.rows) + " rows of " + std::to_string(fields.widthBytes) +
                       " bytes; the screen shows at most " + std::to_string(vizora::ScreenRows) + " rows of " +
                       std::to_string(vizora::ScreenWidthBytes) + " bytes";
    else if (record.length > file.size() - offset) record.problem = "the file ends inside the record";
    else if (records.size() != 1 && record.length < vizora::PictureHeaderSize)
      record.problem = "a record length of " + std::to_string(record.length) + ", shorter than its header";
    else if (records.size() != 1 && record.picture) {
      record.problem = ProblemButCutWidth(*record.picture, record.length, title);
      if (!title && record.picture->widthBytes > vizora::MaxPortraitWidthBytes)
        record.warning = std::to_string(record.picture->widthBytes * 8) + " pixels wide; at most " +
                         std::to_string(PortraitWidthPixels) + " fit: the program shows its left " +
                         std::to_string(PortraitWidthPixels);
    } else if (record.length > vizora::MaxRecordLength)
      record.warning = "longer than the program's buffer, which is no matter here: the program reads only its length";
    records.push_back(std::move(record));
    // A length of 0 would keep the offset where it is and list the same record again until the
    // count is full.
    if (records.back().length == 0) break;
    offset += records.back().length;
  }
  return records;
}

std::vector<std::uint8_t> DefaultPictureFile() {
  std::vector<BitPicture> portraits;
  // The ordered matrix repeats its bytes across an even grey, which the records'
  // runs code in a few bytes: the page that fetches the set stays light.
  for (int n = 1; n <= vizora::PortraitCount; ++n) portraits.push_back(Dither(GeneratePortrait(n), Dithering::Ordered));
  return BuildPictureFile(GenerateTitle("VIZORA", "PORTRAIT TEST - SAMPLE SET"), portraits);
}

}  // namespace pictures
