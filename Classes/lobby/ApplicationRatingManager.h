// The rate-the-app prompt: the shared dialog (tag 3200) over the lobby,
// whose "Rate Now" opens the game's store page. Its bookkeeping lives in
// the user-default store under the "kARM" keys; it keeps nothing in memory.
// The launch-time rule (applicationLaunched) prompts on its own by time or
// number of launches; nothing in the game calls it yet.
#pragma once

#include <string>

class ApplicationRatingManager {
 public:
  static constexpr const char* kConfiguredKey = "kARMApplicationConfigured";
  static constexpr const char* kLaunchesKey = "kARMAppLaunchesCount";
  static constexpr const char* kVersionKey = "kARMCurrentAppVersion";
  static constexpr const char* kRatedKey = "kARMRatedCurrentVersion";
  static constexpr const char* kLastPromptKey = "kARMLastPromptTime";
  static constexpr const char* kNextPromptKey = "kARMNextPromptTime";
  static constexpr double kRepromptSec = 432000;  // 5 days
  static constexpr int kLaunchThreshold = 9;       // more than this many launches
  static constexpr int kDialogTag = 3200;
  static constexpr const char* kTitle = "Rate Tivoka";
  static constexpr const char* kMessage =
      "If you enjoy using Tivoka, would you mind taking a moment to rate it? It won't take more than a "
      "minute. Thanks for your support!";
  // The store page is "market://details?id=" and the app's package id, a
  // setting under this key.
  static constexpr const char* kPackageIdKey = "app_package_id";
  static constexpr const char* kDefaultPackageId = "com.zorva.tivoka";

  static ApplicationRatingManager* getInstance();

  void userTapOnRateButton();
  void openRatingDialog();
  void incrementAndUpdateValues();

  void applicationLaunched();
  void performCalculations();
  bool canRate();
  bool canRateOnTheBasisOfTime();
  bool canRateOnTheBasisOfNumberOfLaunches();

  static std::string storeLink();

 private:
  ApplicationRatingManager() = default;
  // A stored time, now when missing or not positive.
  static double timeOrNow(const char* key);
};
