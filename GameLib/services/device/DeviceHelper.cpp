#include "GameLib/services/device/DeviceHelper.h"

#include <algorithm>

#include "GameLib/services/device/AnalyticsLink.h"
#include "GameLib/services/device/JavaCall.h"
#include "GameLib/services/device/LocationManager.h"
#include "GameLib/services/device/MainThread.h"
#include "GameLib/services/device/SessionLink.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/Language.h"
#include "platform/UserDefault.h"

namespace zorva {
namespace {

constexpr const char* kHelperClass = "com/zorva/DeviceHelper/Helper";
constexpr const char* kUniqueIdKey = "unique_identifier";
constexpr const char* kTextResult = "()Ljava/lang/String;";

// Recursive: a Java method called while the helper is being built may call
// straight back into an entry point on the same thread.
std::recursive_mutex& instanceMutex() {
  static std::recursive_mutex m;
  return m;
}
DeviceHelper* g_instance = nullptr;

DeviceHelper* currentInstance() {
  std::lock_guard<std::recursive_mutex> lock(instanceMutex());
  return g_instance;
}

std::string helperText(const char* method) {
  return java::callString(kHelperClass, method, kTextResult);
}

// Answers every waiting callback in request order, each with its own copy.
void answerAll(std::vector<DeviceHelper::ResultCallback>& callbacks, bool success,
               const std::string& value) {
  std::vector<DeviceHelper::ResultCallback> waiting;
  waiting.swap(callbacks);
  for (auto& callback : waiting) callback(success, value);
}

}  // namespace

DeviceHelper* DeviceHelper::getInstance() {
  std::lock_guard<std::recursive_mutex> lock(instanceMutex());
  if (!g_instance) {
    // Published before Java is asked, so a re-entrant call finds it.
    g_instance = new DeviceHelper();
    g_instance->initialiseFromJava();
  }
  return g_instance;
}

void DeviceHelper::destroyInstance() {
  std::lock_guard<std::recursive_mutex> lock(instanceMutex());
  delete g_instance;
  g_instance = nullptr;
}

void DeviceHelper::initialiseFromJava() {
  m_isNetworkAvailable = isNetworkAvailableAndroidJNI();
  getAdvertisingIdJNI();
}

void DeviceHelper::onMainThread(std::function<void(DeviceHelper&)> fn) {
  postToMainThread([fn = std::move(fn)] {
    if (DeviceHelper* helper = currentInstance()) fn(*helper);
  });
}

void DeviceHelper::SetNetworkChangeListener(NetworkChangeListener listener) {
  if (!listener) return;
  talk_base::CritScope lock(&m_listenerLock);
  m_networkChangeListeners.push_back(std::move(listener));
}

void DeviceHelper::OnNetworkReachabilityChange(bool reachable) {
  Log::getInstance()->writeLog(Log::LOG_DEBUG, m_tag, "DeviceHelper Callback isReachable : %d",
                               reachable ? 1 : 0);
  m_isNetworkAvailable = reachable;
  talk_base::CritScope lock(&m_listenerLock);
  for (const auto& listener : m_networkChangeListeners)
    postToMainThread<bool>(listener, std::make_unique<bool>(reachable));
}

std::string DeviceHelper::getNormalizedDeviceId() { return getUniqueIdentifier(false, nullptr); }

std::string DeviceHelper::getUniqueIdentifier(bool flag, ResultCallback callback) {
  if (callback) m_deviceIdCallbacks.push_back(std::move(callback));
  std::string id = m_uniqueId;
  if (id.empty()) {
    auto* store = plat::UserDefault::getInstance();
    id = store->getStringForKey(kUniqueIdKey, "");
    if (id.empty()) {
      id = getDeviceIdJNI(flag);
      // Stored even when empty: the next call then asks Java again. Flushed,
      // so the id outlives a process that ends before anything else flushes.
      store->setStringForKey(kUniqueIdKey, id);
      store->flush();
    }
    m_uniqueId = id;
  }
  if (!id.empty()) onDeviceIdRcvd(true, id);
  return id;
}

void DeviceHelper::onDeviceIdRcvd(bool success, const std::string& id) {
  onMainThread([success, id](DeviceHelper& self) {
    self.m_uniqueId = id;
    if (!id.empty()) {
      auto* store = plat::UserDefault::getInstance();
      store->setStringForKey(kUniqueIdKey, id);
      store->flush();
    }
    answerAll(self.m_deviceIdCallbacks, success, id);
  });
}

std::string DeviceHelper::getAndroidId() {
  if (m_androidId.empty()) m_androidId = getAndroidIdJNI();
  return m_androidId;
}

std::string DeviceHelper::getAdvertisingId() {
  std::string id;
  {
    talk_base::CritScope lock(&m_listenerLock);
    id = m_advertisingId;
  }
  // Outside the lock: Java may answer on this very thread.
  if (id.empty()) getAdvertisingIdJNI();
  return id;
}

void DeviceHelper::setAdvertisingId(const std::string& id) {
  talk_base::CritScope lock(&m_listenerLock);
  m_advertisingId = id;
}

std::string DeviceHelper::getAppName() { return getAppNameJNI(); }
std::string DeviceHelper::getInstalledApplications() { return getInstalledApplicationsJNI(); }
std::string DeviceHelper::getDeviceSizeType() { return getDeviceSizeTypeJNI(); }
std::string DeviceHelper::getInstallerStoreName() { return getInstallerStoreNameJNI(); }
std::string DeviceHelper::getAppVersion() { return getAppVersionJNI(); }
std::string DeviceHelper::getOperator() { return getOperatorJNI(); }
std::string DeviceHelper::getDeviceModel() { return getDeviceModelJNI(); }
std::string DeviceHelper::getDeviceOEM() { return getDeviceOEMJNI(); }
std::string DeviceHelper::getDeviceOsVer() { return getDeviceOSVersionJNI(); }
std::string DeviceHelper::getNetworkType() { return getNetworkTypeJNI(); }
std::string DeviceHelper::getCurrencySymbol() { return getCurrencySymbolJNI(); }
std::string DeviceHelper::getCurrencyCode() { return getCurrencyCodeJNI(); }
std::string DeviceHelper::getAllowedPermissions() { return getAllowedPermissionsJNI(); }

std::string DeviceHelper::getLocaleLanguage() {
  // In the engine's numbering.
  static const char* const kNames[] = {
      "ENGLISH",   "CHINESE", "FRENCH",    "ITALIAN",   "GERMAN",    "SPANISH", "DUTCH",
      "RUSSIAN",   "KOREAN",  "JAPANESE",  "HUNGARIAN", "PORTUGUESE", "ARABIC", "NORWEGIAN",
      "POLISH",    "TURKISH", "UKRAINIAN", "ROMANIAN",  "BULGARIAN"};
  const int language = plat::getCurrentLanguage();
  const int count = static_cast<int>(sizeof kNames / sizeof kNames[0]);
  return language >= 0 && language < count ? kNames[language] : "ENGLISH";
}

std::string DeviceHelper::getNumberInFormat(int64_t number) {
  return getNumberInFormatJNI(std::to_string(number));
}

std::string DeviceHelper::getNumberInShortFormat(int64_t number) {
  return getNumberInShortJNI(std::to_string(number));
}

bool DeviceHelper::isAppOnForeground() { return isAppOnForegroundJNI(); }

DeviceHelper::StringMap DeviceHelper::getKeyValueFromUrl(const std::string& url) {
  return getKeyValueFromUrlJNI(url);
}

void DeviceHelper::saveAndGetImagePathInExternalStorage(const std::string& imagePath,
                                                        ResultCallback callback) {
  if (callback) m_externalPathCallbacks.push_back(std::move(callback));
  saveAndGetImagePathInExternalStorageJNI(imagePath);
}

void DeviceHelper::onExternalPathReceived(bool success, const std::string& path) {
  onMainThread([success, path](DeviceHelper& self) {
    answerAll(self.m_externalPathCallbacks, success, path);
  });
}

void DeviceHelper::onMessageFromIntentRecieved(StringMap message) {
  onMainThread([message = std::move(message)](DeviceHelper& self) {
    if (self.m_deepIntegratedMessageCallback) self.m_deepIntegratedMessageCallback(message);
  });
}

void DeviceHelper::getLocation() { getLocationJNI(); }

void DeviceHelper::updateLocation(bool success, const std::string& latitude,
                                  const std::string& longitude) {
  auto location = std::make_unique<LocationStruct>();
  location->latitude = latitude;
  location->longitude = longitude;
  postToMainThread<LocationStruct>(
      [success](std::unique_ptr<LocationStruct> where) {
        LocationManager::getInstance()->updateLocation(success, where->latitude,
                                                       where->longitude);
      },
      std::move(location));
}

std::string DeviceHelper::getUserID() {
  std::string node;
  withSession([&node](SessionControl& session) { node = session.myJidNode(); });
  return node;
}

std::string DeviceHelper::getToken() {
  std::string secret;
  withSession([&secret](SessionControl& session) { secret = session.loginSecret(); });
  // The protected holder gives a NUL-terminated text.
  return std::string(secret.c_str());
}

void CallTracker::addListener(CallTrackerListener* listener) {
  if (!listener) return;
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) return;
  m_listeners.push_back(listener);
}

