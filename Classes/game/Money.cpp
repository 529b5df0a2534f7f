/*
 * Turns decimal text into 64-bit amounts and does arithmetic that gives none instead of wrapping.
 * The text functions all go through scan, which notes number, sign and form in one pass; they
 * differ in which of these they demand. Minus and times rest on subtract and multiply, while plus
 * checks its own sum. No state is kept between calls.
 */
#include "Classes/game/Money.h"

#include <cctype>
#include <limits>

namespace money {

namespace {

struct Scan {
  std::optional<int64_t> digits;  // none when they overflow 64 bits
  bool negative = false;
  bool whole = false;  // sign and digits only, at least one digit, nothing around
  // The amount the digits give; none when they overflow or give no amount.
  std::optional<int64_t> value() const {
    // The smallest 64-bit number sits in digits yet gives none here, so callers needing an amount
    // must ask value().
    return digits && isAmount(*digits) ? digits : std::nullopt;
  }
};

// The one reader of amount texts: leading blanks, a sign, then digits up to
// the first other character.
Scan scan(const std::string& text) {
  Scan out;
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  const size_t signAt = i;
  // Takes one sign at most: in "+-5" the minus ends the digits, giving 0 and a text that is not
  // whole.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) out.negative = text[i++] == '-';
  const size_t digitsAt = i;
  int64_t value = 0;
  bool overflow = false;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    const int digit = text[i] - '0';
    // Accumulate toward the sign so the most negative value still fits.
    if (!overflow && (__builtin_mul_overflow(value, 10, &value) ||
                      (out.negative ? __builtin_sub_overflow(value, digit, &value)
                                    : __builtin_add_overflow(value, digit, &value))))
      overflow = true;
  }
  // Without digits this stores 0, so only whole tells "abc" from "0".
  if (!overflow) out.digits = value;
  // signAt is 0 only without leading blanks: "-12" is whole, while " 12", "12x" and "-" are not.
  out.whole = signAt == 0 && i > digitsAt && i == text.size();
  return out;
}

}  // namespace

std::optional<Amount> Amount::plus(Amount other) const {
  int64_t result;
  if (__builtin_add_overflow(value_, other.value_, &result) || !isAmount(result)) return std::nullopt;
  return Amount(result);
}

std::optional<Amount> Amount::minus(Amount other) const {
  if (auto result = subtract(value_, other.value_)) return Amount(*result);
  return std::nullopt;
}

std::optional<Amount> Amount::times(int64_t factor) const {
  if (auto result = multiply(value_, factor)) return Amount(*result);
  return std::nullopt;
}

std::optional<Amount> read(const std::string& text) {
  const Scan s = scan(text);
  if (!s.whole || !s.value()) return std::nullopt;
  return Amount(*s.value());
}

bool isWholeNumber(const std::string& text) { return scan(text).whole; }

std::optional<std::string> whyNotAnAmount(const std::string& text, Reading reading) {
  const Scan s = scan(text);
  // For the smallest 64-bit number digits is set, so it passes here and gets the range message
  // below.
  if (reading == Reading::kWhole && (!s.whole || !s.digits)) return std::string("not a whole amount within 64 bits");
  if (!s.value()) return "outside " + std::to_string(kMinAmount) + " to " + std::to_string(kMaxAmount);
  return std::nullopt;
}

std::optional<int64_t> parse(const std::string& text) { return scan(text).value(); }

int64_t parseClamped(const std::string& text) {
  const Scan s = scan(text);
  if (s.value()) return *s.value();
  // Text without digits has already returned 0, so what arrives here is too large in magnitude and
  // its sign picks the end.
  return s.negative ? kMinAmount : kMaxAmount;
}

std::optional<int64_t> subtract(int64_t a, int64_t b) {
  int64_t result;
  if (__builtin_sub_overflow(a, b, &result) || !isAmount(result)) return std::nullopt;
  return result;
}

std::optional<int64_t> multiply(int64_t a, int64_t b) {
  int64_t result;
  if (__builtin_mul_overflow(a, b, &result) || !isAmount(result)) return std::nullopt;
  return result;
}

std::optional<int> addToCount(int count, int64_t delta) {
  int64_t result;
  if (__builtin_add_overflow(static_cast<int64_t>(count), delta, &result)) return std::nullopt;
  // The sum is made in 64 bits first: 2147483647 plus 1 is exact there and refused here, before
  // the cast could change it.
  if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(result);
}

}  // namespace money
