#include "GameLib/services/analytics/AnalyticsAdapters.h"

#include <utility>

namespace {

std::mutex& adapterMutex() {
  static std::mutex m;
  return m;
}
AnalyticsAdapterObserver& observer() {
  static AnalyticsAdapterObserver o;
  return o;
}
FlurryHandler* g_flurry = nullptr;
AppsFlyerHandler* g_appsFlyer = nullptr;

// Outside the lock: an observer may call the adapters again.
void tell(const char* adapter, const char* operation, std::vector<std::string> args = {},
          std::map<std::string, std::string> parameters = {}) {
  AnalyticsAdapterObserver seen;
  {
    std::lock_guard<std::mutex> lock(adapterMutex());
    seen = observer();
  }
  if (seen) seen(AnalyticsAdapterCall{adapter, operation, std::move(args), std::move(parameters)});
}

std::string text(const char* c) { return c ? c : ""; }

template <typename Adapter>
Adapter* instanceOf(Adapter*& slot, Adapter* (*make)()) {
  bool made = false;
  Adapter* instance;
  {
    std::lock_guard<std::mutex> lock(adapterMutex());
    if (!slot) {
      slot = make();
      made = true;
    }
    instance = slot;
  }
  if (made) tell(Adapter::kTag, "created");
  return instance;
}

template <typename Adapter>
void destroy(Adapter*& slot) {
  Adapter* gone;
  {
    std::lock_guard<std::mutex> lock(adapterMutex());
    gone = slot;
    slot = nullptr;
  }
  delete gone;
}

}  // namespace

void setAnalyticsAdapterObserver(AnalyticsAdapterObserver o) {
  std::lock_guard<std::mutex> lock(adapterMutex());
  observer() = std::move(o);
}

FlurryHandler* FlurryHandler::getInstance() {
  return instanceOf<FlurryHandler>(g_flurry, [] { return new FlurryHandler(); });
}
void FlurryHandler::destruct() { destroy(g_flurry); }
void FlurryHandler::startSession(const std::string& apiKey) { tell(kTag, "startSession", {apiKey}); }
void FlurryHandler::logEvent(const char* name, const Parameters& parameters) {
  tell(kTag, "logEvent", {text(name)}, parameters);
}
void FlurryHandler::logError(const char* errorId, const char* message) {
  tell(kTag, "logError", {text(errorId), text(message)});
}
void FlurryHandler::logPageView(const char* page) { tell(kTag, "logPageView", {text(page)}); }
void FlurryHandler::stopSession() { tell(kTag, "stopSession"); }
void FlurryHandler::setCaptureUncaughtException(bool capture) {
  tell(kTag, "setCaptureUncaughtException", {capture ? "true" : "false"});
}

AppsFlyerHandler* AppsFlyerHandler::getInstance() {
  return instanceOf<AppsFlyerHandler>(g_appsFlyer, [] { return new AppsFlyerHandler(); });
}
void AppsFlyerHandler::destruct() { destroy(g_appsFlyer); }
void AppsFlyerHandler::setAppsFlyerKey(const std::string& key) { tell(kTag, "setAppsFlyerKey", {key}); }
void AppsFlyerHandler::setUserId(const std::string& appId, const std::string& userId) {
  tell(kTag, "setUserId", {appId, userId});
}
void AppsFlyerHandler::setCurrencyCode(const std::string& code) { tell(kTag, "setCurrencyCode", {code}); }
void AppsFlyerHandler::sendTracking() { tell(kTag, "sendTracking"); }
void AppsFlyerHandler::trackEvent(const std::string& name, const Parameters& parameters) {
  tell(kTag, "trackEvent", {name}, parameters);
}
void AppsFlyerHandler::registerUninstall(const std::string& pushToken) {
  tell(kTag, "registerUninstall", {pushToken});
}
