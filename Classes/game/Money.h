// Money and chip amounts travel as decimal texts. One parser reads them, by
// one of three rules named below; arithmetic on amounts is 64-bit and
// checked: a text whose digits do not fit, or a result that would wrap or
// leave the amounts below, is refused rather than silently changed.
//
// The amounts are the 64-bit whole numbers whose negation is one too: a
// formatter writes a minus sign and the magnitude, and the smallest 64-bit
// number has no magnitude of its own, so it is no amount. Every reading
// below treats it as digits that do not fit.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace money {

constexpr int64_t kMaxAmount = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinAmount = -kMaxAmount;
constexpr bool isAmount(int64_t value) { return value >= kMinAmount; }
// The amount nearest to a 64-bit number.
constexpr int64_t nearestAmount(int64_t value) { return isAmount(value) ? value : kMinAmount; }

// A chips amount. Its arithmetic gives none where the result would wrap or
// be no amount.
class Amount {
 public:
  constexpr Amount() = default;
  constexpr Amount(int64_t value) : value_(value) {}  // NOLINT: amounts are numbers

  constexpr int64_t value() const { return value_; }
  std::string text() const { return std::to_string(value_); }
  std::optional<Amount> plus(Amount other) const;
  std::optional<Amount> minus(Amount other) const;
  std::optional<Amount> times(int64_t factor) const;
  friend constexpr bool operator==(Amount a, Amount b) { return a.value_ == b.value_; }
  friend constexpr bool operator<(Amount a, Amount b) { return a.value_ < b.value_; }

 private:
  int64_t value_ = 0;
};

// The whole text is one whole number: an optional sign and digits, nothing
// else. None for anything else (junk is refused) or digits that overflow.
std::optional<Amount> read(const std::string& text);
// Whether `read` accepts the text's form (its digits may still overflow).
bool isWholeNumber(const std::string& text);
// The two ways a text is taken: the whole text one number (`read`), or its
// leading digits (`parse`).
enum class Reading { kWhole, kLeading };
// Why the text gives no amount read that way, in a few words for a log
// line; none when it gives one.
std::optional<std::string> whyNotAnAmount(const std::string& text, Reading reading = Reading::kWhole);
// The way atoi reads: blanks, a sign, digits up to the first other
// character; no digits is 0. None when the digits overflow.
std::optional<int64_t> parse(const std::string& text);
// As `parse`, with digits that overflow giving the nearest amount.
int64_t parseClamped(const std::string& text);

// None when the result is no amount.
std::optional<int64_t> subtract(int64_t a, int64_t b);
std::optional<int64_t> multiply(int64_t a, int64_t b);
// Adds to a 32-bit count; none when the sum does not fit.
std::optional<int> addToCount(int count, int64_t delta);

}  // namespace money
