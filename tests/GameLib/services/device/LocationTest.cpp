#include <gtest/gtest.h>

#include <thread>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/LocationManager.h"
#include "GameLib/services/device/LocationRetriever.h"
#include "platform/Scheduler.h"
#include "platform/plugin/PluginBridge.h"
#include "tests/GameLib/services/device/DeviceFakes.h"
#include "tests/support/TestHome.h"

using devicetest::callsOf;
using devicetest::onJavaThread;
using zorva::LocationManager;

namespace {

struct Answer {
  bool success;
  std::string latitude, longitude;
  bool operator==(const Answer& o) const {
    return success == o.success && latitude == o.latitude && longitude == o.longitude;
  }
};

class LocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zorva::DeviceHelper::destroyInstance();
    LocationManager::destroyInstance();
    devicetest::answerJava("com/zorva/DeviceHelper/Helper", "getLocation", "()V",
                           plat::jni::Value());
  }
  void TearDown() override {
    zorva::DeviceHelper::destroyInstance();
    LocationManager::destroyInstance();
  }
  LocationManager::Callback recorder(const std::string& name) {
    return [this, name](bool ok, std::string lat, std::string lon) {
      answers.push_back({ok, name + " " + lat, lon});
    };
  }
  static void javaAnswers(bool success, const char* lat, const char* lon) {
    onJavaThread([=](JNIEnv* env) {
      Java_com_zorva_DeviceHelper_Helper_onLocationUpdate(
          env, nullptr, success ? JNI_TRUE : JNI_FALSE, lat ? env->newStringUTF(lat) : nullptr,
          lon ? env->newStringUTF(lon) : nullptr);
    });
  }
  void runMainThread() { plat::Scheduler::getInstance()->runFunctionsToBePerformed(); }

  testsupport::TestHome home;
  std::vector<Answer> answers;
};

TEST_F(LocationTest, ThreeWaitingRequestsShareOneAnswerOnTheMainThread) {
  auto* cache = LocationManager::getInstance();
  LocationStruct now = cache->getLocationSync(recorder("a"), false);
  EXPECT_EQ(now.latitude, "0.0");
  EXPECT_EQ(now.longitude, "0.0");
  cache->getLocation(recorder("b"), false);
  cache->getLocation(recorder("c"), false);
  EXPECT_EQ(callsOf("getLocation").size(), 3u);

  javaAnswers(true, "12.97", "77.59");
  EXPECT_TRUE(answers.empty());  // the cache is fed on the main thread only
  EXPECT_TRUE(cache->needToUpdateLocation());
  runMainThread();
  EXPECT_EQ(answers, (std::vector<Answer>{{true, "a 12.97", "77.59"},
                                          {true, "b 12.97", "77.59"},
                                          {true, "c 12.97", "77.59"}}));
  EXPECT_FALSE(cache->needToUpdateLocation());
}

TEST_F(LocationTest, KnownLocationAnswersAtOnceWithoutJava) {
  auto* cache = LocationManager::getInstance();
  cache->updateLocation(true, "1.5", "2.5");
  cache->getLocation(recorder("now"), false);
  EXPECT_EQ(answers, (std::vector<Answer>{{true, "now 1.5", "2.5"}}));
  EXPECT_TRUE(callsOf("getLocation").empty());

  LocationStruct sync = cache->getLocationSync(recorder("refresh"), true);
  EXPECT_EQ(sync.latitude, "1.5");
  EXPECT_EQ(callsOf("getLocation").size(), 1u);  // a refresh asks Java anyway
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(LocationTest, PartlyKnownLocationCountsAsUnknown) {
  auto* cache = LocationManager::getInstance();
  for (auto [lat, lon] : {std::pair<const char*, const char*>{"12.9", "0.0"}, {"0.0", "77.5"}}) {
    SCOPED_TRACE(std::string(lat) + "," + lon);
    cache->updateLocation(true, lat, lon);
    EXPECT_TRUE(cache->needToUpdateLocation());
    size_t asked = callsOf("getLocation").size();
    cache->getLocation(recorder("x"), false);
    EXPECT_EQ(callsOf("getLocation").size(), asked + 1);
  }
  // A failed answer is stored as it comes and the waiters hear false.
  javaAnswers(false, nullptr, "3.0");
  runMainThread();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], (Answer{false, "x ", "3.0"}));
  EXPECT_TRUE(cache->needToUpdateLocation());
}

class RecordingRetrieverPlugin {
 public:
  explicit RecordingRetrieverPlugin(bool answers) {
    plat::plugin::JavaPlugin java;
    java.typeCode = plat::plugin::kPluginGeneric;
    java.operations["getLocation"] = [this, answers](const std::vector<plat::plugin::Param>&) {
      ++asked;
      if (!answers) return;
      // Java answers later, on a thread of its own.
      onJavaThread([](JNIEnv* env) {
        Java_org_appshell_plugin_LocationRetriever_nativeOnLocationUpdated(
            env, nullptr, env->newStringUTF("LocationRetriever"), JNI_TRUE,
            env->newStringUTF("48.1"), env->newStringUTF("11.6"));
      });
    };
    plat::plugin::PluginManager::getInstance()->registerJavaPlugin("LocationRetriever", java);
  }
  int asked = 0;
};

TEST_F(LocationTest, RetrieverAsksThePluginAndAnswersEveryWaiter) {
  plat::plugin::PluginManager::getInstance()->reset();
  RecordingRetrieverPlugin java(true);
  auto* retriever = zorva::LocationRetriever::getInstance();
  ASSERT_TRUE(retriever->hasPlugin());
  std::vector<std::thread::id> threads;
  retriever->getLocation([&](bool ok, std::string lat, std::string lon) {
    answers.push_back({ok, lat, lon});
    threads.push_back(std::this_thread::get_id());
  });
  EXPECT_EQ(java.asked, 1);
  EXPECT_EQ(answers, (std::vector<Answer>{{true, "48.1", "11.6"}}));
  EXPECT_NE(threads.at(0), std::this_thread::get_id());  // on the Java thread
  zorva::LocationRetriever::destruct();
  EXPECT_FALSE(plat::plugin::PluginManager::getInstance()->isLoaded("LocationRetriever"));
  plat::plugin::PluginManager::getInstance()->reset();
}

TEST_F(LocationTest, RetrieverWithoutThePluginQueuesAndNeverAnswers) {
  plat::plugin::PluginManager::getInstance()->reset();
  auto* retriever = zorva::LocationRetriever::getInstance();
  EXPECT_FALSE(retriever->hasPlugin());
  retriever->getLocation(recorder("never"));
  EXPECT_TRUE(answers.empty());
  zorva::LocationRetriever::destruct();
}

}  // namespace
