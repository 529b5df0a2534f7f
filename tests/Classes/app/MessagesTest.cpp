// The hub's message dialog and the server's messages: the dialog's ten
// branches, admin messages by type and link, the table kill, coupons, the
// notices of a closed session and of a refused throw or join, and pictures.
#include <gtest/gtest.h>

#include "Classes/app/StartScreens.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/ui/LoadingDialog.h"
#include "Classes/ui/NotifierErrorPopUp.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SessionState.h"
#include "Classes/ui/WebViewLayer.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/Application.h"
#include "platform/Scheduler.h"
#include "platform/engine/Action.h"
#include "platform/engine/Label.h"
#include "tests/Classes/app/AppTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::EngineDriver;

// Starts a test in a lobby with its own message box taken down. The lookups search the screen at
// the moment of the call, so after a frame, a tap or a change of scene they have to be called
// again rather than their old result reused.
class MessagesTest : public apptest::HubFixture {
 protected:
  void SetUp() override {
    launch();
    toLobby();
  }
  // Also called between the cases of a loop: a fresh lobby scene replaces the one before, and
  // whatever box or notice the previous case left goes with the old scene.
  void toLobby() {
    hub->StartGameScene();
    // The new scene runs only from the next frame on; before that, screen<MainScene>() would still
    // find the old one or none.
    engine->frame();
    ASSERT_NE(screen<MainScene>(), nullptr);
    // The lobby puts the session's state up as it enters; these tests show
    // their own boxes.
    hub->removeMessageDialog();
    engine->frame();
  }
  LoadingDialog* dialog() const { return ScreenHelpers::getMessageDialog(); }
  PopUpDialog* notice() const {
    plat::Node* host = ScreenHelpers::getDialogHostLayer();
    // The cast yields null both when no child has the tag and when a child of another type carries
    // it, so callers need just one null check.
    return host ? dynamic_cast<PopUpDialog*>(host->getChildByTag(AppController::kNoticeTag)) : nullptr;
  }
  int dialogCount() const {
    return static_cast<int>(engine->findAll([](plat::Node* n) { return dynamic_cast<LoadingDialog*>(n); }).size());
  }
  // A button may be present in the box but hidden, so finding its label is not enough. With no box
  // up the answer is false.
  bool buttonShown(const char* text) const {
    LoadingDialog* shown = dialog();
    plat::Label* label = shown ? EngineDriver::findLabel(shown, text) : nullptr;
    return label && EngineDriver::isShown(label);
  }
  // Taps the notice's positive button once it has popped in.
  void tapPositive() {
    engine->advanceMs(400);
    plat::Node* button = notice() ? EngineDriver::findByTag(notice(), PopUpDialog::kPositiveButtonTag) : nullptr;
    // On failure this returns from the helper only; the calling test goes on to its own checks.
    ASSERT_NE(button, nullptr);
    engine->tapNode(button);
    engine->frame();
  }
  // Only the type, title and link vary between tests; the texts and button names are fixed. An
  // empty link stands for a message that has none.
  std::unique_ptr<CPPAdminMessage> admin(const std::string& type, const std::string& title,
                                         const std::string& link = "") {
    auto message = std::make_unique<CPPAdminMessage>();
    message->type = type;
    message->heading = title;
    message->message = "A message for you";
    message->positiveButton = "Open";
    message->negativeButton = "Later";
    message->actionUrl = link;
    return message;
  }
};

