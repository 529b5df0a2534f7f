// Invitations, private tables and the active table: the invitation list
// (pushes, withdrawals, strangers), replies and their requests, inviting
// friends, creating and starting private tables, the invite feature, and
// the rejoin of the table the server still seats the user at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/game/Game.h"
#include "Classes/lobby/InviteFeatureLayer.h"
#include "Classes/lobby/ApplicationRatingManager.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "tests/Classes/app/HubPeersTestSupport.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "tests/support/EngineDriver.h"

namespace {

using apptest::ratingDialogs;

constexpr const char* kAnn = "ann@guest.tivoka.test";
constexpr const char* kTableOne = "private1@game.tivoka.test";
constexpr const char* kTableTwo = "private2@game.tivoka.test";

std::unique_ptr<CPPInviteReceived> invitation(const std::string& table, const std::string& sender,
                                              const std::string& name = "", bool withdrawn = false) {
  auto record = std::make_unique<CPPInviteReceived>();
  record->tableId = table;
  record->sender = sender;
  record->senderName = name;
  record->destroy = withdrawn;
  return record;
}

class InvitationsTest : public apptest::HubPeersFixture {
 protected:
  void knowAnn() {
    CFriend* ann = new CFriend("Ann", "ann", kAnn, "online");
    g_mainApp->GetFriendStore()->AddFriend(ann);
  }
  std::vector<std::string> listed() {
    std::vector<std::string> tables;
    if (hub->getInvitationList())
      for (const auto& entry : *hub->getInvitationList()) tables.push_back(entry->tableId + " " + entry->senderName);
    return tables;
  }
  // The table scene with a table model, as the table relay leaves it.
  GamePlayLayer* showTable(const std::string& tableId) {
    TableInfo info;
    info.tableId = tableId;
    hub->setGame(std::make_unique<Game>(*hub, info));
    engine->run(GameScene::createScene(nullptr));
    return screen<GameScene>()->getGamePlayLayer();
  }
  int lobbyRefreshes() {
    const auto& calls = screen<MainScene>()->refreshCalls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), "refreshRequestLayer"));
  }
};

TEST_F(InvitationsTest, FriendsInvitationsAreListedStrangersIgnored) {
  launchToLobby();
  knowAnn();
  engine->advanceMs(5000);
  hub->OnFriendInvitationReceived(invitation(kTableOne, kAnn));
  hub->OnFriendInvitationReceived(invitation(kTableTwo, "stranger@guest.tivoka.test", "Stranger"));
  hub->OnFriendInvitationReceived(invitation(kTableTwo, kAnn, "Annie"));
  EXPECT_EQ(listed(), (std::vector<std::string>{"private1@game.tivoka.test Ann", "private2@game.tivoka.test Annie"}));
  EXPECT_NEAR((*hub->getInvitationList())[0]->time, hub->GetUTCTimeIntervalSince1970(), 0.001);
  EXPECT_EQ(lobbyRefreshes(), 3);
  // The banner shows one notice at a time.
  engine->advanceMs(3100);
  const auto banners = apptest::javaCalls("showTopAnimatedNotificationWithMessage");
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_EQ(banners[0][0], "Game request from Ann.");
  EXPECT_EQ(banners[1][0], "Game request from Annie.");
  hub->OnFriendInvitationReceived(nullptr);
  EXPECT_EQ(listed().size(), 2u);
}

// The list keeps arrival order, oldest first, whatever the receive times.
TEST_F(InvitationsTest, TheListKeepsArrivalOrder) {
  launchToLobby();
  knowAnn();
  hub->OnFriendInvitationReceived(invitation(kTableOne, kAnn));
  engine->advanceMs(1000);
  hub->OnFriendInvitationReceived(invitation(kTableTwo, kAnn));
  ASSERT_EQ(listed(), (std::vector<std::string>{"private1@game.tivoka.test Ann", "private2@game.tivoka.test Ann"}));
  EXPECT_LT((*hub->getInvitationList())[0]->time, (*hub->getInvitationList())[1]->time);
}

