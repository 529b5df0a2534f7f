// The social road from sign-in to invitation, as the hub takes it: a social
// sign-in through the fake social network, the stored sign-in logging in to
// the loopback game server as "fb_<id>", the invitable friends fetched over
// loopback HTTPS into the session's friend store, and a social game request
// reported to the game server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/social/FacebookHandler.h"
#include "GameLib/tasks/ServerSettings.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/lobby/SessionTaskSet.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/SessionSecrets.h"
#include "GameLib/xmpp/session/SessionServices.h"
#include "platform/CurlSupport.h"
#include "platform/UserDefault.h"
#include "platform/plugin/FakeSocial.h"
#include "tests/GameLib/services/WebTestSupport.h"
#include "tests/GameLib/services/social/SocialTestSupport.h"
#include "tests/GameLib/tasks/TaskManagerTestSupport.h"
#include "tests/support/GameServerHarness.h"

namespace {

using plat::plugin::FakeSocialNetwork;
using Strings = std::vector<std::string>;

const char kToken[] = "e2e-social-token-5150";
const char kInviteMessage[] =
    "Hi friend, I am playing Zorva Tivoka. Come and play this awesome game with me.";

// The hub's part of a stored social sign-in: the session goes back to the
// social front before the game login.
class Hub : public taskstest::RecordingHub {
 public:
  void restoreSocialSession(const std::string& account, const std::string& token) override {
    RecordingHub::restoreSocialSession(account, token);
    FacebookHandler::getInstance()->restoreSession(account, token);
  }
};

class SocialEndToEndTest : public socialtest::SocialTest {
 protected:
  SocialEndToEndTest() : peer(home.path()) {
    buzz::SessionServices::installTasks(&tasks);
    taskstest::installDeviceJava();
  }
  ~SocialEndToEndTest() override {
    taskstest::endSession();
    buzz::SessionServices::installTasks(nullptr);
    plat::curl::setExtraTrustedCaFile("");
  }

