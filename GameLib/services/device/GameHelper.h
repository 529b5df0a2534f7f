// The game's door to the app's Java activity and its small companions: chip
// formatting, deep links, URLs, notifications and the in-app banner queue,
// mail, vibration, display facts, closing the app and a once-only clean-up.
// The activity's entry points below run on Java threads and hand their work
// to the main thread, where the hub lives.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Types.h"
#include "platform/jni/Java.h"

namespace plat {
class Scale9Sprite;
}

class GameHelper {
 public:
  static GameHelper* getInstance();
  // Tests: the next getInstance builds a fresh helper.
  static void destroyInstance();
  virtual ~GameHelper();

  std::string getChipsInFormat(long long chips, bool flag);
  std::string getChipsInShortFormat(long long chips, bool flag);

  // True when the URL holds "intent://" or "zorvativoka://" anywhere.
  bool isDeepLinkUrl(const std::string& url);
  void parseIntent(const std::string& url);
  std::vector<std::string> getQueryDataVectorFromDeepLinkUrl(const std::string& url);

  void openUrl(const std::string& url);
  void ShowActionBarNotification(const std::string& text1, bool flag, const std::string& text2,
                                 const std::string& text3);
  void ShowActionBarRequestNotification(const std::string& text1, const std::string& text2,
                                        const std::string& text3, const std::string& text4,
                                        const std::string& text5);
  // Main thread: banners follow each other 3 s apart in arrival order; texts
  // given in the background are dropped with everything still waiting.
  void showTopAnimatedNotificationWithMessage(const std::string& text);
  void WriteEmailTo(const std::string& address, const std::string& subject,
                    const std::string& body);
  void WriteMessage(const std::string& text);
  void closeApplication();
  // Once per installation.
  void removeCachedDataFromOldVersion();
  void launchAnotherApp(const std::string& app);
  void playVibration();

  float getDeviceScaleFactorForFont();
  float getDeviceScaleFactor() const { return 1.0f; }
  int getDeviceLayoutSizeType();
  int getDeviceType() const { return 3; }
  std::string getPlatform() const { return "android"; }
  float getSystemVersion() const { return 10.0f; }
  std::string getCurrencyCode() const { return std::string(); }
  bool fileExists(const std::string& name);
  // A nine-slice picture (a sprite frame when the cache holds one of that
  // name, else the file) sized to the text plus 15 x 30, with the text in
  // the middle; null when the picture cannot be had at all.
  plat::Scale9Sprite* getSpriteWithText(const std::string& text, const std::string& backgroundImage,
                                        const std::string& fontName, int fontSize,
                                        const plat::Color3B& colour);
  void printStringInLog(const std::string&) {}
  void printUrlMapInLog(const std::map<std::string, std::string>&) {}

  // Kept by the push helper and handed to the session when one exists.
  void pushNotificationCallBack(const std::string& token);

  size_t queuedBannerCount() const { return m_notificationQueue.size(); }

 private:
  GameHelper() = default;
  void showMessageNotification(const std::string& text);
  void scheduleUpdateMessage();
  void scheduleUpdateMessage(float dt);

  // The first element is on screen while a banner shows.
  std::vector<std::string> m_notificationQueue;
};

// Native wrappers, one per Java method; each gives its fallback when the
// method is missing.
std::string getNoFormaterFor(const std::string& number, bool flag);
std::string getNoFormaterForLorC(const std::string& number, bool flag);
void parseDeeplink(const std::string& url);
std::string getQueryDataVectorFromDeepLinkUrlJNI(const std::string& url);
std::string isDeepLinkUrlJNI(const std::string& url);
void ShowActionBarNotificationJNI(const std::string& text1, const std::string& text2,
                                  const std::string& text3, bool flag);
void ShowActionBarRequestNotificationJNI(const std::string& text1, const std::string& text2,
                                         const std::string& text3, const std::string& text4,
                                         const std::string& text5);
void showTopAnimatedNotificationWithMessageJNI(const std::string& text);
void WriteEmailToJNI(const std::string& address, const std::string& subject,
                     const std::string& body);
void WriteMessageJNI(const std::string& text);
void showSupportJNI(const std::string& text1, const std::string& text2, const std::string& text3,
                    const std::string& text4);
void showFeedbackJNI(const std::string& text1, const std::string& text2, const std::string& text3,
                     const std::string& text4);
void closeApplicationJNI();
void removeCachedDataFromOldVersionJNI();
void Vibrate(int times);
float getDeviceScaleFactorjni();
int getLayOutSizeJni();

namespace zorva {

// Mails a zipped set of files through the device helper's Java class.
class MailSenderAndr {
 public:
  static void WriteEmailTo(const std::string& address, const std::string& subject,
                           const std::string& body, const std::vector<std::string>& files);
};

void zipFilesJNI(const std::vector<std::string>& files, const std::string& zipName);
void sendMailJNI(const std::string& address, const std::string& subject, const std::string& body,
                 const std::string& attachment);

}  // namespace zorva

extern "C" {
void Java_org_appshell_cpp_AppActivity_gameRequestCallback(JNIEnv* env, jobject thiz,
                                                           jstring tableId, jboolean accept);
void Java_org_appshell_cpp_AppActivity_leaveGameRequestCallback(JNIEnv* env, jobject thiz,
                                                                jstring tableId);
void Java_org_appshell_cpp_AppActivity_setDeepLinkUrlCallback(JNIEnv* env, jobject thiz,
                                                              jstring url);
void Java_org_appshell_cpp_AppActivity_deepIntegratedMessageRecieved(JNIEnv* env, jobject thiz,
                                                                     jobject message);
void Java_org_appshell_cpp_InviteSocialFriendReceiver_setRefer(JNIEnv* env, jobject thiz,
                                                               jstring code);
void Java_org_appshell_plugin_GameHelper_onPushTokenReceived(JNIEnv* env, jobject thiz,
                                                             jstring token);
}
