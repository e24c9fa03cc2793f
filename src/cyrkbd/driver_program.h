#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cyrkbd/keyboard_handler.h"
#include "pc/dos/program.h"

namespace cyrkbd {

// The resident driver: its installation, and the handler and glyph table that
// stay in memory afterwards.
class DriverProgram final : public pc::Program {
 public:
  // Offsets in the driver's segment, which follows its program segment prefix.
  static constexpr std::uint16_t KeyboardInterruptOffset = 0x0120;
  static constexpr std::uint16_t BannerOffset = 0x0200;
  static constexpr std::uint16_t GlyphTableOffset = 0x092E;
  static constexpr std::uint16_t ImageEnd = GlyphTableOffset + 1024;         // the first byte after the glyph table
  static constexpr std::uint16_t ResidentParagraphs = ImageEnd / 16 + 0x11;  // 16 for the prefix, 1 for the rest
  static_assert(ResidentParagraphs == 227);

  static constexpr std::string_view Banner =
      "\r\n"
      "Cyrillic keyboard driver (PC-XT turbo only). v.3.4\r\n"
      "toggle keys :  keyboard mode   = Alt-F10\r\n"
      "               processor clock = Alt-Shift-<-> / Alt-Shift-<+>\r\n"
      "$";

  // The entries of scan codes 29h, 2Ah and 2Bh in the Cyrillic tables on AT-class
  // machines; the middle one is the left Shift key's, written back unchanged.
  static constexpr std::array<std::uint8_t, 3> AtAdjustLower = {0x5C, 0xFF, 0x29};
  static constexpr std::array<std::uint8_t, 3> AtAdjustUpper = {0x7C, 0xFF, 0x28};

  void Main(pc::Machine& machine, std::uint16_t pspSegment) override;

  // The copy's handler, once installed.
  const KeyboardHandler* Handler() const { return handler_ ? &*handler_ : nullptr; }
  std::uint8_t MachineModel() const { return machineModel_; }

 private:
  void InstallDriver(pc::Machine& machine, std::uint16_t segment);
  void LoadImage(pc::Machine& machine, std::uint16_t segment);

  std::optional<KeyboardHandler> handler_;
  std::uint8_t machineModel_ = 0xFF;
};

}  // namespace cyrkbd
