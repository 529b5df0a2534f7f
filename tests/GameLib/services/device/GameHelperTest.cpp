/*
 * Exercises the GameHelper singleton, the free JNI functions beside it and the entry points that
 * the Java activity calls. Outgoing calls are checked against the registry's record of class,
 * method and arguments. Incoming entries are played on a separate thread; those meant for the hub
 * or the deep message handler take effect once the scheduler queue runs, while push tokens go to
 * the session without it. The banner tests also advance a simulated clock, as the spacing between
 * banners is driven by the scheduler.
 */
#include "GameLib/services/device/GameHelper.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <thread>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/PushNotificationHelper.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/SpriteFrameCache.h"
#include "tests/GameLib/services/device/DeviceFakes.h"
#include "tests/support/TestHome.h"

using devicetest::answerJava;
using devicetest::callsOf;
using plat::jni::JavaRegistry;
using plat::jni::Value;

namespace {

constexpr const char* kActivity = "org/appshell/cpp/AppActivity";

// Starts each test with fresh singletons and removes them afterwards, while `home` still exists.
class GameHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameHelper::destroyInstance();
    // DeviceHelper is reset too, because deep messages from the activity end in its callback and a
    // handler left by another test would receive them.
    zorva::DeviceHelper::destroyInstance();
    // The list of opened URLs lives in the application object, and the URL test expects to find
    // just its own two there.
    plat::Application::getInstance()->reset();
  }
  void TearDown() override {
    GameHelper::destroyInstance();
    zorva::DeviceHelper::destroyInstance();
  }
  GameHelper* helper() { return GameHelper::getInstance(); }
  size_t localRefs() { return plat::jni::currentEnv()->localRefCount(); }

  testsupport::TestHome home;
};

// Every Java method answers with nothing and records what it was asked.
void recordJava(const std::string& classPath, const std::string& method,
                const std::string& signature) {
  answerJava(classPath, method, signature, Value());
}

// The banner texts that reached Java, in the order they were shown. at() and std::get throw if a
// call has no argument or a first one that isn't text, so a wrong call can't pass unnoticed.
std::vector<std::string> bannersShown() {
  std::vector<std::string> texts;
  for (auto& call : callsOf("showTopAnimatedNotificationWithMessage"))
    texts.push_back(std::get<std::string>(call.args.at(0)));
  return texts;
}

TEST_F(GameHelperTest, MissingJavaMethodsGiveTheFallbacks) {
  auto* gh = helper();
  // With no Java method the amount reads "0". That differs from a method that exists and returns
  // null, which gives empty text.
  EXPECT_EQ(gh->getChipsInFormat(1500, true), "0");
  EXPECT_EQ(gh->getChipsInShortFormat(1500, false), "0");
  EXPECT_TRUE(gh->getQueryDataVectorFromDeepLinkUrl("zorvativoka://x?a=1").empty());
  EXPECT_EQ(isDeepLinkUrlJNI("zorvativoka://x"), "");
  EXPECT_FLOAT_EQ(gh->getDeviceScaleFactorForFont(), 1.0f);
  EXPECT_EQ(gh->getDeviceLayoutSizeType(), 0);
  EXPECT_FLOAT_EQ(gh->getDeviceScaleFactor(), 1.0f);
  EXPECT_EQ(gh->getDeviceType(), 3);
  EXPECT_EQ(gh->getPlatform(), "android");
  EXPECT_FLOAT_EQ(gh->getSystemVersion(), 10.0f);
  EXPECT_EQ(gh->getCurrencyCode(), "");
  // The calls without a result simply do nothing.
  gh->parseIntent("zorvativoka://x");
  gh->ShowActionBarNotification("a", true, "b", "c");
  gh->ShowActionBarRequestNotification("a", "b", "c", "d", "e");
  gh->WriteEmailTo("a@b", "s", "body");
  gh->WriteMessage("m");
  gh->closeApplication();
  gh->launchAnotherApp("app");
  gh->playVibration();
  gh->showTopAnimatedNotificationWithMessage("banner");
  showSupportJNI("a", "b", "c", "d");
  showFeedbackJNI("a", "b", "c", "d");
  zorva::MailSenderAndr::WriteEmailTo("a@b", "s", "b", {"/x"});
  // Calls to missing methods aren't recorded, so an empty list together with the lack of a crash
  // is the whole result expected here.
  EXPECT_TRUE(JavaRegistry::getInstance()->calls().empty());
  EXPECT_EQ(localRefs(), 0u);
}