// Withdrawals remove every entry of the table, and tell the table screen
// whether anything went.
TEST_F(InvitationsTest, WithdrawalsRemoveAllOfTheTableOrNone) {
  launchToLobby();
  knowAnn();
  hub->OnFriendInvitationReceived(invitation(kTableOne, kAnn));
  hub->OnFriendInvitationReceived(invitation(kTableTwo, kAnn));
  hub->OnFriendInvitationReceived(invitation(kTableOne, kAnn, "Again"));
  showTable("public9@game.tivoka.test");
  // Withdrawals come from anybody: no friend check.
  hub->OnFriendInvitationReceived(invitation(kTableOne, "stranger@guest.tivoka.test", "", true));
  EXPECT_EQ(listed(), (std::vector<std::string>{"private2@game.tivoka.test Ann"}));
  hub->OnFriendInvitationReceived(invitation("other@game.tivoka.test", kAnn, "", true));
  EXPECT_EQ(listed().size(), 1u);
  // The open table shows the one invitation left on its request button.
  auto* table = dynamic_cast<GameScene*>(engine->mainLayer());
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->getGamePlayLayer(), nullptr);
  plat::Node* button = table->getGamePlayLayer()->getChildByTag(GamePlayLayer::kRequestMenuTag);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(button->getName(), "show");
  EXPECT_NE(testsupport::EngineDriver::findLabel(button, "1"), nullptr);
}

TEST_F(InvitationsTest, TheListAfterSignInGoesThroughTheSameChecks) {
  launchToLobby();
  knowAnn();
  std::vector<InviteReceivedStruct> received(2);
  received[0].tableId = kTableOne;
  received[0].sender = kAnn;
  received[1].tableId = kTableTwo;
  received[1].sender = "stranger@guest.tivoka.test";
  hub->onInvitationListSuccess(received);
  EXPECT_EQ(listed(), (std::vector<std::string>{"private1@game.tivoka.test Ann"}));
}

TEST_F(InvitationsTest, RepliesAndTheirRequests) {
  startServer("{\"answers\":{\"mcg:iq:invitereply\":{\"result\":\"\"}}}");
  launchToLobby();
  signInAsGuest();
  knowAnn();
  hub->OnFriendInvitationReceived(invitation(kTableOne, kAnn));
  hub->OnFriendInvitationReceived(invitation(kTableTwo, kAnn));

  // Indexes outside the list, and a table no entry has, send nothing.
  hub->replyInvitation(size_t{2}, true);
  hub->replyInvitation(std::string("nope@game.tivoka.test"), true);
  EXPECT_EQ(listed().size(), 2u);

  hub->replyInvitation(std::string(kTableTwo), false);
  EXPECT_EQ(listed(), (std::vector<std::string>{"private1@game.tivoka.test Ann"}));
  hub->replyInvitation(size_t{0}, true);
  EXPECT_TRUE(listed().empty());
  ASSERT_TRUE(waitForRequests("mcg:iq:invitereply", 2));
  const auto replies = requests("mcg:iq:invitereply");
  EXPECT_NE(replies[0].str("xml").find("to=\"private2@game.tivoka.test\""), std::string::npos) << replies[0].str("xml");
  EXPECT_NE(replies[0].str("xml").find("<deny"), std::string::npos) << replies[0].str("xml");
  EXPECT_NE(replies[1].str("xml").find("to=\"private1@game.tivoka.test\""), std::string::npos);
  EXPECT_NE(replies[1].str("xml").find("<accept"), std::string::npos) << replies[1].str("xml");
  // A successful answer: the private table's state is expected.
  ASSERT_TRUE(pumpUntil([&] { return hub->getSuccessFlag(); }));
  ASSERT_TRUE(roundTrip());
  EXPECT_EQ(requests("mcg:iq:invitereply").size(), 2u);

  // Removing outside the list changes nothing and still refreshes.
  const int before = lobbyRefreshes();
  hub->deleteGameRequestAtIndex(5);
  EXPECT_EQ(lobbyRefreshes(), before + 1);
}

