#include "GameLib/talk/base/ratetracker.h"

#include "GameLib/talk/base/timeutils.h"

namespace talk_base {

uint32_t RateTracker::Time() const { return talk_base::Time(); }

size_t RateTracker::units_second() {
  const uint32_t now = Time();
  if (last_units_second_time_ == kNotStarted) {
    last_units_second_time_ = now;
    last_units_second_calc_ = total_units_;
    return units_second_;
  }
  // Signed difference so a wrapped clock still measures forwards.
  const int32_t elapsed = static_cast<int32_t>(now - last_units_second_time_);
  if (elapsed < 1000) return units_second_;
  const size_t ms = static_cast<size_t>(elapsed);
  const size_t diff = total_units_ - last_units_second_calc_;
  const size_t excess = (ms % 1000) * diff / ms;
  units_second_ = (diff - excess) / (ms / 1000);
  last_units_second_time_ = now - static_cast<uint32_t>(ms % 1000);
  last_units_second_calc_ = total_units_ - excess;
  return units_second_;
}

}  // namespace talk_base
