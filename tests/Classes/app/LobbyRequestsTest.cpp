// The lobby's changing header: the game-requests button and popup, the
// inbox button and popup, the leaderboard popup with its bounded wait, and
// the bonus button's operations that nothing in the lobby shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/lobby/ChatSqliteHelper.h"
#include "Classes/lobby/GameRequestLayer.h"
#include "Classes/lobby/LeaderBoardLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/lobby/MessagePopupLayer.h"
#include "Classes/lobby/TivokaPopupLayer.h"
#include "Classes/ui/ScreenHelpers.h"
#include "platform/UserDefault.h"
#include "platform/engine/Button.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "tests/Classes/app/ScreensTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::EngineDriver;

// Checks the lobby's header buttons and their popups by putting data straight into the hub, asking
// the lobby to refresh and finding the result by tag. The data helpers change only the hub's
// lists, so a test calls the matching refresh before it looks. The leaderboard differs: opened
// without a list, it keeps looking for one in timed tries, and the clock has to be stepped for
// that. Tests share one lobby from SetUp, and what an earlier step showed stays until a refresh
// changes it.
class LobbyRequestsTest : public screentest::ScreensFixture {
 protected:
  void SetUp() override {
    launchToChoice();
    engine->run(MainScene::createScene());
    ASSERT_NE(lobby(), nullptr);
    // The hub's wait box with the session's state (none runs here) would
    // take the touches.
    hub->removeMessageDialog();
  }
  MainScene* lobby() const { return screen<MainScene>(); }
  plat::Node* requestsButton() const { return lobby()->getChildByTag(MainScene::kRequestsButtonTag); }
  plat::Node* inboxButton() const { return lobby()->getChildByTag(MainScene::kInboxButtonTag); }
  // Walks from the button over its icon to the badge without checks, so it needs a lobby whose
  // header is complete.
  plat::Node* inboxBadge() const {
    return inboxButton()->getChildByTag(MainScene::kInboxIconTag)->getChildByTag(MainScene::kInboxBadgeTag);
  }
  static std::string countOn(plat::Node* holder) {
    auto* label = holder ? holder->getChildByTag<plat::Label*>(MainScene::kCountLabelTag) : nullptr;
    return label ? label->getString() : "<none>";
  }
  void invitations(int count) {
    // Replaces the whole list. A count of 0 leaves an empty list, which the lobby treats
    // differently from having no list at all.
    hub->invites().m_invitationList = std::make_unique<std::vector<std::unique_ptr<CPPInviteReceived>>>();
    for (int i = 0; i < count; ++i) hub->invites().m_invitationList->push_back(std::make_unique<CPPInviteReceived>());
  }
  // Adds to the unread messages and doesn't replace them, unlike the helpers for invitations and
  // leaders. Each message of one call gets a sender of its own: friend0, friend1 and so on.
  void unread(int count) {
    for (int i = 0; i < count; ++i) {
      auto message = std::make_unique<GameMsgStruct>();
      message->sender = "friend" + std::to_string(i) + "@guest.tivoka.test";
      hub->getChatSqliteHelper()->pushIncomingMessageInList(std::move(message));
    }
  }
  void leaders(int count) {
    // The old list and its entries are freed here; the new entries are left at their defaults
    // because only their number matters.
    hub->friends().m_leaderBoardList = std::make_unique<std::vector<std::unique_ptr<LeaderInfoStruct>>>();
    for (int i = 0; i < count; ++i) hub->friends().m_leaderBoardList->push_back(std::make_unique<LeaderInfoStruct>());
  }
  // Counts every match among the direct children, since a lookup by tag returns a single node and
  // would hide a popup opened twice.
  int childrenTagged(int tag) const {
    int count = 0;
    for (plat::Node* child : lobby()->getChildren())
      if (child->getTag() == tag) ++count;
    return count;
  }
};

TEST_F(LobbyRequestsTest, TheRequestsButtonFollowsTheInvitationList) {
  struct Case {
    const char* name;
    int invitations;  // -1: no list yet
    bool shown;
    const char* count;
  };
  // The order matters, because all cases run on the same lobby. Without a list the button keeps
  // the "3" of the case before, while an empty list hides it and still writes "0".
  const Case cases[] = {
      {"three", 3, true, "3"},
      {"no list keeps the button", -1, true, "3"},
      {"empty", 0, false, "0"},
      {"one again", 1, true, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.invitations < 0)
      hub->invites().m_invitationList.reset();
    else
      invitations(c.invitations);
    lobby()->refreshRequestLayer();
    EXPECT_EQ(requestsButton()->isVisible(), c.shown);
    EXPECT_EQ(countOn(requestsButton()->getChildByTag(MainScene::kRequestsIconTag)), c.count);
  }
}

