// The hub reaches the lobby, the table and the popups it opened through the
// handles kept when they were made: a screen replaced, or gone, reads as
// none, and whatever comes late reaches the screen on show only.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Classes/lobby/ChatLayer.h"
#include "Classes/lobby/FriendListLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "platform/engine/Ref.h"
#include "tests/Classes/app/HubPeersTestSupport.h"
#include "tests/support/EngineDriver.h"

namespace {

constexpr const char* kAnn = "ann@guest.tivoka.test";

std::unique_ptr<CPPInviteReceived> invitation(const std::string& table) {
  auto record = std::make_unique<CPPInviteReceived>();
  record->tableId = table;
  record->sender = kAnn;
  return record;
}

int requestRefreshes(const MainScene& lobby) {
  const auto& calls = lobby.refreshCalls();
  return static_cast<int>(std::count(calls.begin(), calls.end(), "refreshRequestLayer"));
}

class MadeScreensHubTest : public apptest::HubPeersFixture {
 protected:
  void SetUp() override {
    launchToLobby();
    CFriend* ann = new CFriend("Ann", "ann", kAnn, "online");
    g_mainApp->GetFriendStore()->AddFriend(ann);
  }
};

TEST_F(MadeScreensHubTest, ALateInvitationAfterTheLobbyWasReplacedByTheTableReachesNoLobby) {
  // The old lobby is kept alive, as a callback of its own might keep it.
  plat::RefPtr<MainScene> lobby(screen<MainScene>());
  ASSERT_TRUE(lobby);
  hub->OnFriendInvitationReceived(invitation("private1@game.tivoka.test"));
  EXPECT_EQ(requestRefreshes(*lobby), 1);

  ASSERT_NE(showTableSeating("t1@table.tivoka.test", {"p0", "p1"}), nullptr);
  ASSERT_NE(screen<GameScene>(), nullptr);
  EXPECT_EQ(hub->tableLayerOf(screen<GameScene>()), screen<GameScene>()->getGamePlayLayer());
  EXPECT_FALSE(hub->isLobbyLayer(screen<GameScene>()));
  EXPECT_TRUE(hub->isLobbyLayer(lobby.get()));
  hub->OnFriendInvitationReceived(invitation("private2@game.tivoka.test"));
  EXPECT_EQ(requestRefreshes(*lobby), 1);
  EXPECT_EQ(hub->getInvitationList()->size(), 2u);

  // Gone altogether: nothing reaches it (a dangling hold would be a use
  // after free here).
  lobby.reset();
  hub->OnFriendInvitationReceived(invitation("private3@game.tivoka.test"));
  EXPECT_EQ(hub->getInvitationList()->size(), 3u);

  // A lobby made now is the one that hears, once it runs.
  hub->StartGameScene();
  hub->OnFriendInvitationReceived(invitation("private4@game.tivoka.test"));
  engine->frame();
  MainScene* fresh = screen<MainScene>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(requestRefreshes(*fresh), 0);
  hub->OnFriendInvitationReceived(invitation("private5@game.tivoka.test"));
  EXPECT_EQ(requestRefreshes(*fresh), 1);
}

TEST_F(MadeScreensHubTest, PopupsTheHubOpenedAreFoundOnlyWhileOverTheScreenOnShow) {
  plat::RefPtr<MainScene> lobby(screen<MainScene>());
  hub->showChatLayerFor(kAnn, false);
  hub->inviteFriend();
  plat::RefPtr<ChatLayer> chat(hub->getChatLayer());
  plat::RefPtr<FriendListLayer> friends(hub->getFriendListLayer());
  ASSERT_TRUE(chat);
  ASSERT_TRUE(friends);
  EXPECT_EQ(chat->getParent(), lobby.get());
  EXPECT_EQ(friends->getParent(), lobby.get());

  // Made but not yet running: the lobby still shows, and so do its popups.
  hub->StartGameScene();
  EXPECT_EQ(hub->getChatLayer(), chat.get());
  EXPECT_EQ(hub->getFriendListLayer(), friends.get());
  engine->frame();
  EXPECT_NE(screen<MainScene>(), lobby.get());
  EXPECT_EQ(hub->getChatLayer(), nullptr);
  EXPECT_EQ(hub->getFriendListLayer(), nullptr);

  // Taken off the screen on show: none either.
  hub->showChatLayerFor(kAnn, false);
  ChatLayer* second = hub->getChatLayer();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getParent(), screen<MainScene>());
  second->removeFromParent();
  EXPECT_EQ(hub->getChatLayer(), nullptr);
}

}  // namespace
