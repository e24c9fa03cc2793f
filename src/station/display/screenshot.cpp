#include "station/display/screenshot.h"

#include <stb/stb_image_write.h>

#include <fstream>
#include <vector>

#include "pc/cga.h"
#include "pc/code_page_866.h"
#include "station/display/utf8.h"

namespace station {

std::string TextScreen(const pc::Machine& machine) {
  std::string text;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const std::uint8_t code =
          machine.AddressSpace().Byte({pc::Cga::VideoSegment, static_cast<std::uint16_t>((row * 80 + column) * 2)});
      AppendUtf8(text, pc::CodePage866[code]);
    }
    text += '\n';
  }
  return text;
}

std::string SaveScreenshot(const pc::Machine& machine, const std::filesystem::path& file) {
  const std::string ending = file.extension().string();
  if (ending == ".txt") {
    if (machine.Video().ShowsGraphics())
      return "cannot save " + file.string() + ": the screen is in a graphics mode, which has no text";
    std::ofstream out(file, std::ios::binary);
    out << TextScreen(machine);
    return out ? "" : "cannot write " + file.string();
  }
  std::vector<std::uint8_t> rgba(pc::Cga::Pixels * 4);
  machine.Video().RenderRgba(machine.AddressSpace(), std::span<std::uint8_t, pc::Cga::Pixels * 4>(rgba.data(), rgba.size()));
  if (ending == ".png") {
    const bool ok = stbi_write_png(file.c_str(), pc::Cga::Width, pc::Cga::Height, 4, rgba.data(), pc::Cga::Width * 4) != 0;
    return ok ? "" : "cannot write " + file.string();
  }
  if (ending == ".pbm") {
    std::ofstream out(file, std::ios::binary);
    out << "P4\n" << pc::Cga::Width << ' ' << pc::Cga::Height << '\n';
    for (std::size_t y = 0; y < pc::Cga::Height; ++y) {
      for (std::size_t x = 0; x < pc::Cga::Width; x += 8) {
        unsigned bits = 0;
        for (std::size_t i = 0; i < 8; ++i) {
          const std::uint8_t* pixel = &rgba[((y * pc::Cga::Width) + x + i) * 4];
          const bool lit = pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0;
          bits = (bits << 1U) | (lit ? 0U : 1U);  // in the format 1 is black
        }
        out.put(static_cast<char>(bits));
      }
    }
    return out ? "" : "cannot write " + file.string();
  }
  return "cannot save " + file.string() + ": a screenshot is a .txt, .png or .pbm file";
}

}  // namespace station
