// The sharing front over the fake share sheet: the listener list and its
// fan-out, the result-code table, the picture step through the device
// bridge's external storage, and the front without its plug-in.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/social/ShareViaHandler.h"
#include "platform/FileUtils.h"
#include "platform/jni/Java.h"
#include "platform/plugin/FakeSocial.h"
#include "tests/GameLib/services/social/SocialTestSupport.h"

namespace {

using plat::plugin::FakeSharePlugin;
using plat::plugin::PluginAnswer;
using Strings = std::vector<std::string>;

// Runs the ShareViaHandler singleton against a fake share sheet that records each call and sends
// result codes back. A share without a picture reaches the sheet at once. One with a picture first
// goes through the Java method saveAndGetExternalImagePath of this class, which the fixture stands
// in for, and goes on only after the native callback has reported a path. Result codes wait in the
// main-thread queue, so a test must call runQueued() or pumpUntil() before it looks at what the
// listeners saw.
constexpr const char* kHelperClass = "com/zorva/DeviceHelper/Helper";

// Writes what it is told as "<name> cancel", "<name> closed", "<name> error <code> <text>".
class Listener : public ShareViaListener {
 public:
  // Listeners of one test share the list, so it shows who was told first. It is not owned and must
  // outlive them.
  Listener(std::string name, Strings* seen) : name_(std::move(name)), seen_(seen) {}
  void onShareCancel() override {
    seen_->push_back(name_ + " cancel");
    // Called after the line is written, so a removal made here cannot hide that this listener was
    // told.
    if (onCancel) onCancel();
  }
  void onShareClosed() override { seen_->push_back(name_ + " closed"); }
  void onShareError(ErrorCode code, std::string message) override {
    // The code is written as its number, as in "a error 3 y".
    seen_->push_back(name_ + " error " + std::to_string(code) + " " + message);
  }
  std::function<void()> onCancel;

 private:
  std::string name_;
  Strings* seen_;
};

class ShareViaTest : public socialtest::SocialTest {
 protected:
  // The device helper is dropped before and after each test, so none starts with another's
  // instance.
  ShareViaTest() { zorva::DeviceHelper::destroyInstance(); }
  // This body runs before the members are destroyed, so the helper goes while the sheet and the
  // lists still exist.
  ~ShareViaTest() override { zorva::DeviceHelper::destroyInstance(); }

  ShareViaHandler* front() { return ShareViaHandler::getInstance(); }

  // The Java side's copy to external storage: answers with `path`, or
  // refuses (no permission) when `path` is empty.
  void externalStorageAnswers(const std::string& path) {
    // The handler captures the fixture and keeps its own copy of the path. It may be called only
    // while the fixture lives.
    plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
        kHelperClass, "saveAndGetExternalImagePath", "(Ljava/lang/String;)V",
        [this, path](const std::vector<plat::jni::Value>& args) {
          copied.push_back(std::get<std::string>(args.at(0)));
          plat::jni::String text(path);
          // The answer comes from inside the Java call itself, before that call returns to the
          // code that asked for the copy.
          Java_com_zorva_DeviceHelper_Helper_externalStorageImageCb(
              plat::jni::currentEnv(), nullptr, path.empty() ? JNI_FALSE : JNI_TRUE, &text);
          return plat::jni::Value();
        });
  }

  Strings seen;
  Strings copied;
  // Held by pointer so that a test can take the sheet away and put a new one in.
  std::unique_ptr<FakeSharePlugin> sheet = std::make_unique<FakeSharePlugin>();
};

TEST_F(ShareViaTest, ListenersAreKeptOnceInOrder) {
  Listener a("a", &seen), b("b", &seen);
  front()->addListener(&a);
  front()->addListener(&b);
  front()->addListener(&a);
  front()->addListener(nullptr);
  // A direct signal tells the listeners before it returns; no queue has to run.
  front()->signalOnShareCancel();
  EXPECT_EQ(seen, (Strings{"a cancel", "b cancel"}));

  Listener stranger("c", &seen);
  // Removing an unknown listener or null must leave the others registered: b is still told below.
  front()->removeListener(&stranger);
  front()->removeListener(nullptr);
  front()->removeListener(&a);
  seen.clear();
  front()->signalOnShareClosed();
  EXPECT_EQ(seen, (Strings{"b closed"}));
}

