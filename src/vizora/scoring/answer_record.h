#pragma once

#include <cstdint>

#include "runtime/indexed_array.h"
#include "vizora/portraits/picture_record.h"

namespace vizora {

// The ratings of one testing: byte n is the rating (1..5) of portrait n. It is
// also the record of the result archive.
using AnswerRecord = runtime::IndexedArray<std::uint8_t, 1, PortraitCount>;

}  // namespace vizora
