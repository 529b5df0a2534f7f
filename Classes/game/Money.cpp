#include "Classes/game/Money.h"

#include <cctype>
#include <limits>

namespace money {

std::optional<int64_t> parse(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    const int digit = text[i] - '0';
    // Accumulate toward the sign so the most negative value still fits.
    if (__builtin_mul_overflow(value, 10, &value)) return std::nullopt;
    if (negative ? __builtin_sub_overflow(value, digit, &value)
                 : __builtin_add_overflow(value, digit, &value))
      return std::nullopt;
  }
  return value;
}

std::optional<int64_t> subtract(int64_t a, int64_t b) {
  int64_t result;
  if (__builtin_sub_overflow(a, b, &result)) return std::nullopt;
  return result;
}

std::optional<int64_t> multiply(int64_t a, int64_t b) {
  int64_t result;
  if (__builtin_mul_overflow(a, b, &result)) return std::nullopt;
  return result;
}

std::optional<int> addToCount(int count, int64_t delta) {
  int64_t result;
  if (__builtin_add_overflow(static_cast<int64_t>(count), delta, &result)) return std::nullopt;
  if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(result);
}

}  // namespace money
