#include "GameLib/services/device/PushNotificationHelper.h"

#include <gtest/gtest.h>

#include "GameLib/services/foundation/Log.h"
#include "platform/SystemLog.h"
#include "tests/GameLib/services/device/DeviceFakes.h"
#include "tests/support/TestHome.h"

using devicetest::callsOf;
using devicetest::onJavaThread;
using zorva::PushNotificationHelper;

namespace {

class PushTokenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The helper lives for the process; start each case without a token.
    push()->OnPushTokenReceived("");
    savedMask = zorva::Log::getInstance()->getLogMask();
    zorva::Log::getInstance()->setLogMask(savedMask | zorva::Log::LOG_DEBUG);
  }
  void TearDown() override { zorva::Log::getInstance()->setLogMask(savedMask); }
  PushNotificationHelper* push() { return PushNotificationHelper::getInstance(); }
  void javaDelivers(const std::string& token) {
    onJavaThread([&token](JNIEnv* env) {
      Java_org_appshell_plugin_GCMHelper_onPushTokenReceived(env, nullptr,
                                                             env->newStringUTF(token));
    });
  }
  bool logged(const std::string& text) { return devicetest::linesWith(log, text) > 0; }

  testsupport::TestHome home;
  plat::RecordingSystemLog log;
  uint32_t savedMask = 0;
};

TEST_F(PushTokenTest, LoginWithoutATokenAsksJavaAndSendsItsAnswerOnce) {
  devicetest::answerJava("org/appshell/plugin/GCMHelper", "getPushToken", "()V",
                         plat::jni::Value());
  devicetest::RecordingSession session;
  push()->EnablePushNotification();
  EXPECT_TRUE(logged("TOKEN EMPTY"));
  EXPECT_TRUE(logged("GET PUSH TOKEN JNI CALLED"));
  EXPECT_EQ(callsOf("getPushToken").size(), 1u);
  EXPECT_TRUE(session.tokens().empty());

  javaDelivers("tok-1");
  EXPECT_EQ(session.tokens(), (std::vector<std::string>{"tok-1"}));

  // The next login sends the known token again without asking Java.
  log.clear();
  push()->EnablePushNotification();
  EXPECT_EQ(session.tokens(), (std::vector<std::string>{"tok-1", "tok-1"}));
  EXPECT_EQ(callsOf("getPushToken").size(), 1u);
  EXPECT_FALSE(logged("TOKEN EMPTY"));
}

TEST_F(PushTokenTest, DisableSendsAnEmptyTokenAndEnableTheStoredOne) {
  devicetest::RecordingSession session;
  javaDelivers("tok-2");
  push()->DisablePushNotification();
  push()->EnablePushNotification();
  EXPECT_EQ(session.tokens(), (std::vector<std::string>{"tok-2", "", "tok-2"}));
  EXPECT_EQ(push()->storedToken(), "tok-2");
}

TEST_F(PushTokenTest, TokenBeforeTheSessionExistsIsKeptForTheNextEnable) {
  javaDelivers("tok-3");
  EXPECT_EQ(push()->storedToken(), "tok-3");
  push()->DisablePushNotification();  // nobody to tell; nothing breaks
  devicetest::RecordingSession session;
  EXPECT_TRUE(session.tokens().empty());
  push()->EnablePushNotification();
  EXPECT_EQ(session.tokens(), (std::vector<std::string>{"tok-3"}));
}

TEST_F(PushTokenTest, WithoutAJavaPushHelperEveryEnableAsksAgain) {
  push()->EnablePushNotification();
  push()->EnablePushNotification();
  EXPECT_EQ(devicetest::linesWith(log, "TOKEN EMPTY"), 2);
  EXPECT_TRUE(push()->storedToken().empty());
}

}  // namespace