TEST_F(GameHelperTest, JavaCallsCarryTheirArgumentsInOrder) {
  const std::string s1 = "(Ljava/lang/String;)V";
  const std::string s4 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
  // One outgoing call: `act` makes it, and the other fields describe the record it should leave in
  // the registry.
  struct Case {
    const char* name;
    std::function<void(GameHelper*)> act;
    std::string classPath, method, signature;
    std::vector<Value> args;
  };
  // The Java order isn't always the C++ order. ShowActionBarNotification takes its flag second,
  // but Java gets it last: "t1", "t2", "t3", true.
  const std::vector<Case> cases = {
      {"parseIntent", [](GameHelper* g) { g->parseIntent("u"); }, kActivity, "ParseIntent", s1,
       {std::string("u")}},
      {"notification", [](GameHelper* g) { g->ShowActionBarNotification("t1", true, "t2", "t3"); },
       kActivity, "generateNotification",
       "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V",
       {std::string("t1"), std::string("t2"), std::string("t3"), true}},
      {"request notification",
       [](GameHelper* g) { g->ShowActionBarRequestNotification("1", "2", "3", "4", "5"); },
       kActivity, "generateGameRequestNotification",
       "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
       "String;)V",
       {std::string("1"), std::string("2"), std::string("3"), std::string("4"),
        std::string("5")}},
      {"mail", [](GameHelper* g) { g->WriteEmailTo("a@b", "subj", "body"); }, kActivity,
       "WriteEmailTo", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
       {std::string("a@b"), std::string("subj"), std::string("body")}},
      {"message", [](GameHelper* g) { g->WriteMessage("hi"); }, kActivity, "WriteMessage", s1,
       {std::string("hi")}},
      {"close", [](GameHelper* g) { g->closeApplication(); }, kActivity, "closeApplication",
       "()V", {}},
      {"launch", [](GameHelper* g) { g->launchAnotherApp("other"); }, kActivity,
       "launchAnotherApp", s1, {std::string("other")}},
      {"vibrate", [](GameHelper* g) { g->playVibration(); }, "org/appshell/cpp/SoundUtil",
       "vibrate", "()V", {}},
      {"support", [](GameHelper*) { showSupportJNI("a", "b", "c", "d"); }, kActivity,
       "showSupport", s4, {std::string("a"), std::string("b"), std::string("c"), std::string("d")}},
      {"feedback", [](GameHelper*) { showFeedbackJNI("a", "b", "c", "d"); }, kActivity,
       "showFeedback", s4,
       {std::string("a"), std::string("b"), std::string("c"), std::string("d")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the registered methods and the recorded calls, so the count below covers just this
    // case.
    JavaRegistry::getInstance()->unregisterAll();
    recordJava(c.classPath, c.method, c.signature);
    c.act(helper());
    auto calls = JavaRegistry::getInstance()->calls();
    // Stops the test here if the count is wrong, because calls[0] below would otherwise read past
    // the end.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].classPath, c.classPath);
    EXPECT_EQ(calls[0].method, c.method);
    EXPECT_EQ(calls[0].args, c.args);
    // Checked after each case, so a leaked JNI local reference is blamed on the call that caused
    // it.
    EXPECT_EQ(localRefs(), 0u);
  }
}

TEST_F(GameHelperTest, ChipAmountsGoToJavaAsDecimalTextAndLoseTheFirstUS) {
  struct Case {
    long long chips;
    bool flag;
    std::string javaAnswer;
    std::string expected;
  };
  // The first "US" is cut out wherever it stands: in "-US$2,500" it follows the minus sign, which
  // stays, giving "-$2,500". Text without "US" comes back unchanged. The two extreme amounts check
  // that the full range of long long gets through.
  const std::vector<Case> cases = {
      {1500, true, "US$1,500", "$1,500"},
      {-2500, false, "-US$2,500", "-$2,500"},
      {1500, false, "USUS$1,500", "US$1,500"},  // only the first one goes
      {0, true, "0", "0"},
      {LLONG_MAX, true, "9,223,372,036,854,775,807", "9,223,372,036,854,775,807"},
      {LLONG_MIN, false, "x", "x"},
  };
  const char* signature = "(Ljava/lang/String;Z)Ljava/lang/String;";
  // Both Java methods have the same signature and get the same treatment, so the same cases are
  // run against both.
  for (const char* method : {"formatNumber", "getNumInLakhOrCrore"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(method) + " " + std::to_string(c.chips));
      JavaRegistry::getInstance()->unregisterAll();
      answerJava("org/appshell/cpp/NumberFormatter", method, signature, c.javaAnswer);
      std::string text = std::string(method) == "formatNumber"
                             ? helper()->getChipsInFormat(c.chips, c.flag)
                             : helper()->getChipsInShortFormat(c.chips, c.flag);
      EXPECT_EQ(text, c.expected);
      auto calls = callsOf(method);
      ASSERT_EQ(calls.size(), 1u);
      // The amount is sent as decimal text, so large values lose nothing on the way. The flag is
      // handed on unchanged.
      EXPECT_EQ(calls[0].args, (std::vector<Value>{std::to_string(c.chips), c.flag}));
    }
  }
  // A Java null reads as empty text.
  JavaRegistry::getInstance()->unregisterAll();
  answerJava("org/appshell/cpp/NumberFormatter", "formatNumber", signature, Value());
  EXPECT_EQ(helper()->getChipsInFormat(5, false), "");
}

TEST_F(GameHelperTest, DeepLinkTestIsASubstringSearch) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"zorvativoka://table?id=1", true},
      {"intent://open#Intent;scheme=x;end", true},
      {"https://example.org/share?next=zorvativoka://table", true},
      {"https://example.org/?q=intent://x", true},
      {"zorvativoka:/table", false},
      {"intent:/x", false},
      {"zorvativoka", false},
      {"ZORVATIVOKA://table", false},
      {"", false},
  };
  for (const auto& [url, expected] : cases) {
    SCOPED_TRACE(url);
    EXPECT_EQ(helper()->isDeepLinkUrl(url), expected);
  }
}

