#pragma once
// Small data files for the test program: a portrait file of tiny records and a
// text resource whose every section names itself.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A record of the portrait file: header, then the rows coded as literal runs.
inline std::string PictureRecord(int rows, int widthBytes, std::uint8_t fill, int padTo = 0) {
  std::string data;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(rows * widthBytes), fill);
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t run = std::min<std::size_t>(127, bytes.size() - at);
    data += static_cast<char>(0x80 | run);
    data.append(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + run));
    at += run;
  }
  std::size_t length = 8 + data.size();
  if (padTo > 0) length = static_cast<std::size_t>(padTo);
  std::string record;
  for (int value : {rows, widthBytes, 0, static_cast<int>(length)}) {
    record += static_cast<char>(value & 0xFF);
    record += static_cast<char>((value >> 8) & 0xFF);
  }
  record += data;
  record.resize(length, '\0');
  return record;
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
