// The friends list over the lobby: what it lists for a search text, the
// empty states, ticks and the table invitation they make, the social game
// request for a friend who does not play, the store rebuilt while the list
// is open, the social-invitation layout, and a picture of the list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/FriendListLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/ui/PopUpDialog.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TableView.h"
#include "platform/plugin/FakeSocial.h"
#include "tests/Classes/app/HubPeersTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using Strings = std::vector<std::string>;
using plat::plugin::FakeSocialNetwork;

constexpr const char* kAnn = "ann@guest.tivoka.test";
constexpr const char* kBob = "bob@guest.tivoka.test";
constexpr const char* kTable = "private7@game.tivoka.test";

bool showsFrame(const plat::Node* node, const char* frame) {
  auto* sprite = dynamic_cast<const plat::Sprite*>(node);
  return sprite && sprite->getSpriteFrame() &&
         sprite->getSpriteFrame() == plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
}

// The row's sprite showing one of the frames, or null.
const plat::Node* childShowing(const plat::Node* row, const char* frame) {
  for (const plat::Node* child : row->getChildren())
    if (showsFrame(child, frame)) return child;
  return nullptr;
}

class FriendListTest : public apptest::HubPeersFixture {
 protected:
  CFriendStore* store() { return g_mainApp->GetFriendStore(); }
  void addFriend(const std::string& name, const std::string& id, const std::string& jid,
                 const std::string& status, const std::string& image = "") {
    CFriend* pal = new CFriend(name, id, jid, status);
    pal->setImageLink(image);
    store()->AddFriend(pal);
  }
  // The usual friends: two who play (one online), one known only from the
  // social network, and the user himself.
  void addUsualFriends() {
    hub->signIn().m_mineInfo = std::make_unique<CFriend>("Me Myself", "me", "me@guest.tivoka.test/Tivoka", "online");
    addFriend("Ann Ray", "ann", kAnn, "online");
    addFriend("Bob Stone", "bob", kBob, "offline");
    addFriend("Carla Social", "3002", "", "offline");
    addFriend("Me Myself", "me", "me@guest.tivoka.test", "online");
  }
  FriendListLayer* open(bool socialMode = false) {
    FriendListLayer* popup = FriendListLayer::create();
    popup->setInvitableFacebookFriend(socialMode);
    engine->mainLayer()->addChild(popup, AppController::kFriendListTag, AppController::kFriendListTag);
    engine->frame();
    return popup;
  }
  static Strings names(const FriendListLayer* popup) {
    Strings out;
    for (const auto& pal : popup->shownFriends()) out.push_back(pal.name);
    return out;
  }
  static plat::TableViewCell* row(FriendListLayer* popup, int index) {
    return popup->getTableView()->cellAtIndex(index);
  }
  void tapRow(FriendListLayer* popup, int index) {
    plat::TableViewCell* cell = row(popup, index);
    ASSERT_NE(cell, nullptr);
    // The row's own background covers it.
    engine->tapNode(cell->getChildByTag(FriendListLayer::kRowBackgroundTag));
  }
  void search(FriendListLayer* popup, const std::string& text) {
    popup->getSearchField()->typeOver(text);
    engine->frame();
  }
  bool attached(const plat::Node* popup) { return engine->mainLayer()->getChildByTag(AppController::kFriendListTag) == popup; }
};

TEST_F(FriendListTest, WithoutFriendsOnlyTheBackKeyCloses) {
  launchToLobby();
  hub->inviteFriend();
  auto* popup = dynamic_cast<FriendListLayer*>(engine->mainLayer()->getChildByTag(AppController::kFriendListTag));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getLocalZOrder(), AppController::kFriendListTag);
  engine->frame();
  ASSERT_NE(popup->getEmptyListLabel(), nullptr);
  EXPECT_EQ(popup->getEmptyListLabel()->getString(), "Sorry! You don't have any friends.");
  EXPECT_TRUE(testsupport::EngineDriver::isShown(popup->getEmptyListLabel()));
  EXPECT_FALSE(testsupport::EngineDriver::isShown(popup->getInviteButton()));
  EXPECT_FALSE(testsupport::EngineDriver::isShown(popup->getCancelButton()));
  EXPECT_FALSE(testsupport::EngineDriver::isShown(engine->findByTag(FriendListLayer::kCloseMenuTag)));
  EXPECT_TRUE(testsupport::EngineDriver::isShown(popup->getSearchField()));

  // Touches anywhere are swallowed and do not close it.
  engine->tap({480, 320});
  engine->tap({5, 5});
  EXPECT_TRUE(attached(popup));
  engine->backKey();
  EXPECT_EQ(engine->mainLayer()->getChildByTag(AppController::kFriendListTag), nullptr);
}