TEST_F(GameHelperTest, QueryValuesAreSplitAtEachBlank) {
  // Two blanks in a row leave an empty piece between them and a leading blank leaves one in front.
  // A blank at the end adds none, so "first  second " gives three pieces and not four.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"first  second ", {"first", "", "second"}},
      {"one", {"one"}},
      {"a b c", {"a", "b", "c"}},
      {" lead", {"", "lead"}},
      {"", {}},
  };
  for (const auto& [answer, expected] : cases) {
    // The quotes make leading and trailing blanks visible in a failure message.
    SCOPED_TRACE("'" + answer + "'");
    JavaRegistry::getInstance()->unregisterAll();
    answerJava(kActivity, "getQueryDataVectorFromDeepLinkUrl",
               "(Ljava/lang/String;)Ljava/lang/String;", answer);
    EXPECT_EQ(helper()->getQueryDataVectorFromDeepLinkUrl("zorvativoka://x"), expected);
  }
}

// Adds the Java banner method and a hub to the base fixture. The hub is what says whether the app
// is in the background.
class BannerQueueTest : public GameHelperTest {
 protected:
  void SetUp() override {
    // The base has to go first, so that the test starts without a banner queue left over from
    // another one.
    GameHelperTest::SetUp();
    recordJava(kActivity, "showTopAnimatedNotificationWithMessage", "(Ljava/lang/String;)V");
  }
  // Frames of 100 ms divide the 3 s spacing evenly.
  void advanceMs(int64_t ms) { plat::Director::getInstance()->advance(ms, 0.1f); }
  // As a member it is installed before SetUp() and stays until after TearDown(), so it is there
  // for the whole life of the helper under test. It reports the foreground until a test sets
  // `background`.
  devicetest::RecordingHub hub;
};

