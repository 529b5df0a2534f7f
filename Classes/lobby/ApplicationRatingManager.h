// STAND-IN until the rating prompt is built: the rate-the-app request is
// counted and nothing is shown.
#pragma once

class ApplicationRatingManager {
 public:
  static ApplicationRatingManager* getInstance() {
    static ApplicationRatingManager manager;
    return &manager;
  }
  void userTapOnRateButton() { ++rateRequests_; }
  int rateRequests() const { return rateRequests_; }

 private:
  int rateRequests_ = 0;
};
