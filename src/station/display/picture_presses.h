#pragma once

namespace pc {
class Machine;
}

namespace station {

// A point of the PC's picture in the adapter's own pixels, 640 by 200, whatever
// size and place a display shows it at.
struct PicturePoint {
  int x, y;
};

// Where a display's clicks and taps on the picture go: turned into the PC's keys
// of the screen shown. True when the press typed any.
class PicturePresses {
 public:
  virtual ~PicturePresses() = default;
  virtual bool Press(pc::Machine& machine, PicturePoint point) = 0;
};

}  // namespace station
