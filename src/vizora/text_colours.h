#pragma once

namespace vizora::text_colour {

// The test program's two text colours: its ordinary text, and prompts and warnings.
inline constexpr int Normal = 6;
inline constexpr int Attention = 4;

}  // namespace vizora::text_colour
