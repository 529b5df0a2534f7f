// The adapters of the two outside analytics providers. The system binds no
// provider software: every operation returns at once and does nothing. The
// calls and their arguments are what the analytics handler fixes, so an
// observer (tests) may see each one; none is logged, since the provider keys
// pass through them.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// One adapter call: the adapter's tag, the operation, its texts in order and
// its parameter map. An adapter's construction is the operation "created".
struct AnalyticsAdapterCall {
  std::string adapter;
  std::string operation;
  std::vector<std::string> args;
  std::map<std::string, std::string> parameters;
};
using AnalyticsAdapterObserver = std::function<void(const AnalyticsAdapterCall&)>;
// Any thread; null removes it.
void setAnalyticsAdapterObserver(AnalyticsAdapterObserver observer);

class FlurryHandler {
 public:
  using Parameters = std::map<std::string, std::string>;

  // Created on first use; destruct() deletes it, the next getInstance() makes
  // a new one.
  static FlurryHandler* getInstance();
  static void destruct();

  void startSession(const std::string& apiKey);
  void logEvent(const char* name, const Parameters& parameters);
  void logError(const char* errorId, const char* message);
  void logPageView(const char* page);
  void stopSession();
  void setCaptureUncaughtException(bool capture);

  static constexpr const char* kTag = "FLURRY";

 private:
  FlurryHandler() = default;
};

class AppsFlyerHandler {
 public:
  using Parameters = std::map<std::string, std::string>;

  static AppsFlyerHandler* getInstance();
  static void destruct();

  void setAppsFlyerKey(const std::string& key);
  void setUserId(const std::string& appId, const std::string& userId);
  void setCurrencyCode(const std::string& code);
  void sendTracking();
  void trackEvent(const std::string& name, const Parameters& parameters);
  void registerUninstall(const std::string& pushToken);

  static constexpr const char* kTag = "AppsFlyerHandler";

 private:
  AppsFlyerHandler() = default;
};
