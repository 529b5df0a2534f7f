// The social road through the screens: the hub's social sign-in through
// the fake social network, its login to the loopback game server as
// "fb_<id>", the invitable friends it fetches over loopback HTTPS into the
// friend store, the friends list opened by the hub, a social game request
// from its row, the report of it in the server's stanza log and the
// player's notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/lobby/FriendListLayer.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "platform/CurlSupport.h"
#include "platform/engine/TableView.h"
#include "platform/plugin/FakeSocial.h"
#include "tests/Classes/app/HubPeersTestSupport.h"

namespace {

using plat::plugin::FakeSocialNetwork;
using Strings = std::vector<std::string>;

class SocialScreensEndToEndTest : public apptest::HubPeersFixture {
 protected:
  ~SocialScreensEndToEndTest() override { plat::curl::setExtraTrustedCaFile(""); }
};

TEST_F(SocialScreensEndToEndTest, SignInFriendsListAndASocialInvitation) {
  startServer(R"({"answers": {"game:iq:facebook:invitation": {"result": ""}}})");
  startWeb();
  ASSERT_TRUE(plat::curl::setExtraTrustedCaFile(web->caFile()));
  served("me_invitable_friends",
         "{\"data\":[{\"id\":\"3001\",\"name\":\"Ann Ray\"}],"
         "\"paging\":{\"cursors\":{\"after\":\"p2\"},\"next\":\"n\"}}");
  served("me_invitable_friends@p2", "{\"data\":[{\"id\":\"3002\",\"name\":\"Bo Lee\"}]}");
  FakeSocialNetwork network(web->https(""));
  FakeSocialNetwork::Account account;
  account.userId = "1001";
  network.setAccount(account);
  launchToLobby();

  // The hub's social sign-in: the social network first, then the game
  // login it leads to, then the invitable friends into the friend store.
  hub->doFbLogin();
  ASSERT_TRUE(pumpUntil([] { return CJabber::isJabberInitialised() && CJabber::getInstance()->IsLoggedIn(); }))
      << "no session";
  EXPECT_EQ(network.logins(), (Strings{"public_profile,email,user_friends"}));
  const auto auth = server->events("auth");
  ASSERT_FALSE(auth.empty());
  EXPECT_EQ(auth.back().str("kind"), "social");
  EXPECT_EQ(auth.back().str("user"), "fb_1001");
  CFriendStore* store = g_mainApp->GetFriendStore();
  ASSERT_TRUE(pumpUntil([&] { return store->GetFriend("3002") != nullptr; })) << "no invitable friends";
  EXPECT_EQ(network.graphRequests().size(), 2u);
  pumpUntil([] { return ScreenHelpers::getMessageDialog() == nullptr; });

  // The hub's friends list, without a table: social requests only.
  hub->inviteFriend();
  engine->frame();
  auto* popup = dynamic_cast<FriendListLayer*>(engine->mainLayer()->getChildByTag(AppController::kFriendListTag));
  ASSERT_NE(popup, nullptr);
  Strings names;
  for (const auto& pal : popup->shownFriends()) names.push_back(pal.name);
  EXPECT_EQ(names, (Strings{"Ann Ray", "Bo Lee"}));

  engine->tapNode(popup->getTableView()->cellAtIndex(1)->getChildByTag(FriendListLayer::kRowBackgroundTag));
  ASSERT_TRUE(waitForRequests("game:iq:facebook:invitation", 1));
  const std::string report = requests("game:iq:facebook:invitation")[0].str("xml");
  EXPECT_NE(report.find("type=\"get\""), std::string::npos) << report;
  EXPECT_NE(report.find("<query xmlns=\"game:iq:facebook:invitation\"><player>3002</player>"
                        "<requestid>req-1</requestid></query>"),
            std::string::npos)
      << report;
  ASSERT_EQ(network.calls("gameRequest").size(), 1u);
  EXPECT_EQ(network.calls("gameRequest")[0].texts(), (Strings{FriendListLayer::kSocialInviteMessage, "3002"}));
  Strings banners;
  for (const auto& call : apptest::javaCalls("showTopAnimatedNotificationWithMessage")) banners.push_back(call.at(0));
  EXPECT_EQ(banners, (Strings{"Request sent successfully."}));
}

}  // namespace
