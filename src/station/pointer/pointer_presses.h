#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "pc/machine_host.h"
#include "station/display/picture_presses.h"
#include "station/log/testing_observer.h"
#include "vizora/panel/rating_panel.h"

namespace station {

// Clicks and taps on the test's screens, typed as the keys a subject would type.
// Which screen waits is followed from outside the PC: the title from the opening of
// Vizora.PIC, and the report's pause from the making of VIZORA.TMP, each until the
// program takes a key; the rating panel as the testing observer follows it, which
// hears that a press accepted the rating. The boxes are laid out from the captions
// of Vizora.txt, read when the program opens it.
class PointerPresses final : public PicturePresses {
 public:
  // Vizora.txt's bytes, nothing when it cannot be read.
  using TextsFile = std::function<std::optional<std::string>()>;

  PointerPresses(TestingObserver& testings, TextsFile texts) : testings_(testings), texts_(std::move(texts)) {}

  void OnFileEvent(const pc::FileEvent& event);
  void OnKeyWordRead(std::uint16_t word);
  bool Press(pc::Machine& machine, PicturePoint point) override;

 private:
  TestingObserver& testings_;
  TextsFile texts_;
  std::optional<vizora::RatingPanel::BoxGeometry> boxes_;
  bool anyKeyWaits_ = false;
};

}  // namespace station
