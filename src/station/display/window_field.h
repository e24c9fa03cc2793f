#pragma once

#include <cstdint>
#include <span>

#include "pc/devices/cga.h"
#include "station/display/participant_field.h"

namespace station {

// The participant field as the window draws it over the PC's picture (640x200,
// red, green, blue and alpha bytes): a box across the middle, light on blue, the
// question and the code in the character ROM's glyphs, which the host borrows as
// its font; a character the ROM lacks is drawn as '?'.
void DrawParticipantField(std::span<std::uint8_t, pc::Cga::Pixels * 4> picture, const ParticipantField& field);

}  // namespace station