TEST_F(BannerQueueTest, BannersFollowEachOtherThreeSecondsApartInArrivalOrder) {
  helper()->showTopAnimatedNotificationWithMessage("one");
  helper()->showTopAnimatedNotificationWithMessage("two");
  helper()->showTopAnimatedNotificationWithMessage("three");
  // The first text shows at once, with no time passing. The other two wait.
  EXPECT_EQ(bannersShown(), (std::vector<std::string>{"one"}));

  // 2900 ms is one frame short of the spacing. The next 100 ms complete 3000, and "two" follows.
  advanceMs(2900);
  EXPECT_EQ(bannersShown().size(), 1u);
  advanceMs(100);
  EXPECT_EQ(bannersShown(), (std::vector<std::string>{"one", "two"}));

  helper()->showTopAnimatedNotificationWithMessage("four");  // while "two" shows
  // A new text goes to the end of the queue and doesn't restart the wait: "three" still comes 3000
  // ms after "two", ahead of "four".
  EXPECT_EQ(bannersShown().size(), 2u);
  advanceMs(3000);
  EXPECT_EQ(bannersShown(), (std::vector<std::string>{"one", "two", "three"}));
  advanceMs(3000);
  EXPECT_EQ(bannersShown(), (std::vector<std::string>{"one", "two", "three", "four"}));
  // One more step after the last banner leaves the queue empty and shows nothing again.
  advanceMs(3000);
  EXPECT_EQ(helper()->queuedBannerCount(), 0u);
  EXPECT_EQ(bannersShown().size(), 4u);

  // Back to idle: the next text shows at once.
  helper()->showTopAnimatedNotificationWithMessage("five");
  EXPECT_EQ(bannersShown().back(), "five");
}

TEST_F(BannerQueueTest, TextInTheBackgroundDropsItAndEverythingWaiting) {
  helper()->showTopAnimatedNotificationWithMessage("one");
  helper()->showTopAnimatedNotificationWithMessage("two");
  // The state is asked when a text arrives, so the drop happens in the next call and not at the
  // moment of this change.
  hub.background = true;
  helper()->showTopAnimatedNotificationWithMessage("three");
  EXPECT_EQ(helper()->queuedBannerCount(), 0u);
  // 6000 ms would be enough for both "two" and "three", had they stayed in the queue.
  advanceMs(6000);
  EXPECT_EQ(bannersShown(), (std::vector<std::string>{"one"}));

  // A text back in the foreground, soon after the drop, is shown and not
  // taken for the one that was on screen.
  hub.background = false;
  helper()->showTopAnimatedNotificationWithMessage("a");
  helper()->showTopAnimatedNotificationWithMessage("b");
  hub.background = true;
  // This text isn't shown, and its arrival also drops "b", which was waiting behind "a".
  helper()->showTopAnimatedNotificationWithMessage("c");
  hub.background = false;
  // Just 1000 ms have passed since "a" was shown, yet "d" appears at once. The drop therefore ends
  // the running wait as well as emptying the queue.
  advanceMs(1000);
  helper()->showTopAnimatedNotificationWithMessage("d");
  EXPECT_EQ(bannersShown(), (std::vector<std::string>{"one", "a", "d"}));
  advanceMs(3000);
  EXPECT_EQ(helper()->queuedBannerCount(), 0u);
}

TEST_F(BannerQueueTest, EmptyTextChangesNothing) {
  helper()->showTopAnimatedNotificationWithMessage("");
  EXPECT_EQ(helper()->queuedBannerCount(), 0u);
  EXPECT_TRUE(bannersShown().empty());
  // Empty text must not start the timer either, or the helper would be called back with nothing to
  // show.
  EXPECT_FALSE(plat::Scheduler::getInstance()->isScheduled(helper(), "scheduleUpdateMessage"));
}