TEST_F(FriendListTest, TheSearchFoldsAsciiOnlyMatchesAnywhereAndNeverListsTheUser) {
  launchToLobby();
  addUsualFriends();
  addFriend("ÉLODIE Vale", "elo", "elo@guest.tivoka.test", "offline");
  FriendListLayer* popup = open();
  // Online first, then offline players, then social-only friends; never the user.
  EXPECT_EQ(names(popup), (Strings{"Ann Ray", "Bob Stone", "ÉLODIE Vale", "Carla Social"}));

  struct Case {
    const char* text;
    Strings shown;
  } cases[] = {
      {"rAY", {"Ann Ray"}},
      {"ONE", {"Bob Stone"}},
      {"a", {"Ann Ray", "ÉLODIE Vale", "Carla Social"}},
      {"élodie", {}},  // the É is not folded
      {"ÉLODIE", {"ÉLODIE Vale"}},
      {"myself", {}},
      {"", {"Ann Ray", "Bob Stone", "ÉLODIE Vale", "Carla Social"}},
  };
  for (const Case& c : cases) {
    search(popup, c.text);
    EXPECT_EQ(names(popup), c.shown) << c.text;
    EXPECT_EQ(popup->getTableView()->getContainer()->getChildrenCount(), c.shown.size()) << c.text;
  }
}

TEST_F(FriendListTest, ANameMatchingNobodyHidesTheButtonsUntilTheTextIsCleared) {
  launchToLobby();
  addUsualFriends();
  FriendListLayer* popup = open();
  EXPECT_TRUE(testsupport::EngineDriver::isShown(popup->getInviteButton()));
  EXPECT_TRUE(testsupport::EngineDriver::isShown(popup->getCancelButton()));
  EXPECT_EQ(popup->getEmptyListLabel(), nullptr);

  search(popup, "zzz");
  ASSERT_NE(popup->getEmptyListLabel(), nullptr);
  EXPECT_EQ(popup->getEmptyListLabel()->getString(), "Sorry! No Friends With This Name");
  EXPECT_TRUE(testsupport::EngineDriver::isShown(popup->getEmptyListLabel()));
  EXPECT_FALSE(testsupport::EngineDriver::isShown(popup->getInviteButton()));
  EXPECT_FALSE(testsupport::EngineDriver::isShown(popup->getCancelButton()));

  search(popup, "");
  EXPECT_FALSE(testsupport::EngineDriver::isShown(popup->getEmptyListLabel()));
  EXPECT_TRUE(testsupport::EngineDriver::isShown(popup->getInviteButton()));
  EXPECT_TRUE(testsupport::EngineDriver::isShown(popup->getCancelButton()));
  EXPECT_EQ(names(popup).size(), 3u);
}

TEST_F(FriendListTest, RowsShowStatusTickOrInvitationButton) {
  launchToLobby();
  addUsualFriends();
  FriendListLayer* popup = open();
  plat::TableViewCell* ann = row(popup, 0);
  plat::TableViewCell* bob = row(popup, 1);
  plat::TableViewCell* carla = row(popup, 2);
  ASSERT_TRUE(ann && bob && carla);
  EXPECT_NE(childShowing(ann, "tvka_lb_online.png"), nullptr);
  EXPECT_NE(childShowing(bob, "tvka_lb_offline.png"), nullptr);
  EXPECT_TRUE(showsFrame(ann->getChildByTag(FriendListLayer::kCheckTag), "unchecked.png"));
  EXPECT_NE(ann->getChildByTag(FriendListLayer::kAvatarTag), nullptr);
  EXPECT_EQ(dynamic_cast<plat::Label*>(ann->getChildByTag(FriendListLayer::kNameTag))->getString(), "Ann Ray");
  // A friend who does not play: no visible status mark, no tick.
  const plat::Node* status = childShowing(carla, "tvka_lb_offline.png");
  ASSERT_NE(status, nullptr);
  EXPECT_FALSE(status->isVisible());
  EXPECT_EQ(carla->getChildByTag(FriendListLayer::kCheckTag), nullptr);
  EXPECT_NE(testsupport::EngineDriver::findLabel(carla, "Send Invitation"), nullptr);

  tapRow(popup, 0);
  EXPECT_TRUE(popup->isSelected(kAnn));
  EXPECT_TRUE(showsFrame(row(popup, 0)->getChildByTag(FriendListLayer::kCheckTag), "checked.png"));
  tapRow(popup, 0);
  EXPECT_FALSE(popup->isSelected(kAnn));
  EXPECT_TRUE(showsFrame(row(popup, 0)->getChildByTag(FriendListLayer::kCheckTag), "unchecked.png"));
}