// A successful reply need not carry its payload: the private table's state
// is expected all the same.
TEST_F(InvitationsTest, ASuccessfulReplyWithoutPayloadStillExpectsTheTable) {
  startServer("{\"answers\":{\"mcg:iq:invitereply\":{\"no_query\":true}}}");
  launchToLobby();
  signInAsGuest();
  knowAnn();
  hub->OnFriendInvitationReceived(invitation(kTableOne, kAnn));
  hub->setSuccessFlag(false);
  hub->replyInvitation(size_t{0}, true);
  ASSERT_TRUE(waitForRequests("mcg:iq:invitereply", 1));
  EXPECT_TRUE(pumpUntil([&] { return hub->getSuccessFlag(); }));
}

TEST_F(InvitationsTest, IsMe) {
  launchToLobby();
  EXPECT_FALSE(hub->isMe("me"));
  hub->signIn().m_mineInfo = std::make_unique<CFriend>("Me", "me", "me@guest.tivoka.test/Tivoka", "online");
  EXPECT_TRUE(hub->isMe("me"));
  EXPECT_TRUE(hub->isMe("me@guest.tivoka.test"));
  EXPECT_FALSE(hub->isMe("me@guest.tivoka.test/Tivoka"));
  EXPECT_FALSE(hub->isMe("ann"));
}

// Inviting friends, creating and starting private tables, the invite
// feature: what leaves for the server and what the answers do.
TEST_F(InvitationsTest, PrivateTableRequests) {
  startServer(
      "{\"answers\":{\"mcg:iq:inviteinfotesting\":[{\"error\":\"not now\"},"
      "{\"result\":\"<invite_feature_info><invite_incentive>50</invite_incentive><invite_code>ABC</invite_code></invite_feature_info>\"}]}}");
  launchToLobby();
  signInAsGuest();
  hub->InviteFriend(kTableOne, std::make_unique<std::vector<std::string>>(
                                   std::vector<std::string>{kAnn, "bob@guest.tivoka.test"}));
  hub->InviteFriend(kTableOne, nullptr);
  hub->createPrivateTable("3");
  hub->setTableId(kTableTwo);
  hub->createPrivateTable();
  ASSERT_TRUE(waitForRequests("mcg:iq:invitefriend", 2));
  ASSERT_TRUE(waitForRequests("mcg:iq:createtable", 1));
  ASSERT_TRUE(waitForRequests("mcg:iq:startrequest", 1));
  const std::string invite = requests("mcg:iq:invitefriend")[0].str("xml");
  EXPECT_NE(invite.find("to=\"private1@game.tivoka.test\""), std::string::npos) << invite;
  EXPECT_NE(invite.find(kAnn), std::string::npos) << invite;
  EXPECT_NE(invite.find("bob@guest.tivoka.test"), std::string::npos) << invite;
  EXPECT_NE(requests("mcg:iq:createtable")[0].str("xml").find("to=\"game.tivoka.test\""), std::string::npos);
  EXPECT_NE(requests("mcg:iq:startrequest")[0].str("xml").find("to=\"private2@game.tivoka.test\""), std::string::npos);

  // The invite feature: refused first (no screen), then shown.
  hub->askForInviteInfo();
  ASSERT_TRUE(waitForRequests("mcg:iq:inviteinfotesting", 1));
  ASSERT_TRUE(roundTrip());
  EXPECT_EQ(hub->getInviteInfo(), nullptr);
  EXPECT_EQ(engine->mainLayer()->getChildByTag(InviteFeatureLayer::kTag), nullptr);
  hub->askForInviteInfo();
  ASSERT_TRUE(pumpUntil([&] { return hub->getInviteInfo() != nullptr; }));
  EXPECT_EQ(hub->getInviteInfo()->inviteCode, "ABC");
  EXPECT_EQ(hub->getInviteInfo()->incentive, 50);
  plat::Node* popup = engine->mainLayer()->getChildByTag(InviteFeatureLayer::kTag);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getLocalZOrder(), InviteFeatureLayer::kDepth);
}