TEST_F(ShareViaTest, AListenerMayRemoveItselfWhileTold) {
  Listener a("a", &seen), b("b", &seen), c("c", &seen);
  front()->addListener(&a);
  front()->addListener(&b);
  front()->addListener(&c);
  // Two removals during one round: a goes while it is being told, and b must not be skipped for
  // it; b takes out c, whose turn has not come yet, so c must not be told.
  a.onCancel = [&] { front()->removeListener(&a); };
  b.onCancel = [&] { front()->removeListener(&c); };
  front()->signalOnShareCancel();
  EXPECT_EQ(seen, (Strings{"a cancel", "b cancel"})) << "a removed listener is not told";
  seen.clear();
  front()->signalOnShareCancel();
  // Here b's callback removes c a second time, which must do no harm.
  EXPECT_EQ(seen, (Strings{"b cancel"}));
}

TEST_F(ShareViaTest, ResultCodesReachEveryListener) {
  Listener a("a", &seen), b("b", &seen);
  front()->addListener(&a);
  front()->addListener(&b);
  struct Case {
    int code;
    std::optional<std::string> message;
    Strings expected;
  };
  // Codes 5 to 8 become errors 0 to 3, so 6 gives "error 1". Code 2 is cancel and 4 is closed; 0,
  // 1, 3 and 9 tell nobody. A missing message arrives as an empty text, hence the trailing space
  // after "error 2".
  const Case cases[] = {
      {0, std::string("x"), {}},
      {1, std::nullopt, {}},
      {2, std::nullopt, {"a cancel", "b cancel"}},
      {3, std::nullopt, {}},
      {4, std::nullopt, {"a closed", "b closed"}},
      {5, std::string("no app"), {"a error 0 no app", "b error 0 no app"}},
      {6, std::string("x"), {"a error 1 x", "b error 1 x"}},
      {7, std::nullopt, {"a error 2 ", "b error 2 "}},
      {8, std::string("y"), {"a error 3 y", "b error 3 y"}},
      {9, std::nullopt, {}},
  };
  front()->shareViaWhatsApp("hello");  // loads the plug-in
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    seen.clear();
    sheet->deliver({c.code, c.message});
    runQueued();
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(ShareViaTest, SharesPassTheirTextsToThePlugin) {
  // The last argument is the picture. Left empty, it skips the external storage, so the call is
  // recorded without any queue being run.
  front()->share("", "Play with me https://x.example/i", "");
  front()->shareViaWhatsApp("Join https://wa.example/j");
  front()->shareViaMail("to", "subject", "body");
  front()->shareViaTwitter("tweet");
  front()->fillOnlyTextSharingApps({"a", "b"});
  // The list is joined with commas into a single text. An empty list still passes one empty text,
  // not zero parameters.
  front()->fillOnlyTextSharingApps({});
  front()->shareWithApplicationList(std::vector<std::string>{"wa", "mail"}, "t2", "t3", "");
  front()->shareWithShortMessage("s1", "s2", "s3", "");
  const std::vector<std::pair<std::string, Strings>> expected = {
      {"share", {"", "Play with me https://x.example/i", ""}},
      {"shareViaWhatsApp", {"Join https://wa.example/j"}},
      {"shareViaMail", {"to", "subject", "body"}},
      {"shareViaTwitter", {"tweet"}},
      {"fillOnlyTextSharingApps", {"a,b"}},
      {"fillOnlyTextSharingApps", {""}},
      {"shareWithApplicationList", {"wa,mail", "t2", "t3", ""}},
      {"shareWithShortMessage", {"s1", "s2", "s3", ""}},
  };
  const auto calls = sheet->calls();
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].operation, expected[i].first);
    EXPECT_EQ(calls[i].texts(), expected[i].second);
    // Equal counts show that no parameter of another type was passed along.
    EXPECT_EQ(calls[i].texts().size(), calls[i].params.size()) << "texts only";
  }
  EXPECT_TRUE(copied.empty()) << "no picture, no external storage";
  for (const std::string& line : logLines(ShareViaHandler::kTag))
    EXPECT_EQ(line.find("Error"), std::string::npos) << line;
}

