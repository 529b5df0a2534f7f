// The process-wide analytics front. It reads the two configuration files at
// creation, sets up the provider adapters and the tracker tables, keeps the
// general parameters every report carries, takes the settings the server
// pushes at each login (downloading changed configuration files, which take
// effect at the next start), records the session start, hands the push token
// to the attribution provider and forwards install and login notifications to
// the install tracker.
//
// Main thread, except the listeners-ready slot (XMPP thread: it only starts a
// listener) and the install and login notifications, which may come from the
// device bridge's attribution thread and only reach the tracker.
#pragma once

#include <rapidjson/document.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/analytics/IniReader.h"
#include "GameLib/services/analytics/InstallTracker.h"
#include "GameLib/talk/base/sigslot.h"

struct AnalyticsParameter;
class CJabber;

namespace zorva {

extern const std::string PLATFORM;  // "android"

// The values attached to reports: eighteen texts numbered 1 to 18, the
// session start and the two separators of a composed value.
struct GeneralParams {
  static constexpr int kCount = 18;
  static constexpr int kRelativeTimeNumber = 13;

  GeneralParams();
  // Number 1 to 18; the key each is reported under.
  static const std::string& keyOf(int number);
  std::string& text(int number) { return texts[number - 1]; }
  const std::string& text(int number) const { return texts[number - 1]; }

  // For each tracker entry (name, specification of numbers joined by ":"):
  // "key-value" of each number named, joined by ":".
  std::map<std::string, std::string> fillMap(const std::map<std::string, std::string>& trackers);
  // "<(now - start) / 10000>s" once a session start is known, else the
  // number 13 as it stands ("NA" until first computed).
  std::string getRelativeTimeFromLaunch();

  std::array<std::string, kCount> texts;
  int64_t sessionStart = 0;  // whole seconds on the engine clock; 0: none yet
  std::string pairSeparator = ":";
  std::string keyValueSeparator = "-";
};

class AnalyticsHandler : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  using Trackers = std::map<std::string, std::string>;
  using Parameters = std::map<std::string, std::string>;

  // The keys file's key word, a setting that has to equal the word the file
  // was made with.
  static constexpr const char* kKeyWordKey = "analytics_key_word";
  static constexpr const char* kDefaultKeyWord = "TVK";
  static constexpr uint32_t kConfigFileTtlSeconds = 31536000;  // 365 days

  // One per process, made on first use (thread-safe), never destroyed.
  static AnalyticsHandler* getInstance();
  // Start-up: the session controller and the device bridge reach the
  // process's handler from here on.
  static void install();
  // Tests install handlers of their own; null removes the installed one.
  static void install(AnalyticsHandler* handler);

  // Null tracker: the process's. Reads both configuration files.
  explicit AnalyticsHandler(InstallTracker* tracker = nullptr);
  ~AnalyticsHandler() override;
  AnalyticsHandler(const AnalyticsHandler&) = delete;
  AnalyticsHandler& operator=(const AnalyticsHandler&) = delete;

  // Connects the listeners-ready slot to a session controller (at its
  // construction, before it can log in).
  void attach(CJabber& jabber);
  void initialize();
  void onInitListeners();
  void readIni();
  void setParamsFromServer(std::unique_ptr<AnalyticsParameter> parameters);
  void setSessionStartTime();
  void setUserLevel(const std::string& level);
  void onPushTokenReceived(const std::string& token);
  void notifyServer(InstallTracker::RequestType type, const std::string& text);
  void stop();
  void stopFlurry();
  void stopAppsflyer();
  void setCaptureUncaughtException(bool capture);
  Trackers getKeyValMapForTracker(const std::string& section, const std::string& countKey,
                                  const std::string& keyPrefix, const std::string& valuePrefix);

  // Reports: routed by the events file to the providers, nothing calls them.
  void logEvent(const char* name, Parameters parameters);
  void logError(const char* errorId, const char* message, Parameters parameters);
  void logPageView(const char* page, Parameters parameters);
  void fillGeneralParams();
  void sendEvent(const char* name, const Parameters& parameters);
  std::string buildRequest(const char* name, const Parameters& parameters);

  // One member for a JSON document.
  struct JsonParam {
    enum Kind { OBJECT = 3, STRING_LIST = 4, TEXT = 5, INTEGER = 6 };
    rapidjson::Document* document = nullptr;
    std::string key;
    std::string value;
    std::vector<std::string> list;
    int kind = TEXT;
    std::string objectName = "ObjectDefaultName";
  };
  // Kind 3 adds key: value to the object member named objectName (made when
  // missing); an unknown kind adds nothing.
  static void addParamToJson(const JsonParam& member);
  static std::string addParam(const std::string& key, const std::string& value, bool first);
  static std::vector<std::string> getVectorFromTokenSeperatedString(const std::string& text,
                                                                    char separator);
  static std::string trim(const std::string& text);

  // The signed-in player's gender, as the social platform front knows it;
  // that front installs it (until then the gender stays empty).
  using GenderSource = std::function<std::string()>;
  static void setGenderSource(GenderSource source);

  GeneralParams& generalParams() { return general_; }
  const IniReader* keysReader() const { return keysReader_.get(); }
  const IniReader* eventsReader() const { return eventsReader_.get(); }
  const Trackers& flurryTrackers() const { return flurryTrackers_; }
  const Trackers& appsFlyerTrackers() const { return appsFlyerTrackers_; }
  const Trackers& makerTrackers() const { return makerTrackers_; }
  bool customEvents() const { return customEvents_; }

 private:
  class Links;

  void fetchConfigFile(const std::string& storeKey, const std::string& url,
                       const std::string& cacheKey);
  // The report's routing list; with `readsMarker` a "NotCustomEvent" in it
  // turns custom events off.
  std::vector<std::string> routingOf(const std::string& name, bool readsMarker);
  // Compose one provider's parameters, adding the caller's while custom
  // events are on.
  Parameters compose(const Trackers& trackers, const Parameters& parameters);

  static constexpr const char* kTag = "ANALYTICS";
  InstallTracker* tracker_;
  GeneralParams general_;
  std::unique_ptr<IniReader> keysReader_;
  std::unique_ptr<IniReader> eventsReader_;
  bool customEvents_ = true;
  Trackers flurryTrackers_;
  Trackers appsFlyerTrackers_;
  Trackers makerTrackers_;
  std::unique_ptr<Links> links_;
  // Closures that outlive a handler (tests make several) find it gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  static std::atomic<AnalyticsHandler*> installed_;
};

// Pieces between commas, in order; empty ones kept (a trailing comma adds
// none); an empty text gives none. No trimming.
std::vector<std::string> getVectorFromCommaSeperatedString(const std::string& text);

}  // namespace zorva
