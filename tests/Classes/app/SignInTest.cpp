// Sign-in against the loopback game server: the guest sign-in that starts as
// the lobby enters, the requests that follow it, and the social sign-in's
// ends.
#include <gtest/gtest.h>

#include <memory>

#include "Classes/app/StartScreens.h"
#include "Classes/lobby/MainScene.h"
#include "GameLib/services/social/FacebookHandler.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/SessionSecrets.h"
#include "platform/UserDefault.h"
#include "platform/engine/Director.h"
#include "platform/plugin/FakeSocial.h"
#include "tests/Classes/app/AppTestSupport.h"

namespace {

const std::vector<std::string> kLoginRequests = {"game:iq:pdm", "game:iq:getgameconfig", "mcg:iq:leaderboard",
                                                 "mcg:iq:invitations", "game:iq:activetable"};

class SignInTest : public apptest::HubFixture {
 protected:
  // Launch and wait for the online/offline choice.
  void launchToChoice() {
    launch();
    engine->advanceMs(2100);
    ASSERT_NE(screen<ModeScene>(), nullptr);
  }
  bool signedIn() { return CJabber::getInstance()->IsLoggedIn() && hub->getMineInfo(); }
};

TEST_F(SignInTest, GuestSignInStartsWhenTheLobbyEntersAndAsksFiveThingsInOrder) {
  startServer("{}");
  launchToChoice();
  hub->doGuestLogin();
  EXPECT_EQ(connections(), 0);
  ASSERT_TRUE(framesUntil([&] { return signedIn(); }));
  ASSERT_NE(screen<MainScene>(), nullptr);
  EXPECT_EQ(plat::UserDefault::getInstance()->getStringForKey("LoginKey"), "GUEST");
  ASSERT_TRUE(framesUntil([&] { return requestsSent().size() >= kLoginRequests.size(); }));
  // The five in order (the purchases service asks for its catalogue too).
  const std::vector<std::string> sent = requestsSent();
  EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + static_cast<long>(kLoginRequests.size())),
            kLoginRequests);
  // The own record: the stored guest id, the bound address, offline.
  EXPECT_EQ(hub->getMineInfo()->GetJid().BareJid().Str(), CJabber::getInstance()->GetMyJid().BareJid().Str());
  EXPECT_EQ(connections(), 1);
}

TEST_F(SignInTest, ASecondGuestSignInWhileConnectingDoesNothing) {
  startServer("{\"login_delay_ms\": 300}");
  launchToChoice();
  hub->doGuestLogin();
  engine->frame();  // the lobby enters: the sign-in starts
  hub->doGuestLogin();
  EXPECT_EQ(plat::Director::getInstance()->getNextScene(), nullptr);
  ASSERT_TRUE(framesUntil([&] { return signedIn(); }));
  engine->advanceMs(500);
  ASSERT_TRUE(roundTrip(true));
  EXPECT_EQ(connections(), 1);
  EXPECT_EQ(logins(), 1);
}

TEST_F(SignInTest, SocialSignInEnds) {
  startServer("{}");
  launchToChoice();
  // Not signed in: a failed social sign-in goes back to the choice.
  hub->fbLoginDone(false);
  engine->frame();
  EXPECT_NE(screen<ModeScene>(), nullptr);
  EXPECT_EQ(plat::UserDefault::getInstance()->getStringForKey("LoginKey"), "Facebook");

  // Signed in (as a guest here): success only stores the keys.
  plat::UserDefault::getInstance()->setStringForKey("GuestLoginKey", "GUEST");
  hub->doGuestLogin();
  ASSERT_TRUE(framesUntil([&] { return signedIn(); }));
  hub->fbLoginDone(true);
  engine->frame();
  EXPECT_NE(screen<MainScene>(), nullptr);
  EXPECT_EQ(plat::UserDefault::getInstance()->getStringForKey("LoginKey"), "Facebook");
  EXPECT_EQ(plat::UserDefault::getInstance()->getStringForKey("GuestLoginKey"), "");
  EXPECT_EQ(logins(), 1);
}

TEST_F(SignInTest, MyNameByKindOfUser) {
  launch();
  plat::UserDefault* store = plat::UserDefault::getInstance();
  struct Case {
    const char* guestKey;
    const char* nickname;
    const char* recordName;  // null: no own record
    const char* socialName;
    const char* expected;
  };
  const Case cases[] = {
      {"GUEST", "Zed", nullptr, "", "Zed"},
      {"GUEST", "", "Social", "Social", "Guest"},
      {"", "", "Asha", "Stored", "Asha"},
      {"", "", "New User", "Stored", "Stored"},
      {"", "", "", "Stored", "Stored"},
      {"", "Nick", nullptr, "", "Nick"},
      {"", "", nullptr, "", "Guest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    store->setStringForKey("GuestLoginKey", c.guestKey);
    store->setStringForKey("GuestNickNameKey", c.nickname);
    store->setStringForKey("FB_AccountNameKey", c.socialName);
    hub->setMineInfo(c.recordName ? new CFriend(c.recordName, "id", "u@x.test", "offline") : nullptr);
    EXPECT_EQ(hub->getMyName(), c.expected);
  }
}

}  // namespace

namespace {

// The social network's fake: a sign-in that succeeds with the account, or
// one the user turns down.
std::unique_ptr<plat::plugin::FakeSocialNetwork> socialNetwork(bool succeeds) {
  auto network = std::make_unique<plat::plugin::FakeSocialNetwork>();
  plat::plugin::FakeSocialNetwork::Account account;
  account.userId = "1001";
  account.accessToken = "token-1001";
  network->setAccount(account);
  network->refuseLogin(!succeeds);
  return network;
}

TEST_F(SignInTest, SocialSignInKeepsTheTokenInTheProtectedStoreAndSignsIn) {
  startServer("{\"accounts\": {\"fb_1001\": \"token-1001\"}}");
  const auto network = socialNetwork(true);
  launchToChoice();
  hub->doFbLogin();
  ASSERT_TRUE(framesUntil([&] { return signedIn(); }));
  EXPECT_EQ(buzz::SessionSecrets::read(buzz::kSecretSocialTokenKey), "token-1001");
  plat::UserDefault* store = plat::UserDefault::getInstance();
  EXPECT_EQ(store->getStringForKey("FB_AccountUserIdIdKey"), "1001");
  EXPECT_EQ(network->logins(), std::vector<std::string>{"public_profile,email,user_friends"});
  EXPECT_EQ(store->getStringForKey("FB_AccountIdKey"), FacebookHandler::getInstance()->getThirdPartyId());
  EXPECT_EQ(store->getStringForKey("LoginKey"), "Facebook");
  EXPECT_EQ(hub->getMineInfo()->GetFriendId(), "1001");
  // Neither the settings store, the log files nor anything else in the
  // writable folder holds the token in the clear.
  store->flush();
  EXPECT_TRUE(testsupport::filesContaining(home->path(), "token-1001").empty());
}

TEST_F(SignInTest, AFailedSocialSignInGoesBackToTheChoice) {
  const auto network = socialNetwork(false);
  launchToChoice();
  hub->doFbLogin();
  engine->frame(2);
  EXPECT_NE(screen<ModeScene>(), nullptr);
  EXPECT_EQ(buzz::SessionSecrets::read(buzz::kSecretSocialTokenKey), "");
}

}  // namespace
