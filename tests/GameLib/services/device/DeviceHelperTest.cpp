/*
 * Drives the DeviceHelper singleton from both sides: a test registers Java answers, calls the
 * helper, then plays Java's callbacks on a separate thread. Plain facts come back from the call
 * itself, while device id answers, image paths, reachability listeners and deep messages go
 * through the scheduler queue and show up after runMainThread(). Construction already asks Java
 * for some values, so answers it should see must be registered before the first helper() call.
 * Stored values go through UserDefault, and destroying both singletons plays a restart of the app.
 */
#include "GameLib/services/device/DeviceHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/Language.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "tests/GameLib/services/device/DeviceFakes.h"
#include "tests/support/TestHome.h"

using devicetest::answerJava;
using devicetest::callsOf;
using devicetest::onJavaThread;
using plat::jni::JavaRegistry;
using plat::jni::Value;
using zorva::DeviceHelper;

namespace {

constexpr const char* kHelper = "com/zorva/DeviceHelper/Helper";
// JNI notation for a method without parameters that returns a String. A "V" at the end, as used
// for some methods below, means no result, so the value has to come back through a callback.
constexpr const char* kTextResult = "()Ljava/lang/String;";

// Gives each test a fresh helper. `home` is built before SetUp() and destroyed after TearDown(),
// so the singleton is gone before the home it worked in.
class DeviceHelperTest : public ::testing::Test {
 protected:
  // Also done before the test, since a test outside this fixture may have left an instance in the
  // same process.
  void SetUp() override { DeviceHelper::destroyInstance(); }
  void TearDown() override { DeviceHelper::destroyInstance(); }
  // Builds a new instance after destroyInstance(), so don't hold the pointer across that call.
  DeviceHelper* helper() { return DeviceHelper::getInstance(); }
  // Runs the queued closures on the calling thread. The tests call it from their own thread, which
  // therefore plays the main thread.
  void runMainThread() { plat::Scheduler::getInstance()->runFunctionsToBePerformed(); }