TEST_F(GameHelperTest, OldVersionDataIsClearedOncePerInstallation) {
  recordJava(kActivity, "removeCachedDataFromOldVersion", "()V");
  // Of the three calls in this test, only this one reaches Java.
  helper()->removeCachedDataFromOldVersion();
  EXPECT_EQ(callsOf("removeCachedDataFromOldVersion").size(), 1u);
  helper()->removeCachedDataFromOldVersion();
  plat::UserDefault::destroyInstance();  // a restart reads the flushed flag back
  helper()->removeCachedDataFromOldVersion();
  // Still one call after the store was reopened, so the flag was written to disk before the store
  // was destroyed.
  EXPECT_EQ(callsOf("removeCachedDataFromOldVersion").size(), 1u);
  EXPECT_TRUE(plat::UserDefault::getInstance()->getBoolForKey("clear_data_only_once", false));
}

TEST_F(GameHelperTest, OpenUrlReportsAnEmptyUrlAndStillHandsItOn) {
  plat::RecordingSystemLog log;
  helper()->openUrl("https://example.org/");
  // An empty URL is logged but doesn't end the call, so the application still receives it as the
  // second entry.
  helper()->openUrl("");
  EXPECT_EQ(plat::Application::getInstance()->openedUrls(),
            (std::vector<std::string>{"https://example.org/", ""}));
  auto lines = log.lines();
  // One line for two calls: the valid URL logs nothing.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("URL can't be empty."), std::string::npos);
}

TEST_F(GameHelperTest, DisplayFactsComeFromJavaAndAreLogged) {
  // "()F" is the JNI notation for a float result and "()I" for an int. 2.5 can be held exactly as
  // a float.
  answerJava("org/appshell/cpp/DeviceHelper", "getDeviceScaleFactor", "()F", 2.5);
  answerJava("org/appshell/cpp/DeviceHelper", "getLayOutSizeType", "()I", 3);
  plat::RecordingSystemLog log;
  EXPECT_FLOAT_EQ(helper()->getDeviceScaleFactorForFont(), 2.5f);
  EXPECT_EQ(helper()->getDeviceLayoutSizeType(), 3);
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  // Six decimals are the default of C formatting for floating-point numbers, so 2.5 is logged as
  // "2.500000".
  EXPECT_EQ(lines[0].text, "Device Denc : 2.500000");
  EXPECT_EQ(lines[1].text, "Type : 3");
}

TEST_F(GameHelperTest, FileExistsLooksThroughTheSearchPaths) {
  testsupport::writeWholeFile(home.file("present.txt"), "x");
  // The name is given without a directory, so it can be found only through a search path that
  // contains the test home.
  plat::FileUtils::getInstance()->setSearchPaths({home.path()});
  EXPECT_TRUE(helper()->fileExists("present.txt"));
  EXPECT_FALSE(helper()->fileExists("absent.txt"));
}

