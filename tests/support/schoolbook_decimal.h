#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// significand * 2^power as decimal digits by schoolbook arithmetic: for a
// negative power, significand * 5^-power with the point -power digits from the end.
inline std::string SchoolbookDecimal(std::uint64_t significand, int power, bool negative) {
  std::vector<int> digits;  // least significant first
  for (; significand != 0; significand /= 10) digits.push_back(static_cast<int>(significand % 10));
  const auto times = [&digits](int factor) {
    int carry = 0;
    for (int& d : digits) {
      const int v = d * factor + carry;
      d = v % 10;
      carry = v / 10;
    }
    for (; carry != 0; carry /= 10) digits.push_back(carry % 10);
  };
  for (int i = 0; i < (power >= 0 ? power : -power); ++i) times(power >= 0 ? 2 : 5);
  const std::size_t places = power >= 0 ? 0 : static_cast<std::size_t>(-power);
  while (digits.size() <= places) digits.push_back(0);
  std::string text = negative ? "-" : "";
  for (std::size_t i = digits.size(); i-- > places;) text += static_cast<char>('0' + digits[i]);
  std::string fraction;
  for (std::size_t i = places; i-- > 0;) fraction += static_cast<char>('0' + digits[i]);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction.empty() ? text : text + "." + fraction;
}

}  // namespace testing_support
