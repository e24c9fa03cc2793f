#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace station {

// The text screen as UTF-8: 25 lines of 80 characters, trailing blanks kept.
std::string TextScreen(const pc::Machine& machine);

// Saves the screen by the file's ending: .txt (the text screen; a graphics screen
// cannot be read back as text), .png or .pbm (the 640x200 picture). Gives an
// error message, or an empty string.
std::string SaveScreenshot(const pc::Machine& machine, const std::filesystem::path& file);

// The 640x200 picture (red, green, blue and alpha bytes) as a window shows it,
// width by height: each pixel the nearest of the picture's, so they stay sharp.
std::vector<std::uint8_t> ShownPicture(std::span<const std::uint8_t> picture, int width, int height);

// The picture as a PNG, written whole; an error message, or an empty string.
std::string SavePng(const std::vector<std::uint8_t>& rgba, int width, int height, const std::filesystem::path& file);

// A screenshot's name in the folder: the station's name and the local time,
// "vizora-20261222-183005.png", with "-2", "-3" ... after it when that is taken.
std::filesystem::path ScreenshotName(const std::filesystem::path& folder, const std::string& station, std::time_t when);

}  // namespace station
