#pragma once
// The test key: which drive factor each portrait belongs to and its weight, the
// norms, how the scales F1..F4 are assembled from the factors, and the labels and
// level symbols of the score table.

#include <cstdint>
#include <string_view>

#include "runtime/indexed_array.h"
#include "vizora/scoring/answer_record.h"
#include "vizora/scoring/six_byte_real.h"

namespace vizora {

inline constexpr int FactorCount = 9;  // 1..8 the drive factors, 9 all portraits
inline constexpr int TotalFactor = 9;
inline constexpr int ScaleCount = 4;
inline constexpr int ComponentCount = 3;

template <typename T>
using PerFactor = runtime::IndexedArray<T, 1, FactorCount>;
template <typename T>
using PerScale = runtime::IndexedArray<T, 1, ScaleCount>;
template <typename T>
using PerComponent = runtime::IndexedArray<T, 1, ComponentCount>;
template <typename T>
using PerLevel = runtime::IndexedArray<T, -2, 2>;

// The tables as laid out in the test key, row for row.
// clang-format off
inline constexpr PerFactor<std::string_view> FactorLabels = {{
    " e ", " h ", " m ", " d ", " p ", " s ", " k ", " hy", " sz",
}};

inline constexpr PerLevel<std::string_view> LevelSymbols = {{
    "  f   ", " (f ) ", "  -   ", " (F ) ", "  F   ",
}};

inline constexpr runtime::IndexedArray<std::uint8_t, 1, PortraitCount> PortraitFactor = {{
//   1  2  3  4  5  6  7  8  9 10 11 12
     1, 2, 3, 2, 4, 5, 6, 7, 6, 3, 2, 1,
//  13 14 15 16 17 18 19 20 21 22 23 24
     3, 8, 4, 1, 5, 8, 5, 8, 4, 7, 7, 6,
//  25 26 27 28 29 30 31 32 33 34 35 36
     8, 5, 7, 4, 2, 1, 5, 6, 2, 3, 1, 4,
//  37 38 39 40 41 42 43 44 45 46 47 48
     8, 7, 3, 6, 1, 2, 8, 3, 7, 6, 5, 4,
}};

inline constexpr runtime::IndexedArray<std::uint8_t, 1, PortraitCount> PortraitWeight = {{
//   1  2  3  4  5  6  7  8  9 10 11 12
     1, 1, 1, 1, 1, 1, 2, 2, 1, 2, 1, 2,
//  13 14 15 16 17 18 19 20 21 22 23 24
     1, 3, 1, 3, 1, 1, 2, 1, 1, 1, 3, 3,
//  25 26 27 28 29 30 31 32 33 34 35 36
     3, 1, 3, 1, 2, 1, 2, 1, 1, 1, 2, 1,
//  37 38 39 40 41 42 43 44 45 46 47 48
     1, 1, 2, 1, 1, 1, 2, 1, 3, 3, 2, 2,
}};

// [scale][component][factor]: 1 where the factor belongs to the component.
// (Tables of tables take a brace for each level: table, its array, the array's items.)
inline constexpr PerScale<PerComponent<PerFactor<std::int16_t>>> ScaleMembers = {{{
    //   e  h  m  d  p  s  k hy sz
    {{{{{0, 0, 0, 0, 1, 0, 0, 0, 0}},    // F1 +  p
       {{0, 1, 0, 0, 0, 0, 0, 0, 0}},    //    -  h
       {{1, 0, 0, 0, 0, 1, 0, 0, 0}}}}},  //   -  e s
    {{{{{0, 1, 0, 0, 0, 0, 0, 0, 0}},    // F2 +  h
       {{0, 0, 0, 1, 1, 0, 0, 0, 1}},    //    -  d p sz
       {{0, 0, 0, 0, 0, 0, 1, 1, 0}}}}},  //   -  k hy
    {{{{{0, 1, 0, 0, 0, 0, 0, 0, 0}},    // F3 +  h
       {{0, 0, 1, 0, 0, 0, 0, 0, 0}},    //    +  m
       {{0, 0, 0, 0, 0, 0, 0, 0, 1}}}}},  //   -  sz
    {{{{{1, 0, 0, 0, 0, 0, 1, 1, 0}},    // F4 +  e k hy
       {{0, 1, 1, 0, 1, 0, 0, 0, 0}},    //    -  h m p
       {{0, 0, 0, 0, 0, 1, 0, 0, 0}}}}},  //   -  s
}}};

inline constexpr PerScale<PerComponent<std::int16_t>> ComponentSigns = {{{
    {{+1, -1, -1}},  // F1
    {{+1, -1, -1}},  // F2
    {{+1, +1, -1}},  // F3
    {{+1, -1, -1}},  // F4
}}};

// The two-decimal norms as stored: the fraction cut after its 39th bit.
inline constexpr PerFactor<SixByteReal> FactorNorms = {{
    SixByteReal::FromBytes({0x7F, 0x7A, 0x14, 0xAE, 0x47, 0x61}),  // e  0.44
    SixByteReal::FromBytes({0x80, 0xE1, 0x7A, 0x14, 0xAE, 0x07}),  // h  0.53
    SixByteReal::FromBytes({0x80, 0xF5, 0x28, 0x5C, 0x8F, 0x02}),  // m  0.51
    SixByteReal::FromBytes({0x7F, 0x51, 0xB8, 0x1E, 0x85, 0x6B}),  // d  0.46
    SixByteReal::FromBytes({0x80, 0xEB, 0x51, 0xB8, 0x1E, 0x05}),  // p  0.52
    SixByteReal::FromBytes({0x7F, 0x8F, 0xC2, 0xF5, 0x28, 0x5C}),  // s  0.43
    SixByteReal::FromBytes({0x7F, 0x66, 0x66, 0x66, 0x66, 0x66}),  // k  0.45
    SixByteReal::FromBytes({0x7F, 0x66, 0x66, 0x66, 0x66, 0x66}),  // hy 0.45
    SixByteReal::FromBytes({0x7F, 0x3D, 0x0A, 0xD7, 0xA3, 0x70}),  // sz 0.47
}};
// clang-format on

}  // namespace vizora
