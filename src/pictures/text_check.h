#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pictures {

// Something the test program would meet in a text resource file that a user may
// not have meant; the program reads the file as it always does, and stops on it
// only where stopsProgram says so.
struct TextWarning {
  int line = 0;  // 1-based; one past the last line for what the file lacks at its end
  std::string message;
  bool stopsProgram = false;
};

// The warnings for the bytes of a Vizora.txt, in line order: a missing separator
// line (the one fault the program stops on), fewer than ten blocks, a block
// without sections, lines and captions that the program cuts at their limits,
// text saved in UTF-8 in place of code page 866, bytes the graphics screen does
// not show as characters of code page 866, and rating boxes that overlap or
// leave the panel.
std::vector<TextWarning> CheckTexts(std::span<const std::uint8_t> file);

}  // namespace pictures
