// Holds the device's push token and gets it to the game server through the
// session controller. The token comes from the Java push helper, which
// answers on a Java thread; it is kept in memory only.
#pragma once

#include <mutex>
#include <string>

#include "GameLib/talk/base/criticalsection.h"
#include "platform/jni/Java.h"

namespace zorva {

class PushNotificationHelper {
 public:
  static PushNotificationHelper* getInstance();

  // Any thread: stores the token and hands it to the session when one exists.
  void OnPushTokenReceived(const std::string& token);
  // Sends the stored token again, or asks Java for one.
  void EnablePushNotification();
  // Sends an empty token; the stored one is kept for a later enable. Without
  // a session there is nobody to tell, so nothing happens.
  void DisablePushNotification();
  void GetPushToken();

  std::string storedToken() const;

 private:
  PushNotificationHelper() = default;
  std::string m_pushToken;
  // Held only while the text is copied, never across a call into the session.
  mutable talk_base::CriticalSection m_tokenLock;
};

void getPushToken_JNI();

}  // namespace zorva

extern "C" {
void Java_org_appshell_plugin_GCMHelper_onPushTokenReceived(JNIEnv* env, jobject thiz,
                                                            jstring token);
}