TEST_F(FriendListTest, InviteWithNobodyTickedAsksAndStaysOpen) {
  launchToLobby();
  addUsualFriends();
  FriendListLayer* popup = open();
  engine->tapNode(popup->getInviteButton()->getChildren().front());
  EXPECT_TRUE(attached(popup));
  ASSERT_NE(engine->findByTag(PopUpDialog::kNoticeTag), nullptr);
  EXPECT_NE(engine->findLabel("Please select a friend to invite."), nullptr);
  EXPECT_NE(engine->findLabel("Zorva Tivoka"), nullptr);
}

// A ticked friend hidden by the search is not invited, and his tick is back
// when the search shows him again; Invite sends one request for the hub's
// table and closes the list.
TEST_F(FriendListTest, OnlyTickedFriendsTheSearchShowsAreInvitedToTheHubsTable) {
  startServer();
  launchToLobby();
  signInAsGuest();
  addUsualFriends();
  addFriend("Bea Stone", "bea", "bea@guest.tivoka.test", "offline");
  hub->setTableId(kTable);
  FriendListLayer* popup = open();
  popup->setTableId("some other table");
  EXPECT_EQ(names(popup), (Strings{"Ann Ray", "Bea Stone", "Bob Stone", "Carla Social"}));
  tapRow(popup, 0);  // Ann
  tapRow(popup, 1);  // Bea
  tapRow(popup, 2);  // Bob
  tapRow(popup, 1);  // Bea again: no longer ticked
  search(popup, "ann");
  EXPECT_TRUE(showsFrame(row(popup, 0)->getChildByTag(FriendListLayer::kCheckTag), "checked.png"));
  search(popup, "sto");
  EXPECT_EQ(names(popup), (Strings{"Bea Stone", "Bob Stone"}));
  engine->tapNode(popup->getInviteButton()->getChildren().front());
  EXPECT_EQ(engine->mainLayer()->getChildByTag(AppController::kFriendListTag), nullptr);

  ASSERT_TRUE(waitForRequests("mcg:iq:invitefriend", 1));
  const std::string xml = requests("mcg:iq:invitefriend")[0].str("xml");
  EXPECT_NE(xml.find("to=\"" + std::string(kTable) + "\""), std::string::npos) << xml;
  EXPECT_NE(xml.find(kBob), std::string::npos) << xml;
  EXPECT_EQ(xml.find(kAnn), std::string::npos) << xml;
  EXPECT_EQ(xml.find("bea@"), std::string::npos) << xml;
}

// The hub's refresh after a contacts push that rebuilt the store: the rows
// are the new ones, ticks stay with their friends, and nothing points into
// the old store (the sanitiser would tell).
TEST_F(FriendListTest, AContactsPushThatRebuildsTheStoreKeepsTicksAndRows) {
  launchToLobby();
  addUsualFriends();
  FriendListLayer* popup = open();
  tapRow(popup, 1);  // Bob
  store()->ClearStore();
  addFriend("Bob Stone", "bob", kBob, "online");
  addFriend("Dan New", "dan", "dan@guest.tivoka.test", "offline");
  // Before the hub's refresh the popup still shows what it copied.
  tapRow(popup, 0);
  EXPECT_TRUE(popup->isSelected(kAnn));

  hub->UpdateFriendsList(CPPFriendsList());
  EXPECT_EQ(names(popup), (Strings{"Bob Stone", "Dan New"}));
  EXPECT_TRUE(showsFrame(row(popup, 0)->getChildByTag(FriendListLayer::kCheckTag), "checked.png"));
  EXPECT_NE(childShowing(row(popup, 0), "tvka_lb_online.png"), nullptr);
  tapRow(popup, 1);
  EXPECT_TRUE(popup->isSelected("dan@guest.tivoka.test"));
  EXPECT_TRUE(popup->isSelected(kBob));
}

