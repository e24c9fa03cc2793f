#pragma once

#include <array>
#include <cstddef>

namespace runtime {

// An array with the index bounds of its table, First..Last, as the program's
// tables are indexed (portraits 1..48, factors 1..9, levels -2..2).
template <typename T, int First, int Last>
struct IndexedArray {
  static_assert(First <= Last);
  static constexpr int first = First;
  static constexpr int last = Last;

  std::array<T, static_cast<std::size_t>(Last - First + 1)> items{};

  constexpr T& operator[](int i) { return items[static_cast<std::size_t>(i - First)]; }
  constexpr const T& operator[](int i) const { return items[static_cast<std::size_t>(i - First)]; }
  constexpr auto begin() { return items.begin(); }
  constexpr auto end() { return items.end(); }
  constexpr auto begin() const { return items.begin(); }
  constexpr auto end() const { return items.end(); }
  friend constexpr bool operator==(const IndexedArray&, const IndexedArray&) = default;
};

}  // namespace runtime
