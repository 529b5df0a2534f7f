#include "GameLib/xmpp/RateLimitManager.h"

#include "GameLib/talk/base/timeutils.h"

namespace buzz {

RateLimitManager task_rate_manager;

RateLimitManager::RateLimit::RateLimit(int maxCount, int periodSeconds)
    : next_index_(0),
      max_count_(maxCount > 0 ? maxCount : 1),
      period_seconds_(periodSeconds),
      event_times_(static_cast<size_t>(max_count_), 0u),
      recorded_(0) {}

bool RateLimitManager::RateLimit::IsWithinRateLimit() const {
  // Fewer than N events recorded: the slot ahead was never written, which
  // counts as an event long ago (its 0 could read as "in the future" through
  // the wrap-around difference).
  if (recorded_ < max_count_) return true;
  uint32_t oldest = event_times_[static_cast<size_t>(next_index_)];
  return talk_base::TimeDiff(talk_base::Time(), oldest) >=
         static_cast<int32_t>(period_seconds_) * 1000;
}

void RateLimitManager::RateLimit::UpdateRateLimit() {
  event_times_[static_cast<size_t>(next_index_)] = talk_base::Time();
  next_index_ = (next_index_ + 1) % max_count_;
  if (recorded_ < max_count_) ++recorded_;
}

RateLimitManager::RateLimitManager() = default;
RateLimitManager::~RateLimitManager() = default;

RateLimitManager::RateLimit* RateLimitManager::GetRateLimit(const std::string& key) {
  auto it = rate_limits_.find(key);
  return it == rate_limits_.end() ? nullptr : it->second.get();
}

bool RateLimitManager::IsWithinRateLimit(const std::string& key) {
  RateLimit* limit = GetRateLimit(key);
  return !limit || limit->IsWithinRateLimit();
}

void RateLimitManager::UpdateRateLimit(const std::string& key, int maxCount, int periodSeconds) {
  std::unique_ptr<RateLimit>& limit = rate_limits_[key];
  if (!limit) limit.reset(new RateLimit(maxCount, periodSeconds));  // first N and T stay
  limit->UpdateRateLimit();
}

bool RateLimitManager::VerifyRateLimit(const std::string& key, int maxCount, int periodSeconds) {
  return VerifyRateLimit(key, maxCount, periodSeconds, false);
}

bool RateLimitManager::VerifyRateLimit(const std::string& key, int maxCount, int periodSeconds,
                                       bool alwaysRecord) {
  bool within = IsWithinRateLimit(key);
  if (within || alwaysRecord) UpdateRateLimit(key, maxCount, periodSeconds);
  return within;
}

}  // namespace buzz
