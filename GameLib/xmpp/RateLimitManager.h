#ifndef GAMELIB_XMPP_RATELIMITMANAGER_H
#define GAMELIB_XMPP_RATELIMITMANAGER_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace buzz {

// Counts recent events per key: an event is within the limit when at most
// N events were recorded in the last T seconds. Not locked: one thread only.
class RateLimitManager {
 public:
  class RateLimit {
   public:
    // A count below 1 is taken as 1: the ring needs a slot.
    RateLimit(int maxCount, int periodSeconds);
    int max_count() const { return max_count_; }
    bool IsWithinRateLimit() const;
    void UpdateRateLimit();

   private:
    int next_index_;
    int max_count_;
    int period_seconds_;
    std::vector<uint32_t> event_times_;  // ms; the slot at next_index_ is the oldest
    int recorded_;                       // events recorded, up to max_count_
  };

  RateLimitManager();
  ~RateLimitManager();

  RateLimit* GetRateLimit(const std::string& key);
  bool IsWithinRateLimit(const std::string& key);
  void UpdateRateLimit(const std::string& key, int maxCount, int periodSeconds);
  bool VerifyRateLimit(const std::string& key, int maxCount, int periodSeconds);
  bool VerifyRateLimit(const std::string& key, int maxCount, int periodSeconds, bool alwaysRecord);

 private:
  std::map<std::string, std::unique_ptr<RateLimit>> rate_limits_;
};

extern RateLimitManager task_rate_manager;

}  // namespace buzz

#endif
