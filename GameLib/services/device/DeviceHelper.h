// The native core's one source of device and app facts. Facts come from the
// static methods of the Java class com/zorva/DeviceHelper/Helper; answers that
// Java delivers later arrive through the entry points below, on Java's own
// threads, and reach game code only on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GameLib/talk/base/criticalsection.h"
#include "platform/jni/Java.h"

namespace zorva {

// An archive past any of these fails whole: a small download must not fill
// the disk.
struct UnzipLimits {
  uint64_t maxEntries = 4096;
  uint64_t maxEntryBytes = 16u << 20;  // unpacked, per entry
  uint64_t maxTotalBytes = 64u << 20;  // unpacked, all entries
};

class DeviceHelper {
 public:
  // The listener owns the flag it is handed.
  using NetworkChangeListener = std::function<void(std::unique_ptr<bool> reachable)>;
  using ResultCallback = std::function<void(bool success, std::string value)>;
  using StringMap = std::map<std::string, std::string>;
  using MessageCallback = std::function<void(StringMap message)>;

  static DeviceHelper* getInstance();
  // Tests: the next getInstance builds a fresh helper, as after a restart.
  // Closures already queued find the new helper (or none).
  static void destroyInstance();

  bool IsNetworkAvailable() const { return m_isNetworkAvailable.load(); }
  // Any thread. An empty listener is ignored; listeners are never removed.
  void SetNetworkChangeListener(NetworkChangeListener listener);
  // Any thread: stores the flag at once, calls each listener on the main
  // thread in registration order, each with its own copy.
  void OnNetworkReachabilityChange(bool reachable);

  std::string getDeviceIdType() const { return "androidId"; }
  std::string getNormalizedDeviceId();
  // The best identifier known now; `callback` is answered on the main thread
  // after this returns: at once when the id is known, else when Java answers.
  std::string getUniqueIdentifier(bool flag, ResultCallback callback);
  // Any thread: the answer is applied on the main thread.
  void onDeviceIdRcvd(bool success, const std::string& id);

  std::string getAndroidId();
  // Starts a fetch while nothing is known; returns what is known now.
  std::string getAdvertisingId();
  // Any thread (Java's answer to the fetch).
  void setAdvertisingId(const std::string& id);

  std::string getAppName();
  std::string getInstalledApplications();
  std::string getDeviceSizeType();
  std::string getInstallerStoreName();
  std::string getAppVersion();
  std::string getOperator();
  std::string getDeviceModel();
  std::string getDeviceOEM();
  std::string getDeviceOsVer();
  std::string getNetworkType();
  std::string getCurrencySymbol();
  std::string getCurrencyCode();
  std::string getAllowedPermissions();
  // The name of the engine's current language ("ENGLISH", "GERMAN", ...);
  // a number it does not name reads as "ENGLISH".
  std::string getLocaleLanguage();
  std::string getAppSource() const { return "PlayStore"; }
  std::string getNumberInFormat(int64_t number);
  std::string getNumberInShortFormat(int64_t number);
  bool isAppOnForeground();
  StringMap getKeyValueFromUrl(const std::string& url);

  void saveAndGetImagePathInExternalStorage(const std::string& imagePath, ResultCallback callback);
  // Any thread: every waiting callback is answered on the main thread.
  void onExternalPathReceived(bool success, const std::string& path);
  // Any thread: delivered on the main thread to m_deepIntegratedMessageCallback,
  // or dropped when none is set.
  void onMessageFromIntentRecieved(StringMap message);

  // Asks Java for the location; the answer reaches the location cache on
  // the main thread.
  void getLocation();
  // Any thread.
  void updateLocation(bool success, const std::string& latitude, const std::string& longitude);

  // Fills the placeholders ("$DEVID$" and the like) of a URL on the maker's
  // hosts with percent-encoded facts; any other URL is left as it is.
  void formatUrl(std::string& url);
  // True when the URL's strictly parsed host is one of the maker's.
  static bool isZorvaUrl(const std::string& url);
  // Inserted text is never searched again by the same call.
  static void replaceStringInPlace(std::string& subject, const std::string& search,
                                   const std::string& replacement);
  // Folds ASCII letters only.
  static bool equalsIgnoreCase(const std::string& a, const std::string& b);
  static bool contains(const std::string& whole, const std::string& part);

