// Money and chip amounts travel as decimal texts. Arithmetic on them is
// 64-bit and checked: a text whose digits do not fit, or a result that would
// wrap, is refused rather than silently changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace money {

// Reads a leading integer the way atoi does (blanks, a sign, digits up to the
// first other character; no digits is 0). None when the digits overflow.
std::optional<int64_t> parse(const std::string& text);
std::optional<int64_t> subtract(int64_t a, int64_t b);
std::optional<int64_t> multiply(int64_t a, int64_t b);
// Adds to a 32-bit count; none when the sum does not fit.
std::optional<int> addToCount(int count, int64_t delta);

}  // namespace money