TEST_F(MessagesTest, TheMessageDialogsTenBranches) {
  plat::Sequence* sequence = plat::Sequence::create(plat::DelayTime::create(60.0f));
  // The cases share the sequence and the callback across several scene changes, so the test holds
  // its own reference to each until the loop is over. The two releases at the end pair with these
  // retains.
  sequence->retain();
  plat::CallFunc* callback = plat::CallFunc::create([] {});
  callback->retain();
  // The three flags first, leave and third are handed to showMessageDialog in this order. A null
  // button means that neither Cancel nor Leave may show.
  struct Case {
    const char* name;
    const char* text;
    bool shownBefore;
    bool first, leave, third, withSequence, withCallback;
    // After: a dialog up, the same one as before, and which button it shows.
    bool dialogAfter, sameDialog;
    const char* button;
  };
  // The rows show how the arguments combine. New text alone keeps the open box and changes its
  // words (2). The leave flag gives a Leave button by itself (6) but Cancel once a sequence comes
  // with it (4). A sequence with none of the flags set brings no box (10), and neither does an
  // empty text (1).
  const Case cases[] = {
      {"1 empty text", "", false, false, false, false, false, false, false, false, nullptr},
      {"2 new text only", "Two", true, false, false, false, false, false, true, true, "Cancel"},
      {"3 callbacks and first", "Three", false, true, false, false, false, true, true, false, nullptr},
      {"4 sequence and leave", "Four", false, false, true, false, true, false, true, false, "Cancel"},
      {"5 sequence and first", "Five", false, true, false, false, true, false, true, false, "Cancel"},
      {"6 leave", "Six", false, false, true, false, false, false, true, false, "Leave"},
      {"7 first", "Seven", false, true, false, false, false, false, true, false, "Cancel"},
      {"8 third", "Eight", false, false, false, true, false, false, true, false, nullptr},
      {"9 nothing else", "Nine", false, false, false, false, false, false, true, false, "Cancel"},
      {"10 sequence without its flags", "Ten", false, false, false, false, true, false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    toLobby();
    if (c.shownBefore) hub->showMessageDialog("Before");
    // Only row 2 puts a box up beforehand. In the other rows toLobby has removed the lobby's own,
    // so this is null and any box found afterwards counts as a different one.
    LoadingDialog* before = dialog();
    std::vector<plat::CallFunc*> callbacks;
    if (c.withCallback) callbacks.push_back(callback);
    hub->showMessageDialog(c.text, c.first, c.leave, c.third, c.withSequence ? sequence : nullptr, callbacks);
    LoadingDialog* after = dialog();
    EXPECT_EQ(after != nullptr, c.dialogAfter);
    // Rows 1 and 10 end here, as there is no box left to examine. It also keeps a row that wrongly
    // shows none from dereferencing null.
    if (!after) continue;
    EXPECT_EQ(after == before, c.sameDialog);
    EXPECT_EQ(after->getMessageLabel()->getString(), c.text);
    EXPECT_EQ(after->getTag(), AppController::kMessageDialogTag);
    for (const char* button : {"Cancel", "Leave"})
      EXPECT_EQ(buttonShown(button), c.button && std::string(c.button) == button) << button;
  }
  sequence->release();
  callback->release();
}

TEST_F(MessagesTest, TheLeaveButtonGoesToAFreshLobby) {
  hub->showMessageDialog("Waiting for players", false, true, false, nullptr, {});
  // Kept for comparing addresses only; once the button is tapped the old lobby may be gone, so it
  // must not be dereferenced.
  MainScene* lobby = screen<MainScene>();
  plat::Label* leave = EngineDriver::findLabel(dialog(), "Leave");
  ASSERT_NE(leave, nullptr);
  engine->tapNode(leave);
  engine->frame();
  ASSERT_NE(screen<MainScene>(), nullptr);
  EXPECT_NE(screen<MainScene>(), lobby);
}

TEST_F(MessagesTest, AdminMessagesByTypeAndLink) {
  plat::Application* app = plat::Application::getInstance();
  struct Case {
    const char* type;
    const char* title;
    const char* link;
    const char* shownTitle;
    const char* opened;   // outside the app; empty: nothing
    bool webView;         // inside the app
  };
  // An empty title becomes "Admin Message" for a promo but stays empty for daily_reward. Of the
  // links, https and market open outside the app, the app's own scheme opens the web view inside
  // it, and plain http and javascript open nothing. The notice shows in each of these rows,
  // whatever becomes of its link.
  const Case cases[] = {
      {"daily_reward", "", "", "", "", false},
      {"promo", "", "https://tivoka.test/offer?id=7", "Admin Message", "https://tivoka.test/offer?id=7", false},
      {"promo", "News", "zorvativoka://open?play_classic=1", "News", "", true},
      {"promo", "News", "http://tivoka.test/plain", "News", "", false},
      {"promo", "News", "javascript:alert(1)", "News", "", false},
      {"promo", "News", "market://details?id=tivoka", "News", "market://details?id=tivoka", false},
      {"promo", "News", "", "News", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.link);
    toLobby();
    // Clears the application's record, so that openedUrls() below speaks of this case alone.
    app->reset();
    hub->OnAdminMessageReceived(admin(c.type, c.title, c.link));
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->getTitle(), c.shownTitle);
    tapPositive();
    const std::vector<std::string> opened = app->openedUrls();
    // Tests the first character: an empty string means that nothing may have been opened.
    if (*c.opened)
      EXPECT_EQ(opened, std::vector<std::string>{c.opened});
    else
      EXPECT_TRUE(opened.empty());
    EXPECT_EQ(engine->findByTag(WebViewLayer::kTag) != nullptr, c.webView);
  }
}