TEST_F(LobbyRequestsTest, TheRequestsPopupOpensAtTouchDownAndFollowsTheList) {
  invitations(3);
  lobby()->refreshRequestLayer();
  const plat::Vec2 at = EngineDriver::centreOnScreen(requestsButton());
  engine->touchDown(at);
  auto* popup = dynamic_cast<GameRequestLayer*>(lobby()->getChildByTag(MainScene::kRequestsPopupTag));
  ASSERT_NE(popup, nullptr) << "open before the finger lifts";
  EXPECT_EQ(popup->getLocalZOrder(), MainScene::kRequestsPopupTag);
  engine->touchUp(at);
  // Press and lift arrive separately, so a popup opened on each of them would show up here as 2.
  EXPECT_EQ(childrenTagged(MainScene::kRequestsPopupTag), 1) << "the lift opens none";

  invitations(1);
  lobby()->refreshRequestLayer();
  // One invitation leaves a bubble one cell high. The pointer from the first lookup is still used,
  // so it is the open popup that shrinks and not a new one.
  EXPECT_FLOAT_EQ(popup->getBubble()->getContentSize().height, GameRequestLayer::kCellHeight) << "refreshed";
  invitations(0);
  lobby()->refreshRequestLayer();
  // The popup has left the lobby, so its pointer isn't used from here on and the test goes back to
  // looking it up by tag.
  EXPECT_EQ(lobby()->getChildByTag(MainScene::kRequestsPopupTag), nullptr);

  // No list at all closes it as well.
  invitations(2);
  lobby()->refreshRequestLayer();
  engine->tapNode(requestsButton());
  ASSERT_NE(lobby()->getChildByTag(MainScene::kRequestsPopupTag), nullptr);
  hub->invites().m_invitationList.reset();
  lobby()->refreshRequestLayer();
  EXPECT_EQ(lobby()->getChildByTag(MainScene::kRequestsPopupTag), nullptr);
}

TEST_F(LobbyRequestsTest, TheInboxButtonShowsTheUnreadCount) {
  lobby()->updateIncomingMessageButton();
  EXPECT_FALSE(inboxButton()->isVisible());
  EXPECT_FALSE(inboxBadge()->isVisible());
  unread(12);
  lobby()->updateIncomingMessageButton();
  EXPECT_TRUE(EngineDriver::isShown(inboxBadge()));
  EXPECT_EQ(countOn(inboxBadge()), "12");
  // Emptied in place: the helper keeps its list, now with nothing in it.
  hub->getChatSqliteHelper()->getIncomingMessageList()->clear();
  lobby()->updateIncomingMessageButton();
  EXPECT_FALSE(inboxButton()->isVisible());
}

TEST_F(LobbyRequestsTest, TheInboxOpensOnceAndIsGivenTheUnreadList) {
  unread(2);
  lobby()->updateIncomingMessageButton();
  engine->advanceMs(1000);
  engine->tapNode(inboxButton());
  // The second tap comes with the popup already open and must not add another.
  engine->tapNode(inboxButton());
  EXPECT_EQ(childrenTagged(MainScene::kInboxPopupTag), 1);
  auto* popup = dynamic_cast<MessagePopupLayer*>(lobby()->getChildByTag(MainScene::kInboxPopupTag));
  ASSERT_NE(popup, nullptr);
  EXPECT_FLOAT_EQ(popup->getPositionX(), 0.0f);
  // 0.35 of 640 is 224.
  EXPECT_FLOAT_EQ(popup->getPositionY(), 0.35f * 640);
  lobby()->refreshIncomingMessageListView();
  // Compares the lists by identity: the popup works on the helper's own list and not on a copy.
  EXPECT_EQ(popup->getMessageList(), hub->getChatSqliteHelper()->getIncomingMessageList());
  ASSERT_NE(popup->getTable(), nullptr);
  EXPECT_EQ(popup->numberOfCellsInTableView(popup->getTable()), 2);
}

TEST_F(LobbyRequestsTest, TheLeaderboardOpensOnceWhenTheListIsThere) {
  leaders(3);
  lobby()->showLeaderboardList();
  // The second call finds the popup open and must leave it as the only one.
  lobby()->showLeaderboardList();
  EXPECT_EQ(childrenTagged(MainScene::kLeaderboardPopupTag), 1);
  LeaderBoardLayer* popup = lobby()->getLeaderboardLayer();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getLocalZOrder(), MainScene::kLeaderboardPopupDepth);
  leaders(5);
  lobby()->refreshLeaderboard();
  EXPECT_EQ(popup->getRowCount(), 6) << "recounted: the five and the empty own row";
}

