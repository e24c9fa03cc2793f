/*
 * Saves the PC's screen in the form the file's extension picks: text from the character bytes in
 * video memory, or a PNG or PBM from the rendered RGBA picture. ShownPicture rescales such a
 * picture and ScreenshotName finds a name not yet taken; both leave the saving to the caller. The
 * saving functions return an empty string on success and the reason on failure.
 */
#include "station/display/screenshot.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/png_file.h"
#include "host/whole_file.h"
#include "pc/devices/cga.h"
#include "pc/devices/code_page_866.h"
#include "station/display/utf8.h"

namespace station {

std::string TextScreen(const pc::Machine& machine) {
  std::string text;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      // A cell is two bytes, the character first, so row 1 starts at offset 160; the attribute
      // byte is passed over.
      const std::uint8_t code =
          machine.AddressSpace().Byte({pc::Cga::VideoSegment, static_cast<std::uint16_t>((row * 80 + column) * 2)});
      AppendUtf8(text, pc::CodePage866[code]);
    }
    text += '\n';
  }
  return text;
}

std::string SaveScreenshot(const pc::Machine& machine, const std::filesystem::path& file) {
  // The comparison heeds case: ".PNG" is refused.
  const std::string ending = file.extension().string();
  if (ending == ".txt") {
    if (machine.Video().ShowsGraphics())
      return "cannot save " + file.string() + ": the screen is in a graphics mode, which has no text";
    return host::WriteWholeFile(file, TextScreen(machine)) ? "" : "cannot write " + file.string();
  }
  std::vector<std::uint8_t> rgba(pc::Cga::Pixels * 4);
  machine.Video().RenderRgba(machine.AddressSpace(),
                             std::span<std::uint8_t, pc::Cga::Pixels * 4>(rgba.data(), rgba.size()));
  if (ending == ".png") return SavePng(rgba, pc::Cga::Width, pc::Cga::Height, file);
  if (ending == ".pbm") {
    std::string pbm = "P4\n" + std::to_string(pc::Cga::Width) + " " + std::to_string(pc::Cga::Height) + "\n";
    for (std::size_t y = 0; y < pc::Cga::Height; ++y) {
      // Eight pixels go into a byte; the width of 640 divides evenly, so no row needs padding
      // bits.
      for (std::size_t x = 0; x < pc::Cga::Width; x += 8) {
        unsigned bits = 0;
        for (std::size_t i = 0; i < 8; ++i) {
          const std::uint8_t* pixel = &rgba[((y * pc::Cga::Width) + x + i) * 4];
          // Any colour but black counts as lit, whatever its alpha.
          const bool lit = pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0;
          // The leftmost pixel ends in bit 7: a group with only its first pixel lit gives 7Fh.
          bits = (bits << 1U) | (lit ? 0U : 1U);  // in the format 1 is black
        }
        pbm += static_cast<char>(bits);
      }
    }
    return host::WriteWholeFile(file, pbm) ? "" : "cannot write " + file.string();
  }
  return "cannot save " + file.string() + ": a screenshot is a .txt, .png or .pbm file";
}

// Takes the nearest source pixel by integer division, without blending: at a height of 480, rows 0
// to 2 show source row 0 and rows 3 and 4 show source row 1. The picture must hold the full 640 by
// 200 pixels at four bytes each, and the sizes must not be negative.
std::vector<std::uint8_t> ShownPicture(std::span<const std::uint8_t> picture, int width, int height) {
  std::vector<std::uint8_t> shown(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    const auto row = static_cast<std::size_t>(y) * pc::Cga::Height / static_cast<std::size_t>(height);
    for (int x = 0; x < width; ++x) {
      const auto column = static_cast<std::size_t>(x) * pc::Cga::Width / static_cast<std::size_t>(width);
      const std::uint8_t* from = &picture[(row * pc::Cga::Width + column) * 4];
      const auto to = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
      std::copy(from, from + 4, &shown[to]);
    }
  }
  return shown;
}

std::string SavePng(const std::vector<std::uint8_t>& rgba, int width, int height, const std::filesystem::path& file) {
  return host::WritePngFile(file, width, height, 4, rgba) ? "" : "cannot write " + file.string();
}

std::filesystem::path ScreenshotName(const std::filesystem::path& folder, const std::string& station,
                                     std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = station + "-" + stamp;
  std::filesystem::path file = folder / (stem + ".png");
  // The stamp counts whole seconds, so a second picture within the same one gets "-2", the next
  // "-3".
  for (int n = 2; std::filesystem::exists(file); ++n) file = folder / (stem + "-" + std::to_string(n) + ".png");
  return file;
}

}  // namespace station
