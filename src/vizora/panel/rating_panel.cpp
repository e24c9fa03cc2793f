/*
 * Lays out five captioned boxes, draws them, and lets keys move a highlight between them until one
 * is accepted. ComputeBoxGeometry has to run before drawing or rating, because both use the places
 * it stores. The highlight is an inverted rectangle, so a second ToggleBox on the same box puts it
 * out again.
 */
#include "vizora/panel/rating_panel.h"

#include <algorithm>

#include "runtime/up_case.h"

namespace vizora {

namespace {

constexpr std::uint8_t Escape = 27, Extended = 0;

}  // namespace

// A caption too wide for its place would begin left of column 1, where the
// cursor cannot go: it begins at column 1 instead, so it stays on the screen.
RatingPanel::BoxGeometry RatingPanel::LayOutBoxes(const InterfaceTexts::Captions& captions) {
  BoxGeometry g;
  for (int b = 1; b <= BoxCount; ++b) {
    const auto& upper = captions[2 * b - 1];
    const auto& lower = captions[2 * b];
    g.width[b] = static_cast<std::int16_t>(std::max(upper.size(), lower.size()));
    g.left[b] = static_cast<std::int16_t>(std::max(1, BoxCentreColumns[b] - g.width[b] / 2));
    if (upper.empty()) {
      // Without an upper caption the box shrinks to the lower line alone.
      g.top[b] = static_cast<std::int16_t>(BoxRows[b] + 1);
      g.lines[b] = 1;
    } else {
      g.top[b] = BoxRows[b];
      g.lines[b] = lower.empty() ? 1 : 2;
    }
    // From text cells of 8 x 8 pixels to a rectangle with a margin of 4. Box 2 with a width of 9
    // starts at column 14 - 4 = 10, so x runs from 68 to 148.
    g.rect[b] = {static_cast<std::int16_t>((g.left[b] - 1) * 8 - 4), static_cast<std::int16_t>((g.top[b] - 1) * 8 - 4),
                 static_cast<std::int16_t>((g.left[b] + g.width[b] - 1) * 8 + 4),
                 static_cast<std::int16_t>((g.top[b] + g.lines[b] - 1) * 8 + 4)};
  }
  return g;
}

void RatingPanel::ComputeBoxGeometry() { geometry_ = LayOutBoxes(texts_.BoxCaptions()); }

void RatingPanel::DrawRatingPanel() {
  runtime::Console& screen = runtime_.Screen();
  screen.TextColor(1);
  for (int i = 1; i <= 5; ++i) {
    screen.GoToXY(3, i + 6);
    screen.Write(texts_.InstructionLines()[i]);
  }
  screen.TextColor(0);
  for (int b = 1; b <= BoxCount; ++b) {
    screen.GoToXY(geometry_.left[b], BoxRows[b]);
    screen.Write(texts_.BoxCaptions()[2 * b - 1]);
    screen.GoToXY(geometry_.left[b], BoxRows[b] + 1);
    screen.Write(texts_.BoxCaptions()[2 * b]);
  }
  runtime_.GraphicsLibrary().SetWindow(PanelField.x1, PanelField.y1, PanelField.x2, PanelField.y2);
  runtime_.GraphicsLibrary().FillWindow(runtime::Graphics::TranslateColour);
}

void RatingPanel::ToggleBox(int box) {
  const Rect& r = geometry_.rect[box];
  runtime_.GraphicsLibrary().SetWindow(r.x1, r.y1, r.x2, r.y2);
  runtime_.GraphicsLibrary().FillWindow(runtime::Graphics::TranslateColour);
}

void RatingPanel::ReadRating(std::uint8_t& slot) {
  runtime::Console& screen = runtime_.Screen();
  slot = StartingBox;
  ToggleBox(StartingBox);
  std::uint8_t key = 0;
  do {
    key = screen.ReadKey();
    // Either value can lead an extended key, whose code is then waiting: cursor right brings 'M'
    // as its second byte. With nothing waiting, the program ends.
    if (key == Escape || key == Extended) {
      if (!screen.KeyPressed()) {
        screen.TextMode();
        runtime_.Halt(0);
      }
      key = screen.ReadKey();
    }
    const std::uint8_t code = runtime::UpCase(key);
    if (const int step = HighlightStep(code); step != 0) {
      ToggleBox(slot);
      // At box 5 a step right stays at 5, and the box is put out and lit again.
      slot = static_cast<std::uint8_t>(std::clamp(slot + step, 1, BoxCount));
      ToggleBox(slot);
    } else if (code == Escape) {
      runtime_.Halt(0);
    } else if (AcceptsTheBox(code)) {
      // Put out on acceptance, so that the next portrait starts with just the middle box lit.
      ToggleBox(slot);
    }
  } while (!AcceptsTheBox(key));
}

}  // namespace vizora