  webtest::WebPeer peer;
  protocol::SessionTaskSet tasks;
};

TEST_F(SocialEndToEndTest, SignInLoginFriendsAndAnInvitationReport) {
  ASSERT_TRUE(plat::curl::setExtraTrustedCaFile(peer.caFile()));
  ::mkdir(peer.servedFolder().c_str(), 0700);
  testsupport::writeWholeFile(
      peer.servedFolder() + "me_invitable_friends",
      "{\"data\":[{\"id\":\"3001\",\"name\":\"Ann Ray\",\"picture\":{\"data\":{\"url\":"
      "\"https://pics.example/ann.jpg\"}}}],\"paging\":{\"cursors\":{\"after\":\"p2\"},\"next\":\"n\"}}");
  testsupport::writeWholeFile(peer.servedFolder() + "me_invitable_friends@p2",
                              "{\"data\":[{\"id\":\"3002\",\"name\":\"Bo Lee\"}]}");

  testsupport::GameServerOptions options;
  options.scenarioJson = R"({"login": "check", "answers": {"game:iq:facebook:invitation": {"result": ""}}})";
  testsupport::GameServerHarness server(options);
  ASSERT_TRUE(server.started()) << server.error();
  taskstest::pointSettingsAt(server);

  FakeSocialNetwork network(peer.https(""));
  FakeSocialNetwork::Account account;
  account.userId = "1001";
  account.accessToken = kToken;
  network.setAccount(account);
  FacebookHandler* front = FacebookHandler::getInstance();

  // The social sign-in, and what the hub keeps of it.
  std::vector<bool> signedIn;
  front->login("public_profile,email,user_friends", [&](bool ok) { signedIn.push_back(ok); });
  ASSERT_TRUE(pumpUntil([&] { return !signedIn.empty(); }));
  ASSERT_EQ(signedIn, std::vector<bool>{true});
  ASSERT_TRUE(buzz::SessionSecrets::store(buzz::kSecretSocialTokenKey, front->getAccessToken()));
  plat::UserDefault* store = plat::UserDefault::getInstance();
  store->setStringForKey("FB_AccountIdKey", front->getThirdPartyId());
  store->setStringForKey(TaskManager::kSocialUserIdKey, front->getUserId());
  store->setStringForKey(TaskManager::kLoginKey, "Facebook");
  store->flush();

  // The stored sign-in logs in to the game server.
  Hub hub;
  TaskManager* manager = TaskManager::getInstance();
  manager->InitializeJabber();
  manager->DoLoginMainApp();
  ASSERT_TRUE(pumpUntil([&] { return hub.loggedIn == 1; })) << "the login did not open";
  EXPECT_TRUE(hub.has("restore fb_1001"));
  ASSERT_EQ(network.calls("restoreSession").size(), 1u);
  EXPECT_EQ(network.calls("restoreSession")[0].texts(), (Strings{"fb_1001", kToken}));
  const auto auth = server.events("auth");
  ASSERT_EQ(auth.size(), 1u);
  EXPECT_EQ(auth[0].str("kind"), "social");
  EXPECT_EQ(auth[0].str("user"), "fb_1001");
  EXPECT_EQ(auth[0].str("outcome"), "success");

  // The invitable friends join the session's friend store while logged in.
  bool fetched = false;
  front->getInvitableFriends([&](FacebookHandler::FriendList friends) {
    fetched = true;
    CFriendStore* friendStore = manager->GetFriendStore();
    if (!friendStore || !CJabber::getInstance()->IsLoggedIn()) return;
    for (auto& pal : friends) {
      CFriend* raw = pal.release();
      friendStore->AddFriend(raw);
    }
  });
  ASSERT_TRUE(pumpUntil([&] { return fetched; }));
  Strings names;
  for (CFriend* pal : manager->GetFriendStore()->GetFriendListContainingString(""))
    if (pal->isLocalFriend()) names.push_back(pal->GetFriendName() + " " + pal->GetFriendId());
  EXPECT_EQ(names, (Strings{"Ann Ray 3001", "Bo Lee 3002"}));
  EXPECT_EQ(peer.countLines("GRAPHAUTH bearer"), 2u);

  // A social game request to one of them, reported to the game server.
  std::vector<Invite> invites;
  front->inviteFriend(kInviteMessage, std::string("3002"), [&](Invite invite) {
    if (!invite.isFailed)
      CJabber::getInstance()->SendFacebookInvitation(invite.recipientIds, invite.requestId);
    invites.push_back(invite);
  }, true);
  ASSERT_TRUE(pumpUntil([&] { return !invites.empty(); }));
  EXPECT_FALSE(invites[0].isFailed);
  EXPECT_EQ(network.calls("gameRequest").at(0).texts(), (Strings{kInviteMessage, "3002"}));
  std::string report;
  ASSERT_TRUE(pumpUntil([&] {
    for (const auto& e : server.events("stanza"))
      if (e.str("query_ns") == "game:iq:facebook:invitation") report = e.str("xml");
    return !report.empty();
  }));
  EXPECT_NE(report.find("type=\"get\""), std::string::npos) << report;
  EXPECT_NE(report.find("to=\"" + server.serviceHost() + "\""), std::string::npos) << report;
  EXPECT_NE(report.find("<query xmlns=\"game:iq:facebook:invitation\"><player>3002</player>"
                        "<requestid>req-1</requestid></query>"),
            std::string::npos)
      << report;

  // The token is in the sealed store only: no log line, no plain file.
  for (const plat::SystemLogLine& line : log.lines())
    EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.tag << ": " << line.text;
  EXPECT_TRUE(testsupport::filesContaining(home.path(), kToken).empty());
  for (const std::string& line : peer.lines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
  EXPECT_EQ(buzz::SessionSecrets::read(buzz::kSecretSocialTokenKey), kToken);
}

}  // namespace
