#pragma once

#include <optional>
#include <string_view>

#include "vizora/panel/rating_panel.h"

namespace station {

// The rating boxes the program lays out for the captions of a Vizora.txt (its
// bytes); nothing for a file without its separator line, on which the program
// stops at start-up.
std::optional<vizora::RatingPanel::BoxGeometry> PanelBoxesOfTexts(std::string_view file);

}  // namespace station
