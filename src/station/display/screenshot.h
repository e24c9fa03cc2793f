#pragma once

#include <filesystem>
#include <string>

#include "pc/machine.h"

namespace station {

// The text screen as UTF-8: 25 lines of 80 characters, trailing blanks kept.
std::string TextScreen(const pc::Machine& machine);

// Saves the screen by the file's ending: .txt (the text screen; a graphics screen
// cannot be read back as text), .png or .pbm (the 640x200 picture). Gives an
// error message, or an empty string.
std::string SaveScreenshot(const pc::Machine& machine, const std::filesystem::path& file);

}  // namespace station