void CallTracker::removeListener(CallTrackerListener* listener) {
  auto it = std::find(m_listeners.rbegin(), m_listeners.rend(), listener);
  if (it != m_listeners.rend()) m_listeners.erase(std::next(it).base());
}

void CallTracker::onCallStateChange(OCallState state) {
  for (auto* listener : m_listeners) listener->onCallStateChange(state);
}

bool isNetworkAvailableAndroidJNI() {
  return java::callBool(kHelperClass, "isNetworkAvailable", "()Z");
}
void getAdvertisingIdJNI() { java::call(kHelperClass, "getAdvertisingId", "()V", {}); }
std::string getAndroidIdJNI() { return helperText("getAndroidId"); }
std::string getDeviceIdJNI(bool flag) {
  return java::callString(kHelperClass, "getDeviceId", "(Z)Ljava/lang/String;", {flag});
}
std::string getAppNameJNI() { return helperText("getApplicationName"); }
std::string getInstalledApplicationsJNI() { return helperText("getInstalledApplications"); }
std::string getDeviceSizeTypeJNI() { return helperText("getLayOutSizeType"); }
std::string getInstallerStoreNameJNI() { return helperText("getInstallerStoreName"); }
std::string getAppVersionJNI() { return helperText("getAppVersionName"); }
std::string getOperatorJNI() { return helperText("getOperator"); }
std::string getDeviceOEMJNI() { return helperText("getDeviceOEM"); }
std::string getDeviceOSVersionJNI() { return helperText("getDeviceOSVersion"); }
std::string getDeviceModelJNI() { return helperText("getDeviceModel"); }
std::string getNetworkTypeJNI() { return helperText("getNetworkType"); }
void getLocationJNI() { java::call(kHelperClass, "getLocation", "()V", {}); }
std::string getNumberInFormatJNI(const std::string& number) {
  return java::callString(kHelperClass, "getNumberInFormat",
                          "(Ljava/lang/String;)Ljava/lang/String;", {number});
}
std::string getCurrencySymbolJNI() { return helperText("getCurrencySymbol"); }
std::string getNumberInShortJNI(const std::string& number) {
  return java::callString(kHelperClass, "getNumberInShort",
                          "(Ljava/lang/String;)Ljava/lang/String;", {number}, number);
}
std::string getCurrencyCodeJNI() { return helperText("getCurrencyCode"); }
std::string getAllowedPermissionsJNI() { return helperText("getAllowedPermissions"); }
void saveAndGetImagePathInExternalStorageJNI(const std::string& imagePath) {
  java::call(kHelperClass, "saveAndGetExternalImagePath", "(Ljava/lang/String;)V", {imagePath});
}
std::map<std::string, std::string> getKeyValueFromUrlJNI(const std::string& url) {
  return java::callMap(kHelperClass, "getKeyValueFromUrl",
                       "(Ljava/lang/String;)Lorg/json/JSONObject;", {url});
}
bool isAppOnForegroundJNI() { return java::callBool(kHelperClass, "isAppOnForeground", "()Z"); }

}  // namespace zorva