TEST_F(MessagesTest, AnAdminMessageWithLoyaltyDaysShowsNothing) {
  auto message = admin("promo", "News");
  // One entry in the list is enough to hold the notice back; the same type and title without it do
  // show a notice in the test above. The entry itself is left at its defaults.
  message->loyaltyBonus->days.push_back(std::make_unique<DailyBonusStruct>());
  hub->OnAdminMessageReceived(std::move(message));
  EXPECT_EQ(notice(), nullptr);
}

TEST_F(MessagesTest, ATableKillClosesAShownTableOnly) {
  // With the lobby on show there is no table to close, and the lobby must survive the call.
  hub->onTableKillReceived(std::make_unique<std::string>("over"));
  engine->frame();
  EXPECT_NE(screen<MainScene>(), nullptr);
  openPushedTable();
  ASSERT_NE(screen<GameScene>(), nullptr);
  hub->onTableKillReceived(std::make_unique<std::string>("over"));
  // Checked before a frame runs: the game is dropped within the call itself, while the lobby takes
  // the table's place on the next frame.
  EXPECT_EQ(hub->getGame(), nullptr);
  engine->frame();
  EXPECT_NE(screen<MainScene>(), nullptr);
}

TEST_F(MessagesTest, ACouponErrorIsShownUnlessItIsEmpty) {
  // The two silent calls come before the real error, because once a notice is up the null checks
  // could no longer tell whether they had added one.
  hub->OnRedeemCouponCodeError(std::make_unique<std::string>(""));
  EXPECT_EQ(notice(), nullptr);
  hub->OnRedeemCouponCodeSuccess(std::make_unique<std::string>("Added 500 chips"));
  EXPECT_EQ(notice(), nullptr);
  hub->OnRedeemCouponCodeError(std::make_unique<std::string>("Coupon expired"));
  ASSERT_NE(notice(), nullptr);
  EXPECT_EQ(notice()->getTitle(), AppController::kProductTitle);
  EXPECT_EQ(notice()->getMessage(), "Coupon expired");
}

TEST_F(MessagesTest, ServerPopUpDetailsOnlyWaitASecond) {
  auto* scheduler = plat::Scheduler::getInstance();
  hub->onPopUpDetailsReceived(std::make_unique<PopUpMsgAndButton>());
  // The call only schedules an entry on the hub. The 1100 ms below carry the clock past its one
  // second, after which the entry is gone and still no notice has appeared.
  EXPECT_TRUE(scheduler->isScheduled(hub.get(), "showPopUpWithDelay"));
  engine->advanceMs(1100);
  EXPECT_FALSE(scheduler->isScheduled(hub.get(), "showPopUpWithDelay"));
  EXPECT_EQ(notice(), nullptr);
}

// Nothing in the app calls it: the details shown with a "Start" button,
// which opens the friend list on a shown table and does nothing elsewhere.
TEST_F(MessagesTest, ServerPopUpDetailsShownDirectlyStartTheFriendListAtATable) {
  PopUpMsgAndButton details;
  details.message = "Invite your friends to start";
  // This text does not reach the button: the checks below expect the label kStartText instead.
  details.buttons = {"Invite"};
  struct Case {
    const char* name;
    bool atTable;
    bool tapStart;  // else the back key
    bool friends;
  };
  // The friend list needs both a table and a tap on Start. Either way out closes the notice, and
  // in the lobby Start does no more than that.
  const Case cases[] = {
      {"at a table, Start", true, true, true},
      {"at a table, back key", true, false, false},
      {"in the lobby, Start", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.atTable) {
      openPushedTable();
      // The table's own wait box takes every touch while it is up.
      hub->removeMessageDialog();
      engine->frame();
    } else {
      toLobby();
    }
    hub->showPopUpWithPopUpDetail(details);
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->getTitle(), AppController::kProductTitle);
    EXPECT_EQ(notice()->getMessage(), "Invite your friends to start");
    engine->advanceMs(400);
    plat::Node* start = EngineDriver::findByTag(notice(), PopUpDialog::kPositiveButtonTag);
    ASSERT_NE(start, nullptr);
    EXPECT_NE(EngineDriver::findLabel(start, AppController::kStartText), nullptr);
    // There is no second button, so the back key is how the other case leaves the notice.
    EXPECT_EQ(EngineDriver::findByTag(notice(), PopUpDialog::kNegativeButtonTag), nullptr);
    if (c.tapStart) {
      engine->tapNode(start);
    } else {
      engine->backKey();
    }
    engine->frame();
    EXPECT_EQ(notice(), nullptr);
    GamePlayLayer* table = GameScene::runningTableLayer();
    EXPECT_EQ(c.atTable, table != nullptr);
    // The table is null in the lobby, and the && keeps it from being dereferenced there.
    EXPECT_EQ(c.friends, table && table->getChildByTag(GamePlayLayer::kFriendListTag) != nullptr);
  }
}

