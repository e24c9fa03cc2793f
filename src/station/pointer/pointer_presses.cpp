/*
 * Turns a press on the picture into typed keys, by the screen that is waiting. File openings and
 * key reads keep anyKeyWaits_ and the box layout up to date, and Press combines them with the
 * observer's rating stage.
 */
#include "station/pointer/pointer_presses.h"

#include <string_view>

#include "pc/bios/bios_data_area.h"
#include "pc/machine.h"
#include "station/pointer/panel_boxes.h"
#include "station/pointer/press_keys.h"

namespace station {

namespace {

constexpr std::string_view PictureFile = "VIZORA.PIC";
constexpr std::string_view TextFile = "VIZORA.TXT";
constexpr std::string_view ReportFile = "VIZORA.TMP";

}  // namespace

void PointerPresses::OnFileEvent(const pc::FileEvent& event) {
  if (event.kind != pc::FileEvent::Kind::Opened) return;
  if (event.name == PictureFile || event.name == ReportFile) anyKeyWaits_ = true;
  if (event.name == TextFile) {
    const auto texts = texts_();
    // Each opening replaces the layout; without one, a press is not matched to a rating box.
    boxes_ = texts ? PanelBoxesOfTexts(*texts) : std::nullopt;
  }
}

void PointerPresses::OnKeyWordRead(std::uint16_t /*word*/) { anyKeyWaits_ = false; }

bool PointerPresses::Press(pc::Machine& machine, PicturePoint point) {
  ScreenUnderPress under;
  const std::uint8_t toggles = machine.AddressSpace().Byte(pc::bda::At(pc::bda::ShiftFlags));
  const bool numLock = (toggles & pc::bda::shift::NumLock) != 0;
  // The rating panel goes before a screen that takes any key. The pointer into boxes_ is used only
  // during this call.
  if (const auto box = testings_.RatingBox(); box && boxes_) under = {PressScreen::Rating, &*boxes_, *box, numLock};
  else if (anyKeyWaits_) under.screen = PressScreen::AnyKey;
  const PressKeys keys = KeysOfPress(under, point);
  // Marked before the bytes are typed, so that the observer knows of the press when the program
  // reads the accepting key.
  if (keys.acceptsRating) testings_.AcceptNextByPress();
  for (const std::uint8_t byte : keys.bytes) machine.Type(byte);
  return !keys.bytes.empty();
}

}  // namespace station
