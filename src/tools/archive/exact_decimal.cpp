#include "tools/archive/exact_decimal.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tools {

namespace {

// A non-negative integer in base 10^9, least significant limb first.
class Decimal {
 public:
  explicit Decimal(std::uint64_t value) {
    while (value != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(value % Base));
      value /= Base;
    }
  }
  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % Base);
      carry = product / Base;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % Base));
      carry /= Base;
    }
  }
  std::string Digits() const {
    if (limbs_.empty()) return "0";
    std::string text = std::to_string(limbs_.back());
    for (auto limb = limbs_.rbegin() + 1; limb != limbs_.rend(); ++limb) {
      const std::string part = std::to_string(*limb);
      text += std::string(9 - part.size(), '0') + part;
    }
    return text;
  }

 private:
  static constexpr std::uint32_t Base = 1000000000;
  std::vector<std::uint32_t> limbs_;
};

}  // namespace

std::string ExactDecimal(vizora::SixByteReal value) {
  if (value.IsZero()) return "0";
  const std::string sign = value.IsNegative() ? "-" : "";
  // value = significand * 2^power
  const int power = value.Exponent() - vizora::SixByteReal::Bias - (vizora::SixByteReal::SignificandBits - 1);
  Decimal number(value.Significand());
  if (power >= 0) {
    for (int i = 0; i < power; ++i) number.Multiply(2);
    return sign + number.Digits();
  }
  // significand / 2^n = significand * 5^n / 10^n
  const int places = -power;
  for (int i = 0; i < places; ++i) number.Multiply(5);
  std::string digits = number.Digits();
  if (digits.size() <= static_cast<std::size_t>(places))
    digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
  std::string text = digits.substr(0, digits.size() - static_cast<std::size_t>(places)) + "." +
                     digits.substr(digits.size() - static_cast<std::size_t>(places));
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return sign + text;
}

}  // namespace tools