TEST_F(GameHelperTest, MailZipsTheFilesThenSendsTheArchive) {
  const char* helperClass = "com/zorva/DeviceHelper/Helper";
  // The first parameter is an array of strings: "[" marks an array in JNI notation.
  recordJava(helperClass, "zip", "([Ljava/lang/String;Ljava/lang/String;)V");
  recordJava(helperClass, "WriteEmailTo",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
  zorva::MailSenderAndr::WriteEmailTo("help@x", "State", "see attached", {"/a/1.log", "/a/2.db"});
  auto calls = JavaRegistry::getInstance()->calls();
  // Zipping has to come before the mail, because the mail refers to the archive that it makes.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].method, "zip");
  // The archive name is the last argument of both calls. The two have to agree, or the mail would
  // name a file that zip didn't write.
  EXPECT_EQ(calls[0].args, (std::vector<Value>{plat::jni::StringList{"/a/1.log", "/a/2.db"},
                                               std::string("AppState.zip")}));
  EXPECT_EQ(calls[1].method, "WriteEmailTo");
  EXPECT_EQ(calls[1].args,
            (std::vector<Value>{std::string("help@x"), std::string("State"),
                                std::string("see attached"), std::string("AppState.zip")}));
  // The path array and its strings need JNI references of their own, and these have to be released
  // too.
  EXPECT_EQ(localRefs(), 0u);
}

TEST_F(GameHelperTest, ActivityEntriesReachTheHubOnTheMainThread) {
  devicetest::RecordingHub hub;
  devicetest::onJavaThread([](JNIEnv* env) {
    Java_org_appshell_cpp_AppActivity_gameRequestCallback(env, nullptr, env->newStringUTF("t1"),
                                                          JNI_TRUE);
    Java_org_appshell_cpp_AppActivity_gameRequestCallback(env, nullptr, env->newStringUTF("t2"),
                                                          JNI_FALSE);
    Java_org_appshell_cpp_AppActivity_leaveGameRequestCallback(env, nullptr,
                                                               env->newStringUTF("t3"));
    Java_org_appshell_cpp_InviteSocialFriendReceiver_setRefer(env, nullptr,
                                                              env->newStringUTF("REF42"));
    // This entry leaves no trace at the hub: its text is missing from the calls expected below.
    Java_org_appshell_cpp_AppActivity_setDeepLinkUrlCallback(env, nullptr,
                                                             env->newStringUTF("ignored"));
  });
  // Nothing may reach the hub from the Java thread. The entries just queue their work.
  EXPECT_TRUE(hub.calls.empty());
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  // The order of arrival is kept across different entry points, and JNI_TRUE and JNI_FALSE become
  // "accept" and "decline".
  EXPECT_EQ(hub.calls, (std::vector<std::string>{"replyInvitation t1 accept",
                                                 "replyInvitation t2 decline", "leaveTable t3",
                                                 "saveReferral REF42"}));
  for (auto id : hub.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(GameHelperTest, EntriesBeforeTheHubExistsDoNotCrashAndKeepTheReferral) {
  devicetest::onJavaThread([](JNIEnv* env) {
    Java_org_appshell_cpp_AppActivity_gameRequestCallback(env, nullptr, env->newStringUTF("t1"),
                                                          JNI_TRUE);
    // A null table id together with a missing hub must do no harm.
    Java_org_appshell_cpp_AppActivity_leaveGameRequestCallback(env, nullptr, nullptr);
    Java_org_appshell_cpp_InviteSocialFriendReceiver_setRefer(env, nullptr,
                                                              env->newStringUTF("OLD"));
    // One referral is kept, and a later one replaces it: "REF7" arrives at the hub and "OLD"
    // doesn't.
    Java_org_appshell_cpp_InviteSocialFriendReceiver_setRefer(env, nullptr,
                                                              env->newStringUTF("REF7"));
  });
  // The queue runs while there is still no hub. The invitation and the leave request are lost
  // here, and just the referral is kept.
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  // Installing the hub hands over the kept referral during its construction, with no further run
  // of the queue.
  devicetest::RecordingHub hub;
  EXPECT_EQ(hub.calls, (std::vector<std::string>{"saveReferral REF7"}));
}

// A hub that installs itself and goes without taking itself out.
class StrayHub : public zorva::AppHub {
 public:
  StrayHub() { zorva::setAppHub(this); }
  bool IsApplicationRunningInBackground() override { return false; }
  void leaveTable(const std::string&) override { ++calls; }
  void replyInvitation(const std::string&, bool) override { ++calls; }
  void saveDeepLinkReferralCodeString(const std::string&) override { ++calls; }
  int calls = 0;
};

TEST_F(GameHelperTest, EntriesAfterTheHubWentReachNoneAndKeepTheReferral) {
  auto stray = std::make_unique<StrayHub>();
  // Compares addresses, to show that the hub now reachable is this very object.
  EXPECT_EQ(zorva::appHub().get(), stray.get());
  // The hub is destroyed without a call to setAppHub(nullptr). appHub() has to notice that by
  // itself and return null, so a queued entry can't call into a dead object.
  stray.reset();
  EXPECT_EQ(zorva::appHub(), nullptr);
  devicetest::onJavaThread([](JNIEnv* env) {
    Java_org_appshell_cpp_AppActivity_gameRequestCallback(env, nullptr, env->newStringUTF("t1"),
                                                          JNI_TRUE);
    Java_org_appshell_cpp_AppActivity_leaveGameRequestCallback(env, nullptr,
                                                               env->newStringUTF("t3"));
    Java_org_appshell_cpp_InviteSocialFriendReceiver_setRefer(env, nullptr,
                                                              env->newStringUTF("REF9"));
  });
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  devicetest::RecordingHub hub;
  // "REF9" waited for the next hub. The requests for "t1" and "t3" were dropped when the queue ran
  // without one, and they aren't made up for later.
  EXPECT_EQ(hub.calls, (std::vector<std::string>{"saveReferral REF9"}));
}

TEST_F(GameHelperTest, DeepMessageFromTheActivityReachesTheHandlerOnTheMainThread) {
  std::vector<std::map<std::string, std::string>> received;
  // The activity's entry ends in the same handler as the one of the helper class, so the handler
  // is set on DeviceHelper and not on GameHelper.
  zorva::DeviceHelper::getInstance()->m_deepIntegratedMessageCallback =
      [&received](std::map<std::string, std::string> message) { received.push_back(message); };
  devicetest::onJavaThread([](JNIEnv* env) {
    Java_org_appshell_cpp_AppActivity_deepIntegratedMessageRecieved(
        env, nullptr, env->newJsonObject({{"table", "7"}, {"chips", "1500"}}));
  });
  EXPECT_TRUE(received.empty());
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (std::map<std::string, std::string>{{"table", "7"}, {"chips", "1500"}}));
}

TEST_F(GameHelperTest, PushTokenFromTheActivityIsKeptUntilASessionExists) {
  // An empty token is ignored: it doesn't appear among the tokens that the session gets.
  zorva::PushNotificationHelper::getInstance()->OnPushTokenReceived("");
  devicetest::onJavaThread([](JNIEnv* env) {
    Java_org_appshell_plugin_GameHelper_onPushTokenReceived(env, nullptr,
                                                            env->newStringUTF("tok-early"));
  });
  devicetest::RecordingSession session;
  zorva::PushNotificationHelper::getInstance()->EnablePushNotification();
  devicetest::onJavaThread([](JNIEnv* env) {
    Java_org_appshell_plugin_GameHelper_onPushTokenReceived(env, nullptr,
                                                            env->newStringUTF("tok-late"));
  });
  // The tokens arrive in order and once each. No scheduler run was needed, so the late one went to
  // the session straight from the Java thread.
  EXPECT_EQ(session.tokens(), (std::vector<std::string>{"tok-early", "tok-late"}));
}

}  // namespace

TEST(GameHelperSpriteTest, SpriteWithTextFitsTheTextAndFallsBackFromFrameToFile) {
  testsupport::TestHome home;
  auto* helper = GameHelper::getInstance();
  // "Send" at 20: 4 x 12 wide, 25 high by the label rule.
  plat::Scale9Sprite* file = helper->getSpriteWithText("Send", "newbluebtnbg.png", "helvetica.ttf", 20,
                                                       plat::Color3B(52, 25, 0));
  ASSERT_NE(file, nullptr);
  // The sprite is sized from its text, with 15 added to the width and 30 to the height: 63 by 55
  // here.
  EXPECT_EQ(file->getContentSize(), plat::Size(48 + 15, 25 + 30));
  EXPECT_EQ(file->getAnchorPoint(), plat::Vec2(0.5f, 0.5f));
  ASSERT_EQ(file->getChildrenCount(), 1u);
  auto* label = dynamic_cast<plat::Label*>(file->getChildren()[0]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "Send");
  // The three-part colour gets a full alpha of 255.
  EXPECT_EQ(label->getTextColor(), plat::Color4B(52, 25, 0, 255));
  // Half of 63 by 55, so the label sits in the middle of the sprite.
  EXPECT_EQ(label->getPosition(), plat::Vec2(31.5f, 27.5f));
  plat::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Plist_Tuvek_1.plist");
  EXPECT_NE(helper->getSpriteWithText("OK", "9loading.png", "helvetica.ttf", 16, plat::Color3B::WHITE), nullptr);
  // A name found neither as a frame nor as a file gives null, so callers have to check the result.
  EXPECT_EQ(helper->getSpriteWithText("OK", "no_such_picture.png", "helvetica.ttf", 16, plat::Color3B::WHITE),
            nullptr);
  // This test has no fixture to clean up after it, so it removes the singleton itself.
  GameHelper::destroyInstance();
}