TEST_F(LobbyRequestsTest, AGuestsLeaderboardTapOpensThePromptAndWaitsForNothing) {
  plat::UserDefault::getInstance()->setStringForKey("GuestLoginKey", "GUEST");
  lobby()->showLeaderboardList();
  EXPECT_NE(engine->findByTag(TivokaPopupLayer::kBackdropTag), nullptr);
  // The list is missing here too, which for other players starts the timed wait on the lobby. No
  // running action means that the guest is turned away before that.
  EXPECT_EQ(lobby()->getNumberOfRunningActions(), 0u) << "no wait for a list";
  EXPECT_EQ(engine->findLabel(MainScene::kGettingLeaderboardText), nullptr);
}

TEST_F(LobbyRequestsTest, TheLeaderboardWaitsASecondAtATimeForTheList) {
  lobby()->showLeaderboardList();
  // The tries after 1 s and 2 s have found nothing by now, and the third is half a second away.
  engine->advanceMs(2500);
  EXPECT_EQ(lobby()->getLeaderboardLayer(), nullptr);
  leaders(1);
  // Now at 3.1 s, just past the third try, which is the first to find the list.
  engine->advanceMs(600);
  EXPECT_NE(lobby()->getLeaderboardLayer(), nullptr);
  EXPECT_EQ(ScreenHelpers::getMessageDialog(), nullptr);
}

TEST_F(LobbyRequestsTest, TheLeaderboardWaitGivesUpAfterTenTries) {
  lobby()->showLeaderboardList();
  // Nine tries have failed at 9.5 s and no notice may be up yet; the tenth falls at 10 s, inside
  // the next step.
  engine->advanceMs(9500);
  EXPECT_EQ(dialog(AppController::kNoticeTag), nullptr);
  engine->advanceMs(1000);
  EXPECT_NE(dialog(AppController::kNoticeTag), nullptr);
  EXPECT_NE(engine->findLabel(MainScene::kLeaderboardMissingText), nullptr);
  EXPECT_EQ(ScreenHelpers::getMessageDialog(), nullptr);
  EXPECT_EQ(lobby()->getNumberOfRunningActions(), 0u);
  // A later list and tap still open it.
  leaders(1);
  // No time passes after this call: with the list there the popup opens at once, so the failed
  // wait has left nothing behind that blocks it.
  lobby()->showLeaderboardList();
  EXPECT_NE(lobby()->getLeaderboardLayer(), nullptr);
}

TEST_F(LobbyRequestsTest, TheBonusButtonIsDisabledAndCountsDownWithoutShowing) {
  auto* bonus = dynamic_cast<plat::Button*>(lobby()->getChildByTag(MainScene::kBonusButtonTag));
  ASSERT_NE(bonus, nullptr);
  auto* countdown = bonus->getChildByTag<plat::Label*>(MainScene::kBonusCountdownTag);
  plat::Node* icon = bonus->getChildByTag(MainScene::kBonusIconTag);
  // Moved out of place on purpose, so that finding it centred afterwards shows that disabling the
  // button sets its position.
  icon->setPosition(0, 0);
  lobby()->disableClaimBonusButton();
  EXPECT_FALSE(bonus->isEnabled());
  EXPECT_FLOAT_EQ(icon->getPositionX(), 0.5f * bonus->getBoundingBox().size.width);

  hub->wallet().m_nextBonusTime = ScreenHelpers::GetUTCTimeIntervalSince1970() + 3600;
  lobby()->updateTimeLabel(0);
  // Either text is right: some of the hour may have passed between setting the time and reading
  // it.
  EXPECT_TRUE(countdown->getString() == "00:59:59" || countdown->getString() == "01:00:00") << countdown->getString();
  hub->wallet().m_nextBonusTime = ScreenHelpers::GetUTCTimeIntervalSince1970() + 0.5;
  // This time the update isn't called by hand; the running lobby has to reach the claim text by
  // itself.
  engine->advanceMs(1100);
  EXPECT_EQ(countdown->getString(), MainScene::kClaimText);
  EXPECT_TRUE(bonus->isEnabled());
  // Enabled again, yet still hidden: being claimable doesn't bring the button on screen.
  EXPECT_FALSE(bonus->isVisible());
}

TEST_F(LobbyRequestsTest, SnapshotWithThreeRequestsAndTwelveUnread) {
  invitations(3);
  unread(12);
  // The two header buttons are refreshed by separate calls, and the picture needs both.
  lobby()->refreshRequestLayer();
  lobby()->updateIncomingMessageButton();
  engine->advanceMs(1000);
  EXPECT_TRUE(testsupport::matchesSnapshot("lobby_requests_and_inbox"));
}

}  // namespace
