/*
 * Routes a push token from Java to the session. A request goes out through getPushToken_JNI, the
 * answer comes back through the exported JNI function, and OnPushTokenReceived stores it before
 * passing it on, so a token that arrives without a session can still be sent by a later
 * EnablePushNotification.
 */
#include "GameLib/services/device/PushNotificationHelper.h"

#include "GameLib/services/device/JavaCall.h"
#include "GameLib/services/device/SessionLink.h"
#include "GameLib/services/foundation/Log.h"

namespace zorva {

PushNotificationHelper* PushNotificationHelper::getInstance() {
  static PushNotificationHelper instance;
  return &instance;
}

void PushNotificationHelper::OnPushTokenReceived(const std::string& token) {
  {
    // The inner scope gives the token lock back before the session is called, so a session that
    // asks for storedToken in turn does not meet a held lock.
    talk_base::CritScope lock(&m_tokenLock);
    m_pushToken = token;
  }
  withSession([&token](SessionControl& session) { session.SetPushToken(token); });
}

void PushNotificationHelper::EnablePushNotification() {
  std::string token = storedToken();
  if (!token.empty()) {
    OnPushTokenReceived(token);
    return;
  }
  Log::getInstance()->writeLog(Log::LOG_DEBUG, "TOKEN EMPTY");
  getPushToken_JNI();
}

void PushNotificationHelper::DisablePushNotification() {
  withSession([](SessionControl& session) { session.SetPushToken(std::string()); });
}

void PushNotificationHelper::GetPushToken() { getPushToken_JNI(); }

std::string PushNotificationHelper::storedToken() const {
  talk_base::CritScope lock(&m_tokenLock);
  return m_pushToken;
}

void getPushToken_JNI() {
  Log::getInstance()->writeLog(Log::LOG_DEBUG, "GET PUSH TOKEN JNI CALLED");
  java::call("org/appshell/plugin/GCMHelper", "getPushToken", "()V", {});
}

}  // namespace zorva

extern "C" void Java_org_appshell_plugin_GCMHelper_onPushTokenReceived(JNIEnv*, jobject,
                                                                       jstring token) {
  zorva::PushNotificationHelper::getInstance()->OnPushTokenReceived(
      zorva::java::toStdString(token));
}
