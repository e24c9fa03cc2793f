#pragma once

#include "vizora/scoring/six_byte_real.h"

namespace results {

// A real's two-decimal text, unaligned, exactly as SixByteReal::Fixed2 prints
// it, at the export's pace: taken from the real's own exact thousandths wherever
// the printing's chopped scaling cannot have moved them, which is nearly
// everywhere, and from the printing itself elsewhere.
vizora::SixByteReal::Text TwoDecimals(vizora::SixByteReal value);

}  // namespace results