TEST_F(MessagesTest, ARefusedJoinSaysWhy) {
  auto record = std::make_unique<JoinGame>();
  // The server's own reason is what the notice must show, word for word.
  record->error = "Table full";
  hub->onJoinAnswer(false, std::move(record), false);
  ASSERT_NE(notice(), nullptr);
  EXPECT_EQ(notice()->getMessage(), "Table full");
}

TEST_F(MessagesTest, ARefusedThrowsNoticeShowsOverTheRebuiltTable) {
  openPushedTable();
  hub->onCardThrownError("Throw card of valid suit");
  auto notices = [&] {
    return engine->findAll([](plat::Node* n) { return dynamic_cast<NotifierErrorPopUp*>(n) != nullptr; });
  };
  // Nothing may show until the next frame has run. The notice belongs on the layer of the rebuilt
  // table, as the parent check at the end confirms.
  EXPECT_TRUE(notices().empty());
  engine->frame();
  ASSERT_EQ(notices().size(), 1u);
  // The cast needs no check, since the search above collects nodes of this type only.
  EXPECT_EQ(static_cast<NotifierErrorPopUp*>(notices()[0])->getMessage(), "Throw card of valid suit");
  // On the table layer of the rebuilt table.
  EXPECT_EQ(notices()[0]->getParent(), screen<GameScene>()->getGamePlayLayer());
}

TEST_F(MessagesTest, AClosedSessionSaysWhyOverTheChoice) {
  struct Case {
    int error, subCode;
    bool byUser;
    const char* message;  // empty: no notice
  };
  // For error 2 the sub code picks the text: 7 gives the connection message, 0 the one about
  // another location. For error 5 it is printed in hexadecimal, so 0x1a appears as "(0x1a)".
  // Errors 8 and 0 bring no notice.
  const Case cases[] = {
      {2, 7, false, "Unable to connect or disconnect from the server. Check your connection settings."},
      {2, 0, false, "This user has signed in from some other location."},
      {3, 0, false, "This version of Jabber running on the remote sever is not supported."},
      {4, 0, true, "User is not authorised (Check your user name and password)"},
      {5, 0x1a, true, "TLS could not be negotiated. Error code (0x1a)."},
      {13, 0, true, "The server refused a secure connection. Check your connection settings."},
      {8, 0, false, ""},
      {0, 0, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    toLobby();
    hub->OnLoggedOut(c.error, c.subCode, c.byUser);
    engine->frame();
    // The choice screen must come up in each case, also in those without a notice, so this stands
    // before the early continue.
    ASSERT_NE(screen<ModeScene>(), nullptr);
    if (!*c.message) {
      EXPECT_EQ(notice(), nullptr);
      continue;
    }
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->getTitle(), AppController::kProductTitle);
    EXPECT_EQ(notice()->getMessage(), c.message);
  }
}

TEST_F(MessagesTest, Pictures) {
  // As right after a sign-in (the wait box shows no Cancel then); with no
  // real session the requests are dropped and the box stays.
  setSessionStateSourceForTesting([] { return 3; });
  hub->OnLoggedIn();
  engine->advanceMs(200);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->getMessageLabel()->getString(), "Retrieving table. Please wait...");
  EXPECT_TRUE(testsupport::matchesSnapshot("app_retrieving_table_over_lobby"));

  // Takes the override away before the logout, so the second picture is drawn with the normal
  // session state; left in place it would also reach past this test.
  setSessionStateSourceForTesting(nullptr);
  hub->OnLoggedOut(2, 0, false);
  // Gives the notice time to finish popping in, so that the picture does not catch it halfway.
  engine->advanceMs(400);
  EXPECT_TRUE(testsupport::matchesSnapshot("app_logout_reason_over_choice"));
  // The notice has no button: a touch on its box keeps it, one beside the
  // box closes it.
  ASSERT_NE(notice(), nullptr);
  engine->tap({480, 320});
  ASSERT_NE(notice(), nullptr);
  engine->tap({40, 40});
  EXPECT_EQ(notice(), nullptr);
}

}  // namespace