// The table found after sign-in is rejoined at most twice; a third address
// goes to the lobby like an empty one.
TEST_F(InvitationsTest, ActiveTableRejoinTriesTwiceThenGoesToTheLobby) {
  startServer("{\"answers\":{\"game:iq:joinactivetable\":{\"error\":\"Table gone\"}}}");
  launchToLobby();
  signInAsGuest();
  hub->OnAskForActiveTableSuccess(kTableOne);
  ASSERT_TRUE(waitForRequests("game:iq:joinactivetable", 1));
  ASSERT_TRUE(roundTrip());
  hub->OnAskForActiveTableSuccess(kTableOne);
  ASSERT_TRUE(waitForRequests("game:iq:joinactivetable", 2));
  const std::string rejoin = requests("game:iq:joinactivetable")[0].str("xml");
  EXPECT_NE(rejoin.find("to=\"private1@game.tivoka.test\""), std::string::npos) << rejoin;
  EXPECT_NE(rejoin.find(">yes<"), std::string::npos) << rejoin;
  EXPECT_EQ(hub->invites().m_activeTableJoinAttempts, 2);

  // The third try, from a table: the lobby, and the table goes once it is in.
  showTable("public9@game.tivoka.test");
  hub->OnAskForActiveTableSuccess(kTableOne);
  engine->frame();
  ASSERT_NE(screen<MainScene>(), nullptr);
  EXPECT_EQ(hub->getGame(), nullptr);
  ASSERT_TRUE(roundTrip());
  EXPECT_EQ(requests("game:iq:joinactivetable").size(), 2u);
}

TEST_F(InvitationsTest, ASuccessfulRejoinResetsTheTriesAndRunsTheDeepLink) {
  startServer("{\"answers\":{\"game:iq:joinactivetable\":{\"result\":\"<choice>yes</choice>\"}}}");
  launchToLobby();
  signInAsGuest();
  // Away from a table this link would wait for the product list; at the
  // table it is dropped, which shows that it was tried as at a table.
  hub->setDeepLinkValue({{"open_sku", "chips_1"}});
  hub->invites().m_activeTableJoinAttempts = 1;
  hub->OnAskForActiveTableSuccess(kTableOne);
  ASSERT_TRUE(pumpUntil([&] { return hub->invites().m_activeTableJoinAttempts == 0; }));
  EXPECT_TRUE(hub->getSuccessFlag());
  EXPECT_TRUE(hub->links().m_deepLinkKeyValue.empty());
}

// A refused rejoin while the table screen shows: the lobby, the table and
// its view gone, the pending deep link tried.
TEST_F(InvitationsTest, ARefusedRejoinFromTheTableGoesToTheLobby) {
  startServer("{\"answers\":{\"game:iq:joinactivetable\":{\"error\":\"Table gone\"}}}");
  launchToLobby();
  signInAsGuest();
  showTable(kTableOne);
  hub->showGameTable(hub->getGame());
  ASSERT_NE(hub->getGameViewController(), nullptr);
  hub->setDeepLinkValue({{"rate_now", "1"}});
  const int before = ratingDialogs();
  hub->OnAskForActiveTableSuccess(kTableOne);
  ASSERT_TRUE(pumpUntil([&] { return hub->getGame() == nullptr; }));
  engine->frame();
  ASSERT_NE(screen<MainScene>(), nullptr);
  EXPECT_EQ(hub->getGameViewController(), nullptr);
  EXPECT_EQ(ratingDialogs(), before + 1);
  EXPECT_TRUE(hub->links().m_deepLinkKeyValue.empty());

  // Nothing at all to rejoin: only the dialog goes and the link is tried.
  hub->setDeepLinkValue({{"rate_now", "1"}});
  hub->OnAskForActiveTableSuccess("");
  EXPECT_EQ(ratingDialogs(), before + 2);
}

}  // namespace
