// The modal wait box: its size, its button against the session state, the
// sequence form, and input swallowing.
#include "Classes/ui/LoadingDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/ui/SessionState.h"
#include "GameLib/tasks/TaskManager.h"
#include "platform/SystemLog.h"
#include "platform/engine/Action.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/GLView.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "tests/Classes/ui/UiTestSupport.h"

namespace {

using testsupport::EngineDriver;

// Builds wait boxes through the different forms of create and checks their layout, button,
// replacement and hold on input in a running engine. The fixture replaces the source of the
// session state, so a test sets sessionState before create or setMessage, the calls after which
// the button is checked. A frame runs before taps so that the new nodes are in place. Signing out
// shows as "logout" in hub.calls.
constexpr int kOpen = 3;
// The box treats this state as no open session. It is the fixture's starting value, so a plain
// create gets its Cancel button unless a test changes the state.
constexpr int kClosed = 4;

class LoadingDialogTest : public ::testing::Test, public uitest::UiFixtureBase {
 protected:
  void SetUp() override {
    engine.run(uitest::plainScreen());
    // Reads the field at each query, so a test can change the session halfway by assigning
    // sessionState.
    setSessionStateSourceForTesting([this] { return sessionState; });
  }
  // Null as long as no button has been added to the box.
  plat::Node* buttonMenu(LoadingDialog* dialog) {
    return dialog->getBox()->getChildByTag(LoadingDialog::kButtonMenuTag);
  }
  // A missing menu and a hidden one both count as no button, since a menu once added stays in the
  // box and is only hidden when the session opens.
  bool buttonShown(LoadingDialog* dialog) {
    plat::Node* menu = buttonMenu(dialog);
    return menu && EngineDriver::isShown(menu);
  }
  int sessionState = kClosed;
};

TEST_F(LoadingDialogTest, BoxSpinnerAndMessage) {
  LoadingDialog* dialog = LoadingDialog::create("Connecting...");
  ASSERT_NE(nullptr, dialog);
  engine.frame();
  EXPECT_EQ(engine.mainLayer(), dialog->getParent());
  EXPECT_EQ(LoadingDialog::kDepth, dialog->getLocalZOrder());
  EXPECT_EQ(LoadingDialog::kBuiltTag, dialog->getTag());
  EXPECT_EQ(150, dialog->getDimLayer()->getOpacity());
  plat::Scale9Sprite* box = dialog->getBox();
  EXPECT_EQ("connecting_popup.png", uitest::pictureOf(box));
  // A side of 250 puts the centre at (355 + 125, 259 + 125) = (480, 384), the point the input test
  // taps to hit the box.
  EXPECT_EQ(plat::Rect(355, 259, 250, 250), EngineDriver::boxOnScreen(box));

  auto* spinner = dynamic_cast<plat::Sprite*>(box->getChildByTag(LoadingDialog::kSpinnerTag));
  ASSERT_NE(nullptr, spinner);
  EXPECT_EQ("loading.png", uitest::pictureOf(spinner));
  EXPECT_EQ(100, spinner->getLocalZOrder());
  EXPECT_TRUE(spinner->isFlippedX());
  EXPECT_EQ(0.5f, spinner->getScale());
  // The middle of the box is 125; the spinner sits 19.2 above it, at 144.2, which leaves the lower
  // part to the message.
  EXPECT_EQ(plat::Vec2(125, 125 + 0.6f * 32), spinner->getPosition());
  // 36 degrees every 0.2 s, a whole turn in 2 s.
  const float start = spinner->getRotation();
  engine.advanceMs(1000);
  // 1000 ms holds five steps of 0.2 s, and 5 x 36 = 180 degrees. One step of tolerance covers a
  // frame that falls on either side of a step.
  EXPECT_NEAR(start + 180.0f, spinner->getRotation(), 36.0f);

  plat::Label* message = dialog->getMessageLabel();
  EXPECT_EQ("Connecting...", message->getString());
  EXPECT_EQ("helvetica.ttf", message->getSystemFontName());
  EXPECT_FLOAT_EQ(14.0f, message->getSystemFontSize());
  EXPECT_EQ(plat::Color3B::BLACK, message->getColor());
  // Anchored at its top middle, so a longer message grows downwards from 100, away from the
  // spinner.
  EXPECT_EQ(plat::Vec2(125, 100), message->getPosition());
  EXPECT_EQ(plat::Vec2(0.5f, 1.0f), message->getAnchorPoint());
  EXPECT_FLOAT_EQ(225.0f, message->getDimensions().width);
}

TEST_F(LoadingDialogTest, SideIsHalfTheShortEdgeWithinLimits) {
  EXPECT_FLOAT_EQ(250.0f, LoadingDialog::create("Connecting...")->getBoxSide());
  plat::GLView* view = plat::Director::getInstance()->getOpenGLView();
  // Half of the short edge is 100 here, under the lower limit, so the side becomes 160. On the
  // usual screen the upper limit of 250 applies.
  view->setFrameSize(300, 200);
  view->setDesignResolutionSize(300, 200, plat::ResolutionPolicy::FIXED_HEIGHT);
  // The sizes and positions below hold for this visible size only, so the test stops if the view
  // did not take it.
  ASSERT_EQ(plat::Size(300, 200), plat::Director::getInstance()->getVisibleSize());
  LoadingDialog* small = LoadingDialog::create("Connecting...");
  EXPECT_FLOAT_EQ(160.0f, small->getBoxSide());
  EXPECT_EQ(plat::Size(160, 160), small->getBox()->getContentSize());
  EXPECT_FLOAT_EQ(150.0f, small->getBox()->getPositionX());
  // The box sits above the middle: 120 is 0.6 of the height of 200, while 150 is exactly half the
  // width.
  EXPECT_FLOAT_EQ(120.0f, small->getBox()->getPositionY());
}

TEST_F(LoadingDialogTest, CancelFollowsTheSession) {
  sessionState = kOpen;
  LoadingDialog* dialog = LoadingDialog::create("Joining table...");
  engine.frame();
  // With the session open from the start the menu is not built at all, rather than built and
  // hidden.
  EXPECT_EQ(nullptr, buttonMenu(dialog));

  sessionState = kClosed;
  // A new message also brings the button up to date with the session; here it adds the menu for
  // the first time.
  dialog->setMessage("Reconnecting...");
  EXPECT_EQ("Reconnecting...", dialog->getMessageLabel()->getString());
  ASSERT_TRUE(buttonShown(dialog));
  plat::Node* menu = buttonMenu(dialog);
  EXPECT_EQ(1000, menu->getLocalZOrder());
  plat::Label* cancel = EngineDriver::findLabel(menu, "Cancel");
  ASSERT_NE(nullptr, cancel);
  EXPECT_EQ("fonts/Gudea-Bold.ttf", cancel->getSystemFontName());
  EXPECT_EQ(20.0f, cancel->getSystemFontSize());
  EXPECT_EQ(plat::Color3B(52, 25, 0), cancel->getColor());
  const plat::Size text = cancel->getContentSize();
  // Places the button in the lower right corner by its text size: a text of 60 x 24 would give
  // (250 - 40, 16) = (210, 16).
  EXPECT_EQ(plat::Vec2(250 - text.width / 1.5f, text.height / 1.5f), menu->getChildren()[0]->getPosition());

  sessionState = kOpen;
  dialog->setMessage("Joining table...");
  EXPECT_FALSE(buttonShown(dialog));
  sessionState = kClosed;
  dialog->setMessage("Reconnecting...");
  EXPECT_TRUE(buttonShown(dialog));
  EXPECT_EQ(menu, buttonMenu(dialog));  // shown again, not added twice

  // The label found earlier is still the live one, because the menu was reused.
  engine.tapNode(cancel);
  EXPECT_EQ(std::vector<std::string>{"logout"}, hub.calls);
}

// No hub to sign out through is a fault: the tap does nothing and the log
// says where.
TEST_F(LoadingDialogTest, CancelWithNoHubLogsWhereAndDoesNothing) {
  LoadingDialog* dialog = LoadingDialog::create("Reconnecting...");
  engine.frame();
  plat::Label* cancel = EngineDriver::findLabel(buttonMenu(dialog), "Cancel");
  ASSERT_NE(nullptr, cancel);
  UiHub::install(nullptr);
  // Created just before the tap, so that messages from building the box stay out of the count.
  plat::RecordingSystemLog log;
  engine.tapNode(cancel);
  // Put back before the checks, because a failing assert leaves the test at once and would skip
  // it.
  UiHub::install(&hub);
  EXPECT_TRUE(hub.calls.empty());
  std::vector<std::string> failures;
  for (const plat::SystemLogLine& line : log.lines())
    if (line.text.find("check failed") != std::string::npos) failures.push_back(line.text);
  ASSERT_EQ(failures.size(), 1u);
  // The line number after the colon is left out of the check, so edits to the dialog's source do
  // not break the test.
  EXPECT_NE(failures[0].find("Classes/ui/LoadingDialog.cpp:"), std::string::npos) << failures[0];
  EXPECT_EQ(failures[0].substr(failures[0].rfind(": check failed: ")), ": check failed: hub");
}

TEST_F(LoadingDialogTest, EachCreatorsButton) {
  // The plain and sequence forms show a button only while the session is closed, the flag form
  // shows none even then, and a custom button shows in both states at creation.
  const struct {
    const char* name;
    int state;
    std::function<LoadingDialog*()> create;
    bool button;
  } cases[] = {
      {"message, closed", kClosed, [] { return LoadingDialog::create("Connecting..."); }, true},
      {"message, open", kOpen, [] { return LoadingDialog::create("Connecting..."); }, false},
      {"flag, closed", kClosed, [] { return LoadingDialog::create("Leaving...", true); }, false},
      {"sequence, closed", kClosed, [] { return LoadingDialog::create("Joining...", false, nullptr); }, true},
      {"sequence, open", kOpen, [] { return LoadingDialog::create("Joining...", false, nullptr); }, false},
      {"custom, open", kOpen, [] { return LoadingDialog::create("Offline", [] {}, "Retry"); }, true},
      {"custom, closed", kClosed, [] { return LoadingDialog::create("Offline", [] {}, "Retry"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sessionState = c.state;
    LoadingDialog* dialog = c.create();
    ASSERT_NE(nullptr, dialog);
    engine.frame();
    EXPECT_EQ(c.button, buttonShown(dialog));
    // Takes the box down so that the rows do not pile up on the main layer.
    dialog->removeDialog();
  }
}

TEST_F(LoadingDialogTest, CustomButtonRunsItsCallbackUntilTheSessionOpens) {
  int taps = 0;
  sessionState = kOpen;
  // An open session would suppress Cancel, but a button with its own callback is shown anyway.
  LoadingDialog* dialog = LoadingDialog::create("No connection.", [&] { ++taps; }, "Retry");
  engine.frame();
  plat::Label* retry = EngineDriver::findLabel(dialog, "Retry");
  ASSERT_NE(nullptr, retry);
  engine.tapNode(retry);
  engine.tapNode(retry);
  // Two taps, two calls: the tap neither closes the box nor uses up the callback, and it does not
  // sign out.
  EXPECT_EQ(2, taps);
  EXPECT_TRUE(hub.calls.empty());
  // The session rule reaches custom buttons here: the session is open, so the new message hides
  // Retry.
  dialog->setMessage("Connected.");
  EXPECT_FALSE(buttonShown(dialog));
}

TEST_F(LoadingDialogTest, TheSequenceFormReplacesTheShownWaitBox) {
  LoadingDialog* older = LoadingDialog::create("Connecting...");
  // create leaves kBuiltTag on a box, so the caller has to mark it as the message dialog; that
  // makes it the shown wait box to be replaced.
  older->setTag(LoadingDialog::kMessageDialogTag);
  engine.frame();
  // Keeps the older box alive after its removal so that its parent can be read. A count of 1 later
  // means nothing but this pointer still holds it.
  plat::RefPtr<LoadingDialog> keepOlder(older);
  LoadingDialog* newer =
      LoadingDialog::create("Joining table...", true, plat::Sequence::create(plat::FadeTo::create(0.5f, 40)));
  newer->setTag(LoadingDialog::kMessageDialogTag);
  // Runs past the 0.5 s fade, so the dim layer has settled at exactly 40.
  engine.advanceMs(600);
  EXPECT_EQ(nullptr, older->getParent());
  EXPECT_EQ(1u, keepOlder->getReferenceCount());
  EXPECT_EQ(newer, engine.mainLayer()->getChildByTag(LoadingDialog::kMessageDialogTag));
  EXPECT_EQ(40, newer->getDimLayer()->getOpacity());
}

TEST_F(LoadingDialogTest, SwallowsTouchesAndKeys) {
  uitest::BelowRecorder below(engine.mainLayer());
  sessionState = kOpen;
  LoadingDialog* dialog = LoadingDialog::create("Connecting...");
  engine.frame();
  // One tap beside the box and one on its centre: the dimmed area has to swallow touches as well.
  engine.tap({20, 20});
  engine.tap({480, 384});
  engine.backKey();
  engine.key(plat::EventKeyboard::KeyCode::KEY_MENU);
  EXPECT_EQ(0, below.touches);
  EXPECT_EQ(0, below.keys);
  EXPECT_EQ(engine.mainLayer(), dialog->getParent());  // the back key does not close it

  const size_t listenersWhileUp = plat::EventDispatcher::getInstance()->listenerCount();
  plat::RefPtr<LoadingDialog> keep(dialog);
  // Removal has to drop the listeners too. If they stayed, the last tap, on the same spot as the
  // first, would still not reach the recorder.
  dialog->removeDialog();
  EXPECT_EQ(1u, keep->getReferenceCount());
  EXPECT_LT(plat::EventDispatcher::getInstance()->listenerCount(), listenersWhileUp);
  EXPECT_TRUE(plat::EventDispatcher::getInstance()->listenersForTarget(dialog).empty());
  engine.tap({20, 20});
  EXPECT_EQ(1, below.touches);
}

TEST_F(LoadingDialogTest, OnTheMainLayerEvenAtATable) {
  plat::Layer* table = plat::Layer::create();
  engine.mainLayer()->addChild(table);
  // With these two pointers set, popups open on the table layer; the wait box must ignore them and
  // use the main layer.
  hub.tableScene = engine.mainLayer();
  hub.tableLayer = table;
  EXPECT_EQ(engine.mainLayer(), LoadingDialog::create("Leaving...", true)->getParent());
}

TEST_F(LoadingDialogTest, NoMainLayerNothingIsBuilt) {
  // A bare scene has no main layer. All four forms then return null, so a caller that uses the
  // result has to check it.
  engine.run(plat::Scene::create());
  EXPECT_EQ(nullptr, LoadingDialog::create("Connecting..."));
  EXPECT_EQ(nullptr, LoadingDialog::create("Connecting...", true));
  EXPECT_EQ(nullptr, LoadingDialog::create("Connecting...", true, plat::Sequence::create(plat::DelayTime::create(1))));
  EXPECT_EQ(nullptr, LoadingDialog::create("Connecting...", [] {}, "Retry"));
  engine.frame();
}

TEST_F(LoadingDialogTest, TheSessionStateComesFromTheTaskManager) {
  // Drops the fixture's source, so the state is read from the task manager again.
  setSessionStateSourceForTesting(nullptr);
  // A manager whose controller does not exist yet: no open session.
  TaskManager::destroyInstance();
  EXPECT_FALSE(isServerSessionOpen());
  LoadingDialog* dialog = LoadingDialog::create("Connecting...");
  engine.frame();
  EXPECT_TRUE(buttonShown(dialog));
  // The queries above may have created a manager again; a later test should not inherit it.
  TaskManager::destroyInstance();
}

}  // namespace