// A friend who does not play gets a social game request; once the social
// network accepted it, the game server hears of it and the player is told.
TEST_F(FriendListTest, ARowOfASocialFriendSendsAGameRequestAndNeverTicks) {
  FakeSocialNetwork network;
  network.scriptAnswer("gameRequest", {4, std::string("cancelled")});
  launchToLobby();
  addUsualFriends();
  FriendListLayer* popup = open();
  tapRow(popup, 2);
  engine->frame();
  ASSERT_EQ(network.calls("gameRequest").size(), 1u);
  EXPECT_EQ(network.calls("gameRequest")[0].texts(), (Strings{FriendListLayer::kSocialInviteMessage, "3002"}));
  ASSERT_EQ(network.calls("gameRequest")[0].params.size(), 3u);
  EXPECT_EQ(std::get<bool>(network.calls("gameRequest")[0].params[2]), true);
  EXPECT_TRUE(apptest::javaCalls("showTopAnimatedNotificationWithMessage").empty());
  EXPECT_FALSE(popup->isSelected("3002"));
  EXPECT_FALSE(popup->isSelected(""));
  EXPECT_EQ(row(popup, 2)->getChildByTag(FriendListLayer::kCheckTag), nullptr);
  EXPECT_TRUE(attached(popup));
}

TEST_F(FriendListTest, TheSocialInvitationLayoutHasNoButtonsAndAReachingList) {
  launchToLobby();
  addUsualFriends();
  hub->inviteFriend();
  auto* popup = dynamic_cast<FriendListLayer*>(engine->mainLayer()->getChildByTag(AppController::kFriendListTag));
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isInvitableFacebookFriend());
  engine->frame();
  EXPECT_NEAR(popup->getTableView()->getPositionY(), 0.04f * 640, 1e-3);
  EXPECT_NEAR(popup->getTableView()->getViewSize().height, 0.76f * 640, 1e-3);
  EXPECT_FALSE(testsupport::EngineDriver::isShown(popup->getInviteButton()));
  EXPECT_FALSE(testsupport::EngineDriver::isShown(popup->getCancelButton()));

  FriendListLayer* tableList = open(false);
  plat::RefPtr<FriendListLayer> keep(tableList);
  const float buttonHeight = tableList->getCancelButton()->getChildren().front()->getContentSize().height;
  EXPECT_NEAR(tableList->getTableView()->getPositionY(), 0.04f * 640 + buttonHeight, 1e-3);
  EXPECT_NEAR(tableList->getTableView()->getViewSize().height, 640 - (buttonHeight + 0.24f * 640), 1e-3);
  EXPECT_TRUE(testsupport::EngineDriver::isShown(tableList->getInviteButton()));
  engine->tapNode(tableList->getCancelButton()->getChildren().front());
  EXPECT_EQ(tableList->getParent(), nullptr);
}

TEST_F(FriendListTest, Snapshot) {
  startWeb();
  // Over the lobby, as the hub opens it there: what shows through its
  // backdrop is the lobby's.
  launchToLobby();
  engine->advanceMs(1000);
  addUsualFriends();
  addFriend("Dora Long-Name Fitzgerald-Papadopoulos of the Western Isles and Beyond", "dora", "dora@guest.tivoka.test",
            "offline");
  addFriend("Eve Pictured", "3003", "", "offline", served("eve.png", apptest::pngBytes(50, 50, plat::Color4B(220, 120, 40, 255))));
  FriendListLayer* popup = open();
  tapRow(popup, 0);
  ASSERT_TRUE(pumpUntil([&] { return webRequests("/served/eve.png") > 0; }));
  ASSERT_TRUE(pumpUntil(webSettled));
  engine->frame();
  EXPECT_TRUE(testsupport::matchesSnapshot("friends_list"));
}

}  // namespace