  // Unpacks a zip archive into the writable folder on a thread of its own;
  // the outcome reaches `callback` once, on the main thread, with the path of
  // the archive's first entry (its top folder when it has one). A failing
  // archive leaves the writable folder as it was.
  using UnzipCallback = std::function<void(bool success, std::string rootPath)>;
  using UnzipLimits = zorva::UnzipLimits;
  void unCompressZipedFile(const std::string& zipPath, UnzipCallback callback);
  // The same on the calling thread (the outcome still goes to the main thread).
  static void unCompressZipedFileHelper(const std::string& zipPath, UnzipCallback callback,
                                        const UnzipLimits& limits = UnzipLimits());
  // One level; true when the folder exists afterwards.
  static bool createDirectory(const char* path);

  // The signed-in user's node and login secret; empty while no session
  // controller exists.
  std::string getUserID();
  std::string getToken();
  void preventFileFromiCloudStorage() {}

  // Set by the hub at its construction, on the main thread.
  MessageCallback m_deepIntegratedMessageCallback;

 private:
  DeviceHelper() = default;
  void initialiseFromJava();
  static void onMainThread(std::function<void(DeviceHelper&)> fn);

  const char* m_tag = "DeviceHelper";
  std::string m_uniqueId;
  std::string m_androidId;
  std::string m_advertisingId;
  std::atomic<bool> m_isNetworkAvailable{false};
  std::vector<NetworkChangeListener> m_networkChangeListeners;
  // Guards the listener list and the advertising id, which Java threads touch.
  mutable talk_base::CriticalSection m_listenerLock;
  std::vector<ResultCallback> m_deviceIdCallbacks;
  std::vector<ResultCallback> m_externalPathCallbacks;
};

// A registry for phone-call state changes.
enum class OCallState { IDLE = 0, RINGING = 1, OFFHOOK = 2 };

class CallTrackerListener {
 public:
  virtual ~CallTrackerListener() = default;
  virtual void onCallStateChange(OCallState state) = 0;
};

class CallTracker {
 public:
  // Null and already-listed listeners are ignored.
  void addListener(CallTrackerListener* listener);
  // Removes the last occurrence, if any.
  void removeListener(CallTrackerListener* listener);
  void onCallStateChange(OCallState state);

 private:
  std::vector<CallTrackerListener*> m_listeners;
};

// The device's native functions, one per Java method, each with its fallback.
bool isNetworkAvailableAndroidJNI();
void getAdvertisingIdJNI();
std::string getAndroidIdJNI();
std::string getDeviceIdJNI(bool flag);
std::string getAppNameJNI();
std::string getInstalledApplicationsJNI();
std::string getDeviceSizeTypeJNI();
std::string getInstallerStoreNameJNI();
std::string getAppVersionJNI();
std::string getOperatorJNI();
std::string getDeviceOEMJNI();
std::string getDeviceOSVersionJNI();
std::string getDeviceModelJNI();
std::string getNetworkTypeJNI();
void getLocationJNI();
std::string getNumberInFormatJNI(const std::string& number);
std::string getCurrencySymbolJNI();
std::string getNumberInShortJNI(const std::string& number);
std::string getCurrencyCodeJNI();
std::string getAllowedPermissionsJNI();
void saveAndGetImagePathInExternalStorageJNI(const std::string& imagePath);
std::map<std::string, std::string> getKeyValueFromUrlJNI(const std::string& url);
bool isAppOnForegroundJNI();

}  // namespace zorva

extern "C" {
void Java_com_zorva_DeviceHelper_NetworkChangedReceiver_reachabilityCallback(JNIEnv* env,
                                                                             jobject thiz,
                                                                             jboolean reachable);
void Java_com_zorva_DeviceHelper_Helper_deepIntegratedMessageRecieved(JNIEnv* env, jobject thiz,
                                                                      jobject message);
void Java_com_zorva_DeviceHelper_Helper_deviceIdCb(JNIEnv* env, jobject thiz, jboolean success,
                                                   jstring id);
void Java_com_zorva_DeviceHelper_Helper_externalStorageImageCb(JNIEnv* env, jobject thiz,
                                                               jboolean success, jstring path);
void Java_com_zorva_DeviceHelper_Helper_onLocationUpdate(JNIEnv* env, jobject thiz,
                                                         jboolean success, jstring latitude,
                                                         jstring longitude);
void Java_com_zorva_DeviceHelper_Helper_attributionTrack(JNIEnv* env, jobject thiz,
                                                         jstring referrer);
void Java_com_zorva_DeviceHelper_Helper_advertisingIdReceived(JNIEnv* env, jobject thiz,
                                                              jstring id);
}
