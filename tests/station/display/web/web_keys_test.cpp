/*
 * Checks the bytes that browser key codes become for the PC keyboard, one table row for each press
 * or release, with Ctrl and Alt where they change the result. Keys without a PC counterpart, and
 * an empty code, must give no bytes.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "station/display/web/web_keys.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(BrowserKeys, MapKeysByTheirPlaceToThePcKeyboardAsTheWindowDoes) {
  const struct {
    std::string_view code;
    bool down, ctrl, alt;
    // A release is the press's byte with the top bit set: 0x1E becomes 0x9E for KeyA. Pause and
    // PrintScreen send their presses and releases together when pressed, as in 0x1D, 0x45, 0xC5,
    // 0x9D, so their own release must add nothing.
    Bytes bytes;
    // clang-format off
  } cases[] = {
      {"KeyA", true, false, false, {0x1E}},        {"KeyA", false, false, false, {0x9E}},
      {"KeyQ", true, false, false, {0x10}},        {"F10", true, false, false, {0x44}},
      {"ControlRight", true, false, false, {0x1D}}, {"AltRight", false, false, false, {0xB8}},
      {"ArrowLeft", true, false, false, {0x4B}},   {"Numpad4", true, false, false, {0x4B}},
      {"Delete", true, false, false, {0x53}},      {"Insert", false, false, false, {0xD2}},
      {"NumpadEnter", true, false, false, {0x1C}}, {"NumpadDivide", true, false, false, {0x35}},
      {"Backquote", true, false, false, {0x29}},   {"IntlBackslash", true, false, false, {0x2B}},
      {"Pause", true, false, false, {0x1D, 0x45, 0xC5, 0x9D}},
      {"Pause", true, true, false, {0x46, 0xC6}},  // Ctrl held: Break
      {"Pause", false, false, false, {}},
      {"PrintScreen", true, false, false, {0x2A, 0x37, 0xB7, 0xAA}},
      {"PrintScreen", true, false, true, {0x54, 0xD4}},  // Alt held: SysRq
      {"PrintScreen", false, false, false, {}},
      {"F11", true, false, false, {}},             {"MetaLeft", true, false, false, {}},
      {"", true, false, false, {}},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(station::BrowserKeyBytes(c.code, c.down, c.ctrl, c.alt), c.bytes) << c.code;
}

}  // namespace
