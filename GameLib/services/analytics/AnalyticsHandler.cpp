#include "GameLib/services/analytics/AnalyticsHandler.h"

#include <algorithm>
#include <utility>

#include "GameLib/services/analytics/AnalyticsAdapters.h"
#include "GameLib/services/device/AnalyticsLink.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/foundation/Constants.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/web/ORequest.h"
#include "GameLib/services/web/WebManager.h"
#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/lobby/AnalyticsParameterMessages.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/SessionServices.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"

namespace zorva {

const std::string PLATFORM = "android";

// ---------------------------------------------------------------- general parameters

GeneralParams::GeneralParams() { text(kRelativeTimeNumber) = "NA"; }

const std::string& GeneralParams::keyOf(int number) {
  static const std::string* const kKeys[kCount] = {
      &PARAM_PLATFORM,           &PARAM_OS_VERSION,     &PARAM_DEVICE_NAME,
      &PARAM_DEVICE_ID,          &PARAM_LATITUDE,       &PARAM_LONGITUDE,
      &PARAM_GENDER,             &PARAM_USER_ID,        &PARAM_LOGIN_TYPE,
      &PARAM_IS_PAID_USER,       &PARAM_FIRST_TIME_LOGIN, &PARAM_LEVEL,
      &PARAM_RELATIVE_TIME_FROM_LAUNCH, &PARAM_INSTALLER_STORE_NAME, &PARAM_APP_VERSION,
      &PARAM_INITIAL_CHIPS,      &PARAM_ALLOWED_PERMISSIONS, &PARAM_LOCALE_LANGUAGE};
  return *kKeys[number - 1];
}

std::map<std::string, std::string> GeneralParams::fillMap(
    const std::map<std::string, std::string>& trackers) {
  std::map<std::string, std::string> composed;
  for (const auto& entry : trackers) {
    std::string value;
    for (const std::string& piece :
         AnalyticsHandler::getVectorFromTokenSeperatedString(entry.second, pairSeparator[0])) {
      const int number = protocol::number(piece);
      if (number < 1 || number > kCount) continue;
      const std::string current =
          number == kRelativeTimeNumber ? getRelativeTimeFromLaunch() : text(number);
      value += keyOf(number) + keyValueSeparator + current + pairSeparator;
    }
    if (!value.empty()) value.pop_back();
    composed.emplace(entry.first, value);
  }
  return composed;
}

std::string GeneralParams::getRelativeTimeFromLaunch() {
  if (sessionStart > 0) {
    const int64_t now = plat::EngineClock::nowMs() / 1000;
    // The divisor is the one the reports have always been read with.
    text(kRelativeTimeNumber) = std::to_string((now - sessionStart) / 10000) + "s";
  }
  return text(kRelativeTimeNumber);
}

// ---------------------------------------------------------------- links

// The handler as the session controller and the device bridge see it.
class AnalyticsHandler::Links : public buzz::SessionAnalytics, public AnalyticsFront {
 public:
  explicit Links(AnalyticsHandler& handler) : handler_(handler) {}

  void attach(CJabber& jabber) override { handler_.attach(jabber); }
  void initialize() override { handler_.initialize(); }
  void stop() override { handler_.stop(); }
  void setSessionStartTime() override { handler_.setSessionStartTime(); }
  void notifyServer(buzz::SessionAnalytics::RequestType kind, const std::string& text) override {
    handler_.notifyServer(static_cast<InstallTracker::RequestType>(kind), text);
  }
  void onPushTokenReceived(const std::string& token) override { handler_.onPushTokenReceived(token); }
  void notifyServer(AnalyticsFront::RequestType type, const std::string& text) override {
    handler_.notifyServer(static_cast<InstallTracker::RequestType>(type), text);
  }

