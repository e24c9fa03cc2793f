#pragma once
// Small data files for the test program: a portrait file of tiny records and a
// text resource whose every section names itself.

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/record_codec.h"

namespace testing_support {

// A record of the portrait file, every byte of its rows `fill`, coded as
// vizora-pics codes it.
inline std::string PictureRecord(int rows, int widthBytes, std::uint8_t fill) {
  const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(rows * widthBytes), fill);
  const pictures::BitPicture picture{widthBytes, rows, bytes};
  const std::vector<std::uint8_t> record = pictures::EncodeRecord(picture);
  return {record.begin(), record.end()};
}

// Title, the record passed over, and portraits of 4 rows by 30 bytes, portrait
// n filled with the byte n.
inline std::string PictureFileOf(int portraits = 48) {
  std::string file = PictureRecord(10, 20, 0xFF) + PictureRecord(1, 1, 0x00);
  for (int n = 1; n <= portraits; ++n) file += PictureRecord(4, 30, static_cast<std::uint8_t>(n));
  return file;
}

// Ten blocks; section s of block b reads "B<b>S<s>".
inline std::string ReportPart() {
  const int sections[] = {5, 4, 5, 5, 4, 4, 4, 4, 4, 5};
  std::string text;
  for (int b = 1; b <= 10; ++b) {
    text += "lead-in of block " + std::to_string(b) + "\r\n";
    for (int s = 1; s <= sections[b - 1]; ++s)
      text += "F section\r\nB" + std::to_string(b) + "S" + std::to_string(s) + "\r\n";
    text += "F closing\r\n- end of block\r\n";
  }
  return text;
}

inline std::string InterfacePart() {
  return "=====\r\nPress a key to go on\r\n"
         "Rate each portrait:\r\nLeft and Right move,\r\nSpace or Enter accepts,\r\nEsc ends.\r\n\r\n"
         "very\r\nunlike\r\nrather\r\nunlike\r\nneither\r\nnor\r\nrather\r\nlike\r\nvery\r\nlike\r\n";
}

inline std::string TextFile() { return ReportPart() + InterfacePart(); }

}  // namespace testing_support
