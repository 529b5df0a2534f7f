#include <gtest/gtest.h>

#include "GameLib/services/device/PluginProtocols.h"
#include "platform/SystemLog.h"
#include "platform/plugin/PluginBridge.h"
#include "tests/GameLib/services/device/DeviceFakes.h"
#include "tests/support/TestHome.h"

using devicetest::onJavaThread;
using plat::plugin::PluginManager;

namespace {

class PluginCallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PluginManager::getInstance()->reset();
    plugin::registerProtocolKinds();
  }
  void TearDown() override { PluginManager::getInstance()->reset(); }
  template <typename T>
  T* load(const std::string& name, int typeCode, plat::plugin::JavaPlugin java = {}) {
    java.typeCode = typeCode;
    PluginManager::getInstance()->registerJavaPlugin(name, java);
    return dynamic_cast<T*>(PluginManager::getInstance()->loadPlugin(name));
  }
  testsupport::TestHome home;
};

struct RecordingNearby : plugin::NearbyListener {
  std::vector<std::string> heard;
  void onSubscribeResult(const std::string& a, const std::string& b,
                         const std::string& c) override {
    heard.push_back("subscribe " + a + "," + b + "," + c);
  }
  void onNearbyConnectSuccess() override { heard.push_back("connect"); }
  void onNearbyConnectDenied() override { heard.push_back("denied"); }
  void onPublishSuccess() override { heard.push_back("publish"); }
  void onSubscribeSuccess() override { heard.push_back("subscribed"); }
  void onStopPublishSuccess() override { heard.push_back("stop publish"); }
  void onStopSubscribeSuccess() override { heard.push_back("stop subscribe"); }
  void onStopConnectionSuccess() override { heard.push_back("stop connection"); }
  void onPublisherLost(const std::string& a, const std::string& b,
                       const std::string& c) override {
    heard.push_back("lost " + a + "," + b + "," + c);
  }
};

void everyNearbyEntry(JNIEnv* env, const char* name) {
  auto s = [env](const char* t) { return env->newStringUTF(t); };
  Java_org_appshell_plugin_NearbyManager_nativeOnSubscribeResult(env, nullptr, s(name), s("a"),
                                                                 nullptr, s("c"));
  Java_org_appshell_plugin_NearbyManager_nativeOnNearbyConnectSuccess(env, nullptr, s(name));
  Java_org_appshell_plugin_NearbyManager_nativeOnNearbyConnectDenied(env, nullptr, s(name));
  Java_org_appshell_plugin_NearbyManager_nativeOnPublishSuccess(env, nullptr, s(name));
  Java_org_appshell_plugin_NearbyManager_nativeOnSubcribeSuccess(env, nullptr, s(name));
  Java_org_appshell_plugin_NearbyManager_nativeOnStopPublishSuccess(env, nullptr, s(name));
  Java_org_appshell_plugin_NearbyManager_nativeOnStopSubscribeSuccess(env, nullptr, s(name));
  Java_org_appshell_plugin_NearbyManager_nativeOnStopConnectionSuccess(env, nullptr, s(name));
  Java_org_appshell_plugin_NearbyManager_nativeOnPublisherLost(env, nullptr, s(name), s("x"),
                                                               s("y"), s("z"));
}

TEST_F(PluginCallbackTest, NearbyResultsReachTheListenerInOrder) {
  auto* nearby = load<plugin::ProtocolNearby>("NearbyManager", plat::plugin::kPluginNearby);
  ASSERT_NE(nearby, nullptr);
  RecordingNearby listener;
  onJavaThread([](JNIEnv* env) { everyNearbyEntry(env, "NearbyManager"); });  // no listener
  nearby->setListener(&listener);
  onJavaThread([](JNIEnv* env) { everyNearbyEntry(env, "NearbyManager"); });
  EXPECT_EQ(listener.heard,
            (std::vector<std::string>{"subscribe a,,c", "connect", "denied", "publish",
                                      "subscribed", "stop publish", "stop subscribe",
                                      "stop connection", "lost x,y,z"}));
}

TEST_F(PluginCallbackTest, EntriesWithoutAPluginObjectOrOfAnotherKindDoNothing) {
  RecordingNearby listener;
  auto* generic = load<plugin::ProtocolGeneric>("Other", plat::plugin::kPluginGeneric);
  ASSERT_NE(generic, nullptr);
  int calls = 0;
  generic->m_callback = [&calls](bool, const std::string&, const std::string&) { ++calls; };
  onJavaThread([](JNIEnv* env) {
    everyNearbyEntry(env, "Unknown");
    everyNearbyEntry(env, "Other");  // a generic plug-in is not a nearby one
    Java_org_appshell_plugin_NearbyManager_nativeOnPublishSuccess(env, nullptr, nullptr);
    Java_org_appshell_plugin_LocationRetriever_nativeOnLocationUpdated(
        env, nullptr, env->newStringUTF("Unknown"), JNI_TRUE, nullptr, nullptr);
    Java_org_appshell_plugin_AmazonLogin_nativeOnAmazonLogin(env, nullptr,
                                                             env->newStringUTF("Other"),
                                                             JNI_TRUE, nullptr);
  });
  EXPECT_EQ(calls, 0);
}