  testsupport::TestHome home;
};

// The two arguments of one callback. The comparison lets a test check number, order and content of
// the answers with a single vector.
struct IdAnswer {
  bool success;
  std::string id;
  bool operator==(const IdAnswer& o) const { return success == o.success && id == o.id; }
};

TEST_F(DeviceHelperTest, MissingJavaMethodsGiveTheFallbacks) {
  auto* h = helper();
  EXPECT_FALSE(h->IsNetworkAvailable());
  // The names here are labels for the failure trace and not always the Java method: getAppName,
  // for one, asks Java for getApplicationName. The getters share one instance through the captured
  // pointer.
  const std::vector<std::pair<const char*, std::function<std::string()>>> texts = {
      {"getAndroidId", [h] { return h->getAndroidId(); }},
      {"getAdvertisingId", [h] { return h->getAdvertisingId(); }},
      {"getAppName", [h] { return h->getAppName(); }},
      {"getInstalledApplications", [h] { return h->getInstalledApplications(); }},
      {"getDeviceSizeType", [h] { return h->getDeviceSizeType(); }},
      {"getInstallerStoreName", [h] { return h->getInstallerStoreName(); }},
      {"getAppVersion", [h] { return h->getAppVersion(); }},
      {"getOperator", [h] { return h->getOperator(); }},
      {"getDeviceModel", [h] { return h->getDeviceModel(); }},
      {"getDeviceOEM", [h] { return h->getDeviceOEM(); }},
      {"getDeviceOsVer", [h] { return h->getDeviceOsVer(); }},
      {"getNetworkType", [h] { return h->getNetworkType(); }},
      {"getCurrencySymbol", [h] { return h->getCurrencySymbol(); }},
      {"getCurrencyCode", [h] { return h->getCurrencyCode(); }},
      {"getAllowedPermissions", [h] { return h->getAllowedPermissions(); }},
      {"getNumberInFormat", [h] { return h->getNumberInFormat(1500); }},
      {"getUserID", [h] { return h->getUserID(); }},
      {"getToken", [h] { return h->getToken(); }},
  };
  for (const auto& [name, get] : texts) {
    SCOPED_TRACE(name);
    EXPECT_EQ(get(), "");
  }
  // Unlike getNumberInFormat, which falls back to empty text, the short form falls back to the
  // plain decimal digits and keeps the sign.
  EXPECT_EQ(h->getNumberInShortFormat(1500), "1500");
  EXPECT_EQ(h->getNumberInShortFormat(-7), "-7");
  EXPECT_FALSE(h->isAppOnForeground());
  EXPECT_TRUE(h->getKeyValueFromUrl("https://x/?a=1").empty());
  EXPECT_EQ(h->getDeviceIdType(), "androidId");
  EXPECT_EQ(h->getAppSource(), "PlayStore");
  // A method that isn't registered leaves no record, so the attempts above don't show up here.
  EXPECT_TRUE(JavaRegistry::getInstance()->calls().empty());
  // JNI local references pile up on a thread that doesn't return to Java, so the helper has to
  // release them on the failing paths too.
  EXPECT_EQ(plat::jni::currentEnv()->localRefCount(), 0u);
}

TEST_F(DeviceHelperTest, PlainFactsAreAskedOfJavaAtEveryCall) {
  // The left side is the Java name, which can differ from the getter: getDeviceSizeType asks
  // getLayOutSizeType and getDeviceOsVer asks getDeviceOSVersion.
  const std::vector<std::pair<const char*, std::function<std::string(DeviceHelper*)>>> facts = {
      {"getApplicationName", [](DeviceHelper* h) { return h->getAppName(); }},
      {"getInstalledApplications", [](DeviceHelper* h) { return h->getInstalledApplications(); }},
      {"getLayOutSizeType", [](DeviceHelper* h) { return h->getDeviceSizeType(); }},
      {"getInstallerStoreName", [](DeviceHelper* h) { return h->getInstallerStoreName(); }},
      {"getAppVersionName", [](DeviceHelper* h) { return h->getAppVersion(); }},
      {"getOperator", [](DeviceHelper* h) { return h->getOperator(); }},
      {"getDeviceModel", [](DeviceHelper* h) { return h->getDeviceModel(); }},
      {"getDeviceOEM", [](DeviceHelper* h) { return h->getDeviceOEM(); }},
      {"getDeviceOSVersion", [](DeviceHelper* h) { return h->getDeviceOsVer(); }},
      {"getNetworkType", [](DeviceHelper* h) { return h->getNetworkType(); }},
      {"getCurrencySymbol", [](DeviceHelper* h) { return h->getCurrencySymbol(); }},
      {"getCurrencyCode", [](DeviceHelper* h) { return h->getCurrencyCode(); }},
      {"getAllowedPermissions", [](DeviceHelper* h) { return h->getAllowedPermissions(); }},
  };
  for (const auto& [method, get] : facts) {
    SCOPED_TRACE(method);
    // The answer contains the method's own name, so a getter wired to the wrong Java method gives
    // itself away. For getOperator it is "getOperator-answer".
    answerJava(kHelper, method, kTextResult, std::string(method) + "-answer");
    EXPECT_EQ(get(helper()), std::string(method) + "-answer");
    EXPECT_EQ(get(helper()), std::string(method) + "-answer");
    // Two reads make two calls, so nothing is cached on the way. A cache added to one of these
    // getters would fail here.
    EXPECT_EQ(callsOf(method).size(), 2u);
    answerJava(kHelper, method, kTextResult, Value());  // Java null
    // A Java null turns into empty text, and the answer from before isn't kept in its place.
    EXPECT_EQ(get(helper()), "");
  }

  answerJava(kHelper, "getNumberInShort", "(Ljava/lang/String;)Ljava/lang/String;",
             std::string("1.5K"));
  EXPECT_EQ(helper()->getNumberInShortFormat(1500), "1.5K");
  // The number travels as decimal text: 1500 arrives in Java as the string "1500", matching the
  // String parameter in the signature.
  EXPECT_EQ(callsOf("getNumberInShort").at(0).args, std::vector<Value>{std::string("1500")});
  answerJava(kHelper, "isAppOnForeground", "()Z", true);
  EXPECT_TRUE(helper()->isAppOnForeground());
  answerJava(kHelper, "getKeyValueFromUrl", "(Ljava/lang/String;)Lorg/json/JSONObject;",
             plat::jni::StringMap{{"a", "1"}, {"b", "two"}});
  // The JSONObject that Java returns is read into a string map, key by key.
  EXPECT_EQ(helper()->getKeyValueFromUrl("https://x/?a=1&b=two"),
            (DeviceHelper::StringMap{{"a", "1"}, {"b", "two"}}));
  EXPECT_EQ(plat::jni::currentEnv()->localRefCount(), 0u);
}

TEST_F(DeviceHelperTest, AndroidIdIsCachedOnceKnown) {
  answerJava(kHelper, "getAndroidId", kTextResult, std::string());
  // An empty id counts as unknown. It is returned but not cached, so the next read asks Java
  // again.
  EXPECT_EQ(helper()->getAndroidId(), "");
  answerJava(kHelper, "getAndroidId", kTextResult, std::string("a-1"));
  EXPECT_EQ(helper()->getAndroidId(), "a-1");
  answerJava(kHelper, "getAndroidId", kTextResult, std::string("a-2"));
  EXPECT_EQ(helper()->getAndroidId(), "a-1");
  // Three reads make two calls: the first got "" and the second got "a-1", which was kept. The
  // third was served from the cache and never saw "a-2".
  EXPECT_EQ(callsOf("getAndroidId").size(), 2u);
}

TEST_F(DeviceHelperTest, ReachabilityIsAskedAtStartAndUpdatedByJava) {
  // Both methods have to be registered before helper() is first called, because the constructor
  // asks for them.
  answerJava(kHelper, "isNetworkAvailable", "()Z", true);
  answerJava(kHelper, "getAdvertisingId", "()V", Value());
  EXPECT_TRUE(helper()->IsNetworkAvailable());
  EXPECT_EQ(callsOf("getAdvertisingId").size(), 1u);  // fetch started at construction
  // Java reports the change on its own thread. The stored state changes there, with no need for
  // the scheduler queue.
  onJavaThread([](JNIEnv* env) {
    Java_com_zorva_DeviceHelper_NetworkChangedReceiver_reachabilityCallback(env, nullptr,
                                                                            JNI_FALSE);
  });
  EXPECT_FALSE(helper()->IsNetworkAvailable());  // at once, before the main thread runs
}

TEST_F(DeviceHelperTest, FirstLaunchAsksJavaStoresTheIdAndAnswersAfterReturning) {
  answerJava(kHelper, "getDeviceId", "(Z)Ljava/lang/String;", std::string("dev-1"));
  std::vector<IdAnswer> answers;
  // The id is handed over twice: as the return value and later through the callback. The callback
  // waits in the queue, so the caller's code never runs inside this call.
  std::string id = helper()->getUniqueIdentifier(
      false, [&answers](bool ok, std::string value) { answers.push_back({ok, value}); });
  EXPECT_EQ(id, "dev-1");
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(callsOf("getDeviceId").at(0).args, std::vector<Value>{false});
  EXPECT_EQ(plat::UserDefault::getInstance()->getStringForKey("unique_identifier"), "dev-1");

  runMainThread();
  EXPECT_EQ(answers, (std::vector<IdAnswer>{{true, "dev-1"}}));
  EXPECT_EQ(helper()->getNormalizedDeviceId(), "dev-1");
  EXPECT_EQ(callsOf("getDeviceId").size(), 1u);  // cached

  // The next launch finds it in the store.
  DeviceHelper::destroyInstance();
  // With both singletons gone, "dev-1" can only come from what was written to disk. The call count
  // stays at 1, so Java wasn't asked again.
  plat::UserDefault::destroyInstance();
  EXPECT_EQ(helper()->getNormalizedDeviceId(), "dev-1");
  EXPECT_EQ(callsOf("getDeviceId").size(), 1u);
}

TEST_F(DeviceHelperTest, StoredIdIsUsedWithoutJavaAndStillAnswersThroughTheQueue) {
  plat::UserDefault::getInstance()->setStringForKey("unique_identifier", "stored-9");
  // Java would give a different id, so a needless question to it would show up in the result as
  // well as in the call list.
  answerJava(kHelper, "getDeviceId", "(Z)Ljava/lang/String;", std::string("from-java"));
  std::vector<IdAnswer> answers;
  EXPECT_EQ(helper()->getUniqueIdentifier(
                false, [&answers](bool ok, std::string value) { answers.push_back({ok, value}); }),
            "stored-9");
  EXPECT_TRUE(callsOf("getDeviceId").empty());
  EXPECT_TRUE(answers.empty());
  // Even an id that is already at hand is answered through the queue. Callers can rely on the same
  // order of events whether the id came from Java or from the store.
  runMainThread();
  EXPECT_EQ(answers, (std::vector<IdAnswer>{{true, "stored-9"}}));
}

TEST_F(DeviceHelperTest, EmptyIdFromJavaWaitsForTheCallbackWhichAnswersEveryoneInOrder) {
  answerJava(kHelper, "getDeviceId", "(Z)Ljava/lang/String;", std::string());
  std::vector<std::string> order;
  // Makes a callback that logs its name with the result, such as "first ok late-id". The name is
  // copied because the parameter is gone by the time the callback runs.
  auto waiter = [&order](const std::string& name) {
    return [&order, name](bool ok, std::string value) {
      order.push_back(name + (ok ? " ok " : " failed ") + value);
    };
  };
  EXPECT_EQ(helper()->getUniqueIdentifier(false, waiter("first")), "");
  EXPECT_EQ(helper()->getUniqueIdentifier(false, waiter("second")), "");
  auto* store = plat::UserDefault::getInstance();
  EXPECT_TRUE(store->hasKey("unique_identifier"));
  // The empty id was written too: the default "unset" would come back if the key were absent. So
  // having the key doesn't mean that the id is known.
  EXPECT_EQ(store->getStringForKey("unique_identifier", "unset"), "");
  EXPECT_EQ(callsOf("getDeviceId").size(), 2u);  // an empty id is asked again
  // Running the queue without an answer from Java calls nobody. Both callbacks stay in the waiting
  // list.
  runMainThread();
  EXPECT_TRUE(order.empty());

  // A single answer from Java serves both waiters, in the order they asked.
  onJavaThread([](JNIEnv* env) {
    Java_com_zorva_DeviceHelper_Helper_deviceIdCb(env, nullptr, JNI_TRUE,
                                                  env->newStringUTF("late-id"));
  });
  EXPECT_TRUE(order.empty());  // only on the main thread
  runMainThread();
  EXPECT_EQ(order, (std::vector<std::string>{"first ok late-id", "second ok late-id"}));
  EXPECT_EQ(store->getStringForKey("unique_identifier"), "late-id");
  EXPECT_EQ(helper()->getNormalizedDeviceId(), "late-id");
  // Reopening the store shows that the late id was flushed to disk and not just held in memory.
  plat::UserDefault::destroyInstance();
  EXPECT_EQ(plat::UserDefault::getInstance()->getStringForKey("unique_identifier"), "late-id");

}

TEST_F(DeviceHelperTest, FailedAnswerReachesTheWaitersOnceAndLeavesTheIdUnknown) {
  answerJava(kHelper, "getDeviceId", "(Z)Ljava/lang/String;", std::string());
  std::vector<IdAnswer> answers;
  helper()->getUniqueIdentifier(
      false, [&answers](bool ok, std::string value) { answers.push_back({ok, value}); });
  onJavaThread([](JNIEnv* env) {
    // With a failure Java passes a null string, which reaches the waiters as empty text.
    Java_com_zorva_DeviceHelper_Helper_deviceIdCb(env, nullptr, JNI_FALSE, nullptr);
  });
  runMainThread();
  EXPECT_EQ(answers, (std::vector<IdAnswer>{{false, ""}}));
  // A second failure finds no waiters, so the number of answers stays at 1. The list has to be
  // emptied when it is answered, or callbacks would run twice.
  helper()->onDeviceIdRcvd(false, "");  // the list was emptied
  runMainThread();
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_EQ(helper()->getNormalizedDeviceId(), "");  // unknown again: Java is asked
  // One call came from getUniqueIdentifier and one from getNormalizedDeviceId, so a failed answer
  // isn't remembered as the id.
  EXPECT_EQ(callsOf("getDeviceId").size(), 2u);
}

TEST_F(DeviceHelperTest, ReachabilityListenersRunOnTheMainThreadInOrderWithTheirOwnValue) {
  std::vector<std::string> heard;
  std::vector<std::thread::id> threads;
  for (const char* name : {"session", "connection"}) {
    // The name is copied into the listener, because the listener outlives this turn of the loop.
    helper()->SetNetworkChangeListener(
        [&heard, &threads, name = std::string(name)](std::unique_ptr<bool> reachable) {
          ASSERT_TRUE(reachable);
          heard.push_back(name + (*reachable ? " up" : " down"));
          threads.push_back(std::this_thread::get_id());
          *reachable = !*reachable;  // each listener has its own copy
        });
  }
  helper()->SetNetworkChangeListener(nullptr);  // ignored
  // Two changes come in before the main thread runs. Both are delivered, with the value they had
  // on arrival, and not merged into the latest one.
  onJavaThread([](JNIEnv* env) {
    Java_com_zorva_DeviceHelper_NetworkChangedReceiver_reachabilityCallback(env, nullptr,
                                                                            JNI_TRUE);
    Java_com_zorva_DeviceHelper_NetworkChangedReceiver_reachabilityCallback(env, nullptr,
                                                                            JNI_FALSE);
  });
  EXPECT_TRUE(heard.empty());
  runMainThread();
  // The first change goes through the whole listener list before the second one starts, and
  // listeners keep the order in which they were added.
  EXPECT_EQ(heard, (std::vector<std::string>{"session up", "connection up", "session down",
                                             "connection down"}));
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(DeviceHelperTest, DeepMessageBeforeTheHubIsDroppedAndAfterItIsDelivered) {
  onJavaThread([](JNIEnv* env) {
    Java_com_zorva_DeviceHelper_Helper_deepIntegratedMessageRecieved(
        env, nullptr, env->newJsonObject({{"early", "1"}}));
  });
  std::vector<DeviceHelper::StringMap> received;
  // The hub sets its handler after the message was queued but before the
  // main thread ran it.
  helper()->m_deepIntegratedMessageCallback = nullptr;
  // No handler is set when the queue runs, so the early message is dropped. It isn't kept for
  // later, as `received` shows further down.
  runMainThread();
  helper()->m_deepIntegratedMessageCallback = [&received](DeviceHelper::StringMap message) {
    received.push_back(message);
  };
  onJavaThread([](JNIEnv* env) {
    Java_com_zorva_DeviceHelper_Helper_deepIntegratedMessageRecieved(
        env, nullptr, env->newJsonObject({{"table", "12"}}));
    // A null JSONObject is still delivered, as an empty map. It is the second entry expected
    // below.
    Java_com_zorva_DeviceHelper_Helper_deepIntegratedMessageRecieved(env, nullptr, nullptr);
  });
  EXPECT_TRUE(received.empty());
  runMainThread();
  EXPECT_EQ(received, (std::vector<DeviceHelper::StringMap>{{{"table", "12"}}, {}}));
}

TEST_F(DeviceHelperTest, ExternalImagePathAnswersEveryWaitingCallbackOnce) {
  // The Java method returns nothing. The path arrives later through externalStorageImageCb, so the
  // callbacks have to wait in a list.
  answerJava(kHelper, "saveAndGetExternalImagePath", "(Ljava/lang/String;)V", Value());
  std::vector<IdAnswer> answers;
  auto record = [&answers](bool ok, std::string path) { answers.push_back({ok, path}); };
  helper()->saveAndGetImagePathInExternalStorage("/cache/a.png", record);
  helper()->saveAndGetImagePathInExternalStorage("/cache/b.png", record);
  EXPECT_EQ(callsOf("saveAndGetExternalImagePath").at(1).args,
            std::vector<Value>{std::string("/cache/b.png")});
  onJavaThread([](JNIEnv* env) {
    Java_com_zorva_DeviceHelper_Helper_externalStorageImageCb(env, nullptr, JNI_TRUE,
                                                              env->newStringUTF("/sd/a.png"));
    Java_com_zorva_DeviceHelper_Helper_externalStorageImageCb(env, nullptr, JNI_FALSE, nullptr);
  });
  runMainThread();
  // The first answer goes to both waiting callbacks and empties the list. The failed second answer
  // then finds nobody, so there are two entries and not three or four.
  EXPECT_EQ(answers, (std::vector<IdAnswer>{{true, "/sd/a.png"}, {true, "/sd/a.png"}}));
}

TEST_F(DeviceHelperTest, AdvertisingIdArrivesFromJavaAndIsFetchedWhileUnknown) {
  answerJava(kHelper, "getAdvertisingId", "()V", Value());
  // The read doesn't wait: it starts another fetch and returns empty text for now.
  EXPECT_EQ(helper()->getAdvertisingId(), "");
  EXPECT_EQ(callsOf("getAdvertisingId").size(), 2u);  // construction and this read
  onJavaThread([](JNIEnv* env) {
    Java_com_zorva_DeviceHelper_Helper_advertisingIdReceived(env, nullptr,
                                                             env->newStringUTF("ad-5"));
  });
  // The queue wasn't run in between, so the id is stored directly on the Java thread.
  EXPECT_EQ(helper()->getAdvertisingId(), "ad-5");
  EXPECT_EQ(callsOf("getAdvertisingId").size(), 2u);
}

TEST_F(DeviceHelperTest, AttributionGoesToAnalyticsOnTheJavaThreadOrWaitsForIt) {
  // No analytics front is installed yet, so this text has to be held until one is.
  onJavaThread([](JNIEnv* env) {
    Java_com_zorva_DeviceHelper_Helper_attributionTrack(env, nullptr,
                                                        env->newStringUTF("utm_source=early"));
  });
  // Installing the front delivers the held text, which is why "utm_source=early" comes first in
  // the notices.
  devicetest::RecordingAnalytics analytics;
  std::thread::id javaThread;
  onJavaThread([&javaThread](JNIEnv* env) {
    javaThread = std::this_thread::get_id();
    Java_com_zorva_DeviceHelper_Helper_attributionTrack(env, nullptr,
                                                        env->newStringUTF("utm_source=ad"));
  });
  using Front = zorva::AnalyticsFront;
  EXPECT_EQ(analytics.notices,
            (std::vector<std::pair<Front::RequestType, std::string>>{
                {Front::LOGIN_NOTIFICATION, "utm_source=early"},
                {Front::LOGIN_NOTIFICATION, "utm_source=ad"}}));
  ASSERT_EQ(analytics.threads.size(), 2u);
  // This notice is sent from within the Java call itself. The scheduler queue is never run in this
  // test, so a queued notice would be missing.
  EXPECT_EQ(analytics.threads[1], javaThread);
}

TEST_F(DeviceHelperTest, UserIdAndTokenComeFromTheSession) {
  devicetest::RecordingSession session;
  session.node = "abc";
  // The length 11 counts 6 characters, the NUL and 4 more. getToken() stops at the NUL and returns
  // "s3cret".
  session.secret = std::string("s3cret\0tail", 11);
  EXPECT_EQ(helper()->getUserID(), "abc");
  EXPECT_EQ(helper()->getToken(), "s3cret");
  // Both values are read from the session at each call, so clearing them there shows at once.
  session.node.clear();
  session.secret.clear();
  EXPECT_EQ(helper()->getUserID(), "");
  EXPECT_EQ(helper()->getToken(), "");
}

// Several listeners write to one shared log, so it shows the order across listeners and not just
// within one. The log must outlive them.
struct RecordingCallListener : zorva::CallTrackerListener {
  explicit RecordingCallListener(std::vector<std::string>* log, std::string name)
      : log(log), name(std::move(name)) {}
  void onCallStateChange(zorva::OCallState state) override {
    log->push_back(name + " " + std::to_string(static_cast<int>(state)));
  }
  std::vector<std::string>* log;
  std::string name;
};

TEST(CallTrackerTest, ListenersAreUniqueAndCalledInOrder) {
  std::vector<std::string> log;
  RecordingCallListener a(&log, "a"), b(&log, "b");
  zorva::CallTracker tracker;
  tracker.addListener(&a);
  // A null listener is ignored, and so is the second attempt to add `a` below.
  tracker.addListener(nullptr);
  tracker.addListener(&b);
  tracker.addListener(&a);
  tracker.onCallStateChange(zorva::OCallState::RINGING);
  tracker.removeListener(&a);
  // Removing a listener that is no longer in the list does nothing.
  tracker.removeListener(&a);
  tracker.onCallStateChange(zorva::OCallState::IDLE);
  // RINGING has the value 1 and IDLE the value 0. `a` was added twice but hears RINGING once, and
  // after its removal only `b` hears IDLE.
  EXPECT_EQ(log, (std::vector<std::string>{"a 1", "b 1", "b 0"}));
}

}  // namespace

TEST_F(DeviceHelperTest, LocaleLanguageNamesTheEngineLanguageAndEnglishOtherwise) {
  // Numbers that give no other language name, such as -1 and 1000, come out as "ENGLISH" and not
  // as empty text.
  const std::vector<std::pair<int, const char*>> cases = {
      {plat::LANGUAGE_ENGLISH, "ENGLISH"},     {plat::LANGUAGE_CHINESE, "CHINESE"},
      {plat::LANGUAGE_GERMAN, "GERMAN"},       {plat::LANGUAGE_JAPANESE, "JAPANESE"},
      {plat::LANGUAGE_NORWEGIAN, "NORWEGIAN"}, {plat::LANGUAGE_BULGARIAN, "BULGARIAN"},
      {19, "ENGLISH"},                         {-1, "ENGLISH"},
      {1000, "ENGLISH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    plat::setCurrentLanguage(c.first);
    EXPECT_EQ(helper()->getLocaleLanguage(), c.second);
  }
  // Without a set language the engine reads the process locale.
  plat::setCurrentLanguage(plat::kFromLocale);
  const char* saved = std::getenv("LANGUAGE");
  // The value is copied because setenv() below may invalidate what getenv() returned. After that,
  // `saved` is only compared with null.
  const std::string before = saved ? saved : "";
  // The first entry of the list decides, and region and encoding are ignored: "pt_BR:en" gives
  // Portuguese. The code "nb" counts as Norwegian, and an unknown "xx" falls back to English.
  for (const auto& c : std::vector<std::pair<const char*, const char*>>{
           {"pt_BR:en", "PORTUGUESE"}, {"nb_NO.UTF-8", "NORWEGIAN"}, {"xx_YY", "ENGLISH"}}) {
    SCOPED_TRACE(c.first);
    ::setenv("LANGUAGE", c.first, 1);
    EXPECT_EQ(helper()->getLocaleLanguage(), c.second);
  }
  // The environment belongs to the whole process, so later tests would see a leftover value. An
  // unset variable is removed again and not set to empty text.
  if (saved)
    ::setenv("LANGUAGE", before.c_str(), 1);
  else
    ::unsetenv("LANGUAGE");
}