extern "C" void Java_com_zorva_DeviceHelper_NetworkChangedReceiver_reachabilityCallback(
    JNIEnv*, jobject, jboolean reachable) {
  zorva::DeviceHelper::getInstance()->OnNetworkReachabilityChange(reachable != 0);
}

extern "C" void Java_com_zorva_DeviceHelper_Helper_deepIntegratedMessageRecieved(JNIEnv*, jobject,
                                                                                 jobject message) {
  zorva::DeviceHelper::getInstance()->onMessageFromIntentRecieved(
      plat::jni::jsonObjectToMap(message));
}

extern "C" void Java_com_zorva_DeviceHelper_Helper_deviceIdCb(JNIEnv*, jobject, jboolean success,
                                                              jstring id) {
  zorva::DeviceHelper::getInstance()->onDeviceIdRcvd(success != 0, zorva::java::toStdString(id));
}

extern "C" void Java_com_zorva_DeviceHelper_Helper_externalStorageImageCb(JNIEnv*, jobject,
                                                                          jboolean success,
                                                                          jstring path) {
  zorva::DeviceHelper::getInstance()->onExternalPathReceived(success != 0,
                                                             zorva::java::toStdString(path));
}

extern "C" void Java_com_zorva_DeviceHelper_Helper_onLocationUpdate(JNIEnv*, jobject,
                                                                    jboolean success,
                                                                    jstring latitude,
                                                                    jstring longitude) {
  zorva::DeviceHelper::getInstance()->updateLocation(success != 0,
                                                     zorva::java::toStdString(latitude),
                                                     zorva::java::toStdString(longitude));
}

extern "C" void Java_com_zorva_DeviceHelper_Helper_attributionTrack(JNIEnv*, jobject,
                                                                    jstring referrer) {
  zorva::notifyAnalyticsServer(zorva::AnalyticsFront::LOGIN_NOTIFICATION,
                               zorva::java::toStdString(referrer));
}

extern "C" void Java_com_zorva_DeviceHelper_Helper_advertisingIdReceived(JNIEnv*, jobject,
                                                                         jstring id) {
  zorva::DeviceHelper::getInstance()->setAdvertisingId(zorva::java::toStdString(id));
}