 private:
  AnalyticsHandler& handler_;
};

std::atomic<AnalyticsHandler*> AnalyticsHandler::installed_{nullptr};

AnalyticsHandler* AnalyticsHandler::getInstance() {
  // Never destroyed: the links it installs are used until the process ends.
  static AnalyticsHandler* const instance = new AnalyticsHandler();
  return instance;
}

void AnalyticsHandler::install() { install(getInstance()); }

void AnalyticsHandler::install(AnalyticsHandler* handler) {
  installed_ = handler;
  buzz::SessionServices::installAnalytics(handler ? handler->links_.get() : nullptr);
  setAnalyticsFront(handler ? handler->links_.get() : nullptr);
}

// ---------------------------------------------------------------- life cycle

AnalyticsHandler::AnalyticsHandler(InstallTracker* tracker)
    : tracker_(tracker ? tracker : InstallTracker::getInstance()), links_(new Links(*this)) {
  if (CJabber::isJabberInitialised()) attach(*CJabber::getInstance());
  readIni();
}

AnalyticsHandler::~AnalyticsHandler() {
  CJabber::disconnectInStep(*this);
  *alive_ = false;
  if (installed_.load() == this) install(nullptr);
}

void AnalyticsHandler::attach(CJabber& jabber) {
  // Never twice on one controller.
  jabber.SignalListenersReady.disconnect(this);
  jabber.SignalListenersReady.connect(this, &AnalyticsHandler::onInitListeners);
}

void AnalyticsHandler::readIni() {
  WebManager* web = WebManager::getInstance();
  std::string keysFile = web->getCompleteFileName(KEYS_FILE_NAME, "");
  if (keysFile.empty()) keysFile = KEYS_FILE_NAME;
  std::string eventsFile = web->getCompleteFileName(EVENTS_FILE_NAME, "");
  if (eventsFile.empty()) eventsFile = EVENTS_FILE_NAME;
  Log::getInstance()->writeLog(Log::LOG_DEBUG, kTag, "keysFileName is %s and eventsFileName is %s",
                               keysFile.c_str(), eventsFile.c_str());
  const std::string keyWord =
      plat::UserDefault::getInstance()->getStringForKey(kKeyWordKey, kDefaultKeyWord);
  keysReader_ = std::make_unique<IniReader>(keysFile);
  keysReader_->read_encrypted_file(keyWord, "=");
  eventsReader_ = std::make_unique<IniReader>(eventsFile);
  eventsReader_->read_ini_file("=");
}

void AnalyticsHandler::initialize() {
  const std::string flurryKey = keysReader_->get_value(PLATFORM, FLURRY_API_KEY, "");
  if (!flurryKey.empty()) {
    FlurryHandler::getInstance()->startSession(flurryKey);
    flurryTrackers_ = getKeyValMapForTracker(SECTION_TRACKER, FLURRY_PARAMS_NUM, FLURRY_KEY, FLURRY_VALUE);
  }
  const std::string appsFlyerKey = keysReader_->get_value(PLATFORM, APPSFLYER_API_KEY, "");
  if (!appsFlyerKey.empty()) {
    AppsFlyerHandler* appsFlyer = AppsFlyerHandler::getInstance();
    DeviceHelper* device = DeviceHelper::getInstance();
    appsFlyer->setAppsFlyerKey(appsFlyerKey);
    appsFlyer->setUserId(keysReader_->get_value(PLATFORM, APPSFLYER_APP_ID, ""), device->getAndroidId());
    appsFlyer->setCurrencyCode(device->getCurrencyCode());
    appsFlyer->sendTracking();
    appsFlyerTrackers_ =
        getKeyValMapForTracker(SECTION_TRACKER, APPSFLYER_PARAMS_NUM, APPSFLYER_KEY, APPSFLYER_VALUE);
  }
  makerTrackers_ = getKeyValMapForTracker(SECTION_TRACKER, ZORVA_ANALYTICS_PARAMS_NUM,
                                          ZORVA_ANALYTICS_KEY, ZORVA_ANALYTICS_VALUE);
}

AnalyticsHandler::Trackers AnalyticsHandler::getKeyValMapForTracker(const std::string& section,
                                                                    const std::string& countKey,
                                                                    const std::string& keyPrefix,
                                                                    const std::string& valuePrefix) {
  Trackers table;
  const int count = protocol::number(eventsReader_->get_value(section, countKey, ""));
  // Past the highest number the file holds every pair reads empty and only
  // the first of them counts, so a huge count costs no more than that.
  int highest = 0;
  for (const std::string& prefix : {keyPrefix, valuePrefix}) {
    const std::string start = IniReader::make_key(section, prefix);
    for (auto it = eventsReader_->table().lower_bound(start);
         it != eventsReader_->table().end() && it->first.compare(0, start.size(), start) == 0; ++it) {
      const std::string digits = it->first.substr(start.size());
      if (!digits.empty() && digits.size() < 10 &&
          std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        highest = std::max(highest, std::stoi(digits));
    }
  }
  const int last = std::min(count, highest + 1);
  for (int i = 1; i <= last; ++i) {
    const std::string number = std::to_string(i);
    table.emplace(eventsReader_->get_value(section, keyPrefix + number, ""),
                  eventsReader_->get_value(section, valuePrefix + number, ""));
  }
  return table;
}

void AnalyticsHandler::onInitListeners() {
  // XMPP thread, at the start of every login.
  if (!CJabber::getXmppClient()) return;
  auto* listener = new talk_common::AnalyticsParameterTask();
  std::weak_ptr<bool> alive = alive_;
  listener->callback = [this, alive](std::unique_ptr<AnalyticsParameter> record) {
    if (alive.lock()) setParamsFromServer(std::move(record));
  };
  listener->Start();
}

void AnalyticsHandler::setParamsFromServer(std::unique_ptr<AnalyticsParameter> record) {
  if (!record) return;
  general_.text(12) = record->level;
  general_.text(16) = record->chips;
  general_.text(10) = record->is_paid_user;
  general_.text(11) = record->is_first_time_login;
  fetchConfigFile(KEYS_URL_KEY, record->keys_ini_url, KEYS_FILE_NAME);
  fetchConfigFile(EVENTS_URL_KEY, record->events_ini_url, EVENTS_FILE_NAME);
}

void AnalyticsHandler::fetchConfigFile(const std::string& storeKey, const std::string& url,
                                       const std::string& cacheKey) {
  const std::string stored = plat::UserDefault::getInstance()->getStringForKey(storeKey.c_str(), "");
  if (!stored.empty() && stored == url) return;
  auto* request = new ORequest(url, nullptr, "", false, kConfigFileTtlSeconds);
  request->cacheKey = cacheKey;
  // The server names the address: https only.
  request->httpsOnly = true;
  // The key names the file, not the address: a cached copy of the old
  // address must not stand for the new one.
  request->alwaysDownload = true;
  // The address is kept only once its file is in the cache, so a download
  // that fails is tried again at the next push. Read at the next start.
  WebManager::getInstance()->fetchWebPage(request, [storeKey, url](bool inDiskCache) {
    if (!inDiskCache) return;
    auto* store = plat::UserDefault::getInstance();
    store->setStringForKey(storeKey.c_str(), url);
    store->flush();
  });
}

void AnalyticsHandler::setSessionStartTime() {
  general_.sessionStart = plat::EngineClock::nowMs() / 1000;
}

void AnalyticsHandler::setUserLevel(const std::string& level) { general_.text(12) = level; }

void AnalyticsHandler::onPushTokenReceived(const std::string& token) {
  AppsFlyerHandler::getInstance()->registerUninstall(token);
}

void AnalyticsHandler::notifyServer(InstallTracker::RequestType type, const std::string& text) {
  tracker_->notify_server(type, text);
}

void AnalyticsHandler::stop() {
  FlurryHandler::getInstance()->stopSession();
  AppsFlyerHandler::destruct();
}

void AnalyticsHandler::stopFlurry() { FlurryHandler::getInstance()->stopSession(); }

void AnalyticsHandler::stopAppsflyer() { AppsFlyerHandler::destruct(); }

void AnalyticsHandler::setCaptureUncaughtException(bool capture) {
  FlurryHandler::getInstance()->setCaptureUncaughtException(capture);
}

std::vector<std::string> getVectorFromCommaSeperatedString(const std::string& text) {
  return AnalyticsHandler::getVectorFromTokenSeperatedString(text, ',');
}

}  // namespace zorva