TEST_F(PluginCallbackTest, GenericResultPrefersTheListenerThenTheCallback) {
  struct Listener : plugin::ProtocolGenericListener {
    std::string heard;
    void onActionResult(bool ok, const std::string& a, const std::string& b) override {
      heard = (ok ? "ok " : "failed ") + a + " " + b;
    }
  } listener;
  auto* generic = load<plugin::ProtocolGeneric>("LocationRetriever", plat::plugin::kPluginGeneric);
  std::string called;
  generic->m_callback = [&called](bool, const std::string& a, const std::string&) { called = a; };
  auto deliver = [] {
    onJavaThread([](JNIEnv* env) {
      Java_org_appshell_plugin_LocationRetriever_nativeOnLocationUpdated(
          env, nullptr, env->newStringUTF("LocationRetriever"), JNI_FALSE,
          env->newStringUTF("1"), env->newStringUTF("2"));
    });
  };
  deliver();
  EXPECT_EQ(called, "1");
  generic->m_listener = &listener;
  called.clear();
  deliver();
  EXPECT_EQ(listener.heard, "failed 1 2");
  EXPECT_EQ(called, "");
  // Neither set: only a log line.
  generic->m_listener = nullptr;
  generic->m_callback = nullptr;
  plat::RecordingSystemLog log;
  deliver();
  EXPECT_EQ(devicetest::linesWith(log, "Listener of plugin LocationRetriever not set correctly"),
            1);
}

TEST_F(PluginCallbackTest, SpeechResultsArriveAsAListAndANullArrayAsAnEmptyOne) {
  struct Listener : plugin::SpeachToTextListener {
    std::vector<std::vector<std::string>> lists;
    std::vector<int> codes;
    void onSpeachToTextResult(std::vector<std::string> results,
                              plugin::VoiceCommandResultCode code) override {
      lists.push_back(results);
      codes.push_back(static_cast<int>(code));
    }
  } listener;
  auto* voice = load<plugin::ProtocolVoiceCommand>("TrivanolaSpeachRecognization",
                                                   plat::plugin::kPluginVoiceCommand);
  ASSERT_NE(voice, nullptr);
  voice->setResultListener(&listener);
  onJavaThread([](JNIEnv* env) {
    auto* name = env->newStringUTF("TrivanolaSpeachRecognization");
    Java_org_appshell_plugin_TrivanolaSpeachRecognization_nativeOnSpeachToTextReceived(
        env, nullptr, name, env->newStringArray({"play", "pass"}), 0);
    Java_org_appshell_plugin_TrivanolaSpeachRecognization_nativeOnSpeachToTextReceived(
        env, nullptr, name, nullptr, 3);
  });
  EXPECT_EQ(listener.lists,
            (std::vector<std::vector<std::string>>{{"play", "pass"}, {}}));
  EXPECT_EQ(listener.codes, (std::vector<int>{0, 3}));
}

TEST_F(PluginCallbackTest, AmazonEntriesReachTheirOwnCallbacks) {
  auto* user = load<plugin::ProtocolAmazonUser>("AmazonLogin", plat::plugin::kPluginAmazonUser);
  ASSERT_NE(user, nullptr);
  std::vector<std::string> heard;
  user->setLoginListener([&heard](bool ok, const std::string& v) {
    heard.push_back(std::string("login ") + (ok ? "ok " : "failed ") + v);
  });
  user->setFetchDetailsListener(
      [&heard](bool, const std::string& v) { heard.push_back("details " + v); });
  onJavaThread([](JNIEnv* env) {
    auto* name = env->newStringUTF("AmazonLogin");
    Java_org_appshell_plugin_AmazonLogin_nativeOnAmazonLogin(env, nullptr, name, JNI_TRUE,
                                                             env->newStringUTF("u1"));
    Java_org_appshell_plugin_AmazonLogin_onAmazonAccessTokenSuccess(env, nullptr, name, JNI_TRUE,
                                                                    env->newStringUTF("tok"));
    Java_org_appshell_plugin_AmazonLogin_nativeOnAmazonFetchDetails(env, nullptr, name, JNI_FALSE,
                                                                    env->newStringUTF("{}"));
  });
  EXPECT_EQ(heard, (std::vector<std::string>{"login ok u1", "details {}"}));
}

TEST_F(PluginCallbackTest, AdsResultAndCloseAds) {
  struct Listener : plugin::AdsListener {
    std::string heard;
    void onAdsResult(plugin::AdsResultCode, const std::string&) override {}
    void onZorvaAdsResult(plugin::AdTypeCode type, plugin::AdsResultCode code,
                          const std::string& message, const std::string& extra) override {
      heard = std::to_string(type) + "/" + std::to_string(code) + " " + message + " " + extra;
    }
    void onPlayerGetPoints(plugin::ProtocolAds*, int) override {}
  } listener;
  std::vector<plat::plugin::Param> closed;
  plat::plugin::JavaPlugin java;
  java.operations["closeAds"] = [&closed](const std::vector<plat::plugin::Param>& p) {
    closed = p;
  };
  auto* ads = load<plugin::ProtocolAds>("AdsWrapper", plat::plugin::kPluginAds, java);
  ASSERT_NE(ads, nullptr);
  auto deliver = [] {
    onJavaThread([](JNIEnv* env) {
      Java_org_appshell_plugin_AdsWrapper_nativeOnZorvaAdsResult(
          env, nullptr, env->newStringUTF("AdsWrapper"), 2, 5, env->newStringUTF("shown"),
          nullptr);
    });
  };
  deliver();  // no listener yet
  EXPECT_EQ(listener.heard, "");
  ads->setAdsListener(&listener);
  deliver();
  EXPECT_EQ(listener.heard, "2/5 shown ");

  ads->closeAds({{"type", "banner"}});
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(std::get<plat::plugin::StringMap>(closed[0]),
            (plat::plugin::StringMap{{"type", "banner"}}));
}

}  // namespace