TEST_F(ShareViaTest, APictureIsCopiedToExternalStorageFirst) {
  // With this search path the bare name "invite.png" can be resolved to the full path that the
  // Java side is expected to get.
  plat::FileUtils::getInstance()->addSearchPath(home.path());
  testsupport::writeWholeFile(home.file("invite.png"), "png");
  externalStorageAnswers("/storage/emulated/0/invite.png");
  front()->share("a", "b", "invite.png");
  // The share goes on only after the storage answer has been handled on the main thread, so the
  // test has to pump for it.
  ASSERT_TRUE(pumpUntil([&] { return !sheet->calls("share").empty(); }));
  EXPECT_EQ(copied, Strings{home.file("invite.png")}) << "the resource's full path";
  // The sheet gets the path that the Java side answered, not the resource's own path.
  EXPECT_EQ(sheet->calls("share")[0].texts(), (Strings{"a", "b", "/storage/emulated/0/invite.png"}));
}

TEST_F(ShareViaTest, ARefusedCopyIsAPermissionErrorAndSharesNothing) {
  Listener a("a", &seen);
  front()->addListener(&a);
  externalStorageAnswers("");
  front()->share("a", "b", "invite.png");
  front()->shareWithShortMessage("a", "b", "c", "invite.png");
  // Each of the two shares must report its own refusal, so the test waits for two lines.
  ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (Strings{"a error 3 PermissionDenied", "a error 3 PermissionDenied"}));
  EXPECT_TRUE(sheet->calls().empty());
}

TEST_F(ShareViaTest, WithoutThePluginNothingIsSharedAndALaterShareLoadsIt) {
  // The fixture has already made a sheet, so it is taken away here and the plug-in manager reset
  // before the first share.
  sheet = nullptr;
  plat::plugin::PluginManager::getInstance()->reset();
  Listener a("a", &seen);
  front()->addListener(&a);
  // Storage would grant the copy, so a share that does not happen is not down to a permission.
  externalStorageAnswers("/ext/pic.png");
  front()->shareViaWhatsApp("x");
  front()->shareViaMail("x", "y", "z");
  front()->shareViaTwitter("x");
  front()->shareWithShortMessage("x", "y", "z", "pic.png");
  front()->shareWithApplicationList("a", "y", "z", "pic.png");
  front()->fillOnlyTextSharingApps({"a"});
  front()->share("x", "y", "pic.png");
  runQueued();
  // The short-message and application-list shares also name a picture, but stop before asking for
  // the copy.
  EXPECT_EQ(copied.size(), 1u) << "only the plain share goes on to the picture step";
  EXPECT_TRUE(seen.empty()) << "no listener is told";
  Strings errors;
  for (const plat::SystemLogLine& line : log.lines())
    if (line.tag == std::string(ShareViaHandler::kTag) && line.priority == plat::LOG_PRIO_ERROR)
      errors.push_back(line.text.substr(0, line.text.size() - 1));
  // Seven calls give five error lines. The third has no leading space, and the comparison is
  // exact.
  EXPECT_EQ(errors, (Strings{" Error in loading plugin", " Error in loading plugin",
                             "Error in loading plugin", " Error in loading plugin",
                             " Error in loading plugin"}));

  // The load is tried again by the next share.
  sheet = std::make_unique<FakeSharePlugin>();
  front()->shareViaWhatsApp("again");
  // Exactly one call: the shares that failed earlier are not replayed once the plug-in is there.
  ASSERT_EQ(sheet->calls().size(), 1u);
  sheet->deliver({2, std::nullopt});
  runQueued();
  // The listener was added while there was no plug-in, and it must still be registered after the
  // late load.
  EXPECT_EQ(seen, Strings{"a cancel"});
}

TEST_F(ShareViaTest, AnAnswerOfTheSheetReachesTheListenersOnTheMainThread) {
  Listener a("a", &seen);
  front()->addListener(&a);
  // The answer has to be set before the share that it belongs to.
  sheet->answerNext({4, std::nullopt});
  front()->shareViaWhatsApp("x");
  EXPECT_TRUE(seen.empty()) << "queued for the main thread";
  runQueued();
  EXPECT_EQ(seen, Strings{"a closed"});
  front()->removeListener(&a);
}

}  // namespace
