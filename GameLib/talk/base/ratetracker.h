// Units per second, measured over whole seconds; the part-second's share is
// carried into the next measurement.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talk_base {

class RateTracker {
 public:
  RateTracker() = default;
  virtual ~RateTracker() = default;

  size_t total_units() const { return total_units_; }
  size_t units_second();
  void Update(size_t units) { total_units_ += units; }

 protected:
  // Milliseconds; tests override it to drive the tracker.
  virtual uint32_t Time() const;

 private:
  static const uint32_t kNotStarted = 0xFFFFFFFFu;

  size_t total_units_ = 0;
  size_t units_second_ = 0;
  uint32_t last_units_second_time_ = kNotStarted;
  size_t last_units_second_calc_ = 0;
};

}  // namespace talk_base
