#pragma once

#include <cstdint>

#include "pc/dos/program.h"

namespace cyrkbd {

// The key viewer, for trying the driver's layouts: the glyphs of 80h
// to FFh as a chart in the graphics mode, and below it a line for every key word
// read through the BIOS (the character drawn, its code and the scan or extended
// code). Ctrl-Break ends it.
class KeyViewer final : public pc::Program {
 public:
  void Main(pc::Machine& machine, std::uint16_t pspSegment) override;
};

}  // namespace cyrkbd
