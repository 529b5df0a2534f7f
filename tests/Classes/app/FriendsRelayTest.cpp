// The friends list relay: the user's own entry (social or guest), friends'
// presence notices, local friends' names, the screens refreshed, and the
// guest's own card published to the game service.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/ChatSqliteHelper.h"
#include "Classes/lobby/FriendListLayer.h"
#include "Classes/lobby/MainScene.h"
#include "GameLib/talk/base/base64.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "GameLib/xmpp/session/SessionRecords.h"
#include "platform/UserDefault.h"
#include "platform/jni/Java.h"
#include "tests/Classes/app/HubPeersTestSupport.h"

namespace {

// Feeds contact entries to the hub and checks where they end up: the friend store, the user's own
// record, the refresh calls the lobby recorded, the notification calls made to Java and the
// stanzas the server logged. Friends or an own record are often set up beforehand, so that the
// update meets a known earlier state. Entries go in by a direct call to the hub, except in the
// guest's card test, which first sends them as a server push. Recorded calls pile up over a test,
// so a count covers everything since the launch or the last clearing.
FriendInfo entry(const std::string& name, const std::string& id, const std::string& jid, const std::string& status) {
  return FriendInfo(name, id, jid, "", "0", status, true);
}

int count(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class FriendsRelayTest : public apptest::HubPeersFixture {
 protected:
  // The list passed to the hub holds only a pointer, so the vector is taken by value and this copy
  // stays alive until the call returns.
  void update(std::vector<FriendInfo> friends) {
    CPPFriendsList list;
    list.friends = &friends;
    hub->UpdateFriendsList(list);
    EXPECT_TRUE(friends.empty()) << "the hub empties the list";
  }
  CFriendStore* store() { return g_mainApp->GetFriendStore(); }
  // Takes the first argument of each recorded Java call, in call order. The record has to be
  // cleared between cases that are to be judged apart.
  std::vector<std::string> banners() {
    std::vector<std::string> texts;
    for (const auto& call : apptest::javaCalls("showTopAnimatedNotificationWithMessage")) texts.push_back(call[0]);
    return texts;
  }
  // Works only while the lobby is the current screen, because the calls are read from the live
  // scene.
  const std::vector<std::string>& lobbyCalls() { return screen<MainScene>()->refreshCalls(); }
};

TEST_F(FriendsRelayTest, TheSocialUsersOwnEntryRebuildsTheOwnRecord) {
  launchToLobby();
  plat::UserDefault::getInstance()->setStringForKey("FB_AccountUserIdIdKey", "1001");
  // The old record has no name and is offline, so the name checked below can come only from the
  // pushed entry.
  hub->signIn().m_mineInfo = std::make_unique<CFriend>("", "fb_1001", "fb_1001@tivoka.test", "offline");
  // A message has to be waiting first, or the check for an empty list below would prove nothing.
  auto unread = std::make_unique<GameMsgStruct>();
  unread->sender = "ann@guest.tivoka.test";
  hub->getChatSqliteHelper()->pushIncomingMessageInList(std::move(unread));

  update({entry("Me Myself", "fb_1001", "fb_1001@tivoka.test", "online")});
  ASSERT_NE(hub->getMineInfo(), nullptr);
  EXPECT_EQ(hub->getMineInfo()->GetFriendName(), "Me Myself");
  EXPECT_EQ(hub->getMineInfo()->GetJid().Str(), "fb_1001@tivoka.test");
  ASSERT_NE(store()->GetFriend("fb_1001"), nullptr);
  EXPECT_EQ(count(lobbyCalls(), "updateChips"), 1);
  EXPECT_EQ(count(lobbyCalls(), "refreshPlayerAvatar"), 1);
  EXPECT_EQ(count(lobbyCalls(), "updateIncomingMessageButton"), 1);
  EXPECT_TRUE(hub->getChatSqliteHelper()->getIncomingMessageList()->empty());
  // The user went from offline to online, a change that gives a notice for a stored friend but
  // none for himself.
  EXPECT_TRUE(banners().empty());
}

// A friend's presence changes give a notice when friend activity notices
// are on; an empty status or the same state gives none.
TEST_F(FriendsRelayTest, PresenceNotices) {
  struct Case {
    const char* name;
    const char* stored;
    const char* pushed;
    bool noticesOn;
    std::vector<std::string> expected;
  };
  // What counts is crossing between online and not online. From offline to away both sides are not
  // online, so no notice is due, while offline to online gives "Ann is online".
  const std::vector<Case> cases = {
      {"comes online", "offline", "online", true, {"Ann is online"}},
      {"goes offline", "online", "offline", true, {"Ann is offline"}},
      {"notices off", "offline", "online", false, {}},
      {"empty status", "online", "", true, {}},
      {"no change", "online", "online", true, {}},
      {"away is not online either", "offline", "away", true, {}},
  };
  launchToLobby();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ann must start each case with that case's stored status, and the banners must be those of
    // this case alone, so both the store and the recorded calls are emptied.
    store()->ClearStore();
    plat::jni::JavaRegistry::getInstance()->clearCalls();
    engine->advanceMs(4000);  // the banner of the case before has gone
    CFriend* ann = new CFriend("Ann", "ann", "ann@guest.tivoka.test", c.stored);
    store()->AddFriend(ann);
    hub->m_isActivityNotificationOn = c.noticesOn;
    update({entry("Ann", "ann", "ann@guest.tivoka.test", c.pushed)});
    EXPECT_EQ(banners(), c.expected);
    // The new status is stored even where no notice is given: "away" replaces "offline", and an
    // empty status replaces "online".
    EXPECT_EQ(store()->GetFriend("ann")->status(), std::string(c.pushed));
  }
}

TEST_F(FriendsRelayTest, ALocalFriendListedWithANameGetsIt) {
  launchToLobby();
  CFriend* local = new CFriend("", "fb_9", "", "");
  store()->AddFriend(local);
  CFriend* named = new CFriend("Known", "fb_8", "", "");
  store()->AddFriend(named);
  // All jids here are empty, so the id is what ties an entry to its stored friend. A name already
  // present is replaced too: "Known" becomes "Eight".
  update({entry("Nine", "fb_9", "", "online"), entry("Eight", "fb_8", "", "online"),
          entry("New", "fb_7", "", "offline")});
  EXPECT_EQ(store()->GetFriend("fb_9")->GetFriendName(), "Nine");
  EXPECT_EQ(store()->GetFriend("fb_8")->GetFriendName(), "Eight");
  ASSERT_NE(store()->GetFriend("fb_7"), nullptr);
  // Two of the three entries update stored friends and only fb_7 is added, so 2 + 1 = 3.
  EXPECT_EQ(store()->size(), 3u);
}

TEST_F(FriendsRelayTest, AnEmptyListOnlyRefreshesTheScreens) {
  launchToLobby();
  FriendListLayer* friends = FriendListLayer::create();
  engine->mainLayer()->addChild(friends, 0, AppController::kFriendListTag);
  // The list is drawn once while the store is still empty, so Ann can appear later only through a
  // refresh.
  engine->frame();
  EXPECT_EQ(hub->getFriendListLayer(), friends);
  EXPECT_TRUE(friends->shownFriends().empty());
  // Added behind the hub's back: only the refresh shows it.
  CFriend* ann = new CFriend("Ann", "ann", "ann@guest.tivoka.test", "online");
  store()->AddFriend(ann);
  update({});
  ASSERT_EQ(friends->shownFriends().size(), 1u);
  EXPECT_EQ(friends->shownFriends()[0].name, "Ann");
  EXPECT_EQ(store()->size(), 1u);
  EXPECT_EQ(count(lobbyCalls(), "refreshLeaderboard"), 1);
  // Chips are updated when the user's own entry arrives, and an empty list has none.
  EXPECT_EQ(count(lobbyCalls(), "updateChips"), 0);
  // Another child under the tag is no friends list.
  friends->removeFromParent();
  // The lookup has to check the type of the child as well as its tag.
  engine->mainLayer()->addChild(plat::Node::create(), 0, AppController::kFriendListTag);
  EXPECT_EQ(hub->getFriendListLayer(), nullptr);
}

// The guest's own entry: his record rebuilt and, with a stored nickname and
// picture, his card stored at the game service (seen in the stanza log).
TEST_F(FriendsRelayTest, TheGuestsOwnEntryPublishesHisCard) {
  startServer();
  launchToLobby();
  signInAsGuest();
  const std::string picture = apptest::pngBytes(3, 3, plat::Color4B(9, 8, 7, 255));
  testsupport::writeWholeFile(home->path() + "guest.png", picture);
  plat::UserDefault* settings = plat::UserDefault::getInstance();
  settings->setStringForKey("GuestNickNameKey", "Sammy");
  settings->setStringForKey("GuestAvatarImageKey", home->path() + "guest.png");

  // The id and the jid are built from the signed-in user name, which makes this entry the guest's
  // own.
  push("zorva:game:contacts", "<friend><name>Guest 1</name><fb_id>" + userName() + "</fb_id><jabber_id>" +
                                  userName() + "@guest.tivoka.test</jabber_id><status>online</status></friend><end/>");
  ASSERT_NE(hub->getMineInfo(), nullptr);
  EXPECT_EQ(hub->getMineInfo()->GetFriendId(), userName());
  EXPECT_NE(store()->GetFriend(userName()), nullptr);
  // The card travels over the connection, so the test waits until the server has logged it before
  // reading it.
  ASSERT_TRUE(waitForRequests("zorva:game:vcards", 1));
  const testsupport::ServerLogEvent card = requests("zorva:game:vcards")[0];
  EXPECT_EQ(card.str("type"), "set");
  std::string base64;
  talk_base::Base64::EncodeFromArray(picture.data(), picture.size(), &base64);
  const std::string xml = card.str("xml");
  // The picture file goes out byte for byte, as base64.
  EXPECT_NE(xml.find("<BINVAL>" + base64 + "</BINVAL>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<NICKNAME>Sammy</NICKNAME>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<fb_id>" + userName() + "</fb_id>"), std::string::npos) << xml;
  // Publishing the card takes the place of redrawing the avatar, so no redraw has been recorded
  // yet.
  EXPECT_EQ(count(lobbyCalls(), "refreshPlayerAvatar"), 0);

  // Without a nickname the own avatar is redrawn instead.
  settings->setStringForKey("GuestNickNameKey", "");
  update({entry("Guest 1", userName(), userName() + "@guest.tivoka.test", "online")});
  EXPECT_EQ(count(lobbyCalls(), "refreshPlayerAvatar"), 1);
  // A card published now would reach the server before a ping sent after it.
  auto pings = [&] {
    size_t n = 0;
    for (const testsupport::ServerLogEvent& e : stanzas()) n += e.str("id") == "pingx";
    return n;
  };
  // Earlier pings may already be in the log, so the wait below is for the count to grow past this
  // number.
  const size_t pinged = pings();
  CJabber::getInstance()->StartSinglePing();
  ASSERT_TRUE(pumpUntil([&] { return pings() > pinged; }));
  size_t published = 0;
  for (const testsupport::ServerLogEvent& e : requests("zorva:game:vcards")) published += e.str("type") == "set";
  // The one card is that of the first part. Only stanzas of type "set" are counted, since other
  // requests for cards do not publish one.
  EXPECT_EQ(published, 1u);
}

}  // namespace
