#pragma once

#include <string>

#include "vizora/scoring/six_byte_real.h"

namespace tools {

// The exact decimal value of a six-byte real, every digit of its binary fraction.
std::string ExactDecimal(vizora::SixByteReal value);

}  // namespace tools
