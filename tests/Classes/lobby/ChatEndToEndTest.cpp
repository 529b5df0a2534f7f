// A friend's message from the loopback game server while no popup is open:
// the lobby's badge counts it, the inbox lists it, Reply opens the chat with
// her, and what is typed there reaches the server as typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/lobby/ChatLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/lobby/MessagePopupLayer.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "tests/Classes/app/HubPeersTestSupport.h"

namespace {

using testsupport::EngineDriver;

const std::string kAnn = "ann@guest.tivoka.test";

// Runs the whole path against the loopback server, from an incoming stanza through store, badge,
// inbox and chat to an outgoing stanza.
class ChatEndToEndTest : public apptest::HubPeersFixture {
 protected:
  // The order matters: the server must run before the sign-in, and the own record needs the
  // address that the sign-in obtained.
  void SetUp() override {
    startServer();
    launchToLobby();
    signInAsGuest();
    // The own record as the sign-in makes it, with the address the server bound.
    if (!hub->getMineInfo()) hub->signIn().m_mineInfo = std::make_unique<CFriend>("Me", userName(), myJid(), "online");
    auto* ann = new CFriend("Ann", "ann", kAnn, "online");
    g_mainApp->GetFriendStore()->AddFriend(ann);
  }
  // An empty string stands for a missing badge, a missing label or a hidden badge, so tests can
  // compare one value for "nothing to read".
  std::string badge() {
    plat::Node* node = engine->findByTag(MainScene::kInboxBadgeTag);
    auto* label = node ? node->getChildByTag<plat::Label*>(MainScene::kCountLabelTag) : nullptr;
    return label && node->isVisible() ? label->getString() : "";
  }
};

TEST_F(ChatEndToEndTest, AFriendsMessageRaisesTheBadgeAndReplyOpensHerChat) {
  // The sender's address carries "/phone" while Ann is stored as a friend under the bare address;
  // the inbox must still name her.
  server->sendCommand("{\"cmd\":\"push\",\"raw\":\"<message from='" + kAnn +
                      "/phone' to='{jid}' type='chat'><body>are you there?</body></message>\"}");
  ChatSqliteHelper* store = hub->getChatSqliteHelper();
  // The message comes over a connection, so the test keeps pumping until the store has it instead
  // of expecting it at once.
  ASSERT_TRUE(pumpUntil([&] { return store->getIncomingMessageList()->size() == 1; }));
  engine->frame();
  EXPECT_EQ(badge(), "1");

  screen<MainScene>()->showMessageLayer();
  engine->frame();
  auto* inbox = dynamic_cast<MessagePopupLayer*>(engine->findByTag(MessagePopupLayer::kLobbyTag));
  ASSERT_NE(inbox, nullptr);
  plat::TableViewCell* row = inbox->getTable()->cellAtIndex(0);
  ASSERT_NE(row, nullptr);
  EXPECT_NE(EngineDriver::findLabel(row, "Ann says: are you there?"), nullptr);
  // Searches the whole row for menus; the first item of the first one is Reply, so the order of
  // the row's menus matters here.
  auto menus = EngineDriver::findAll(row, [](plat::Node* n) { return dynamic_cast<plat::Menu*>(n) != nullptr; });
  ASSERT_FALSE(menus.empty());
  engine->tapNode(menus[0]->getChildren().front());  // Reply
  engine->frame();
  EXPECT_EQ(engine->findByTag(MessagePopupLayer::kLobbyTag), nullptr);
  // Opening the chat through Reply also uses up the waiting message, which is why the badge goes
  // away with it.
  EXPECT_TRUE(store->getIncomingMessageList()->empty());
  EXPECT_EQ(badge(), "");

  ChatLayer* chat = hub->getChatLayer();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->getJId(), kAnn);
  auto* box = dynamic_cast<plat::EditBox*>(chat->getColourLayer()->getChildByTag(ChatLayer::kChatBoxTag));
  box->openKeyboard();
  box->typeText("  yes, coming  ");
  box->pressReturn();
  // The return key's send happens on the next frame, so one is run before looking for the stanza.
  engine->frame();
  std::vector<std::string> sent;
  ASSERT_TRUE(pumpUntil([&] {
    // The condition runs repeatedly over the full log, so the list is emptied each time to avoid
    // counting a message twice.
    sent.clear();
    for (const auto& e : stanzas())
      if (e.str("name") == "message") sent.push_back(e.str("xml"));
    return !sent.empty();
  }));
  EXPECT_NE(sent[0].find("to=\"" + kAnn + "\""), std::string::npos) << sent[0];
  EXPECT_NE(sent[0].find("<body>yes, coming</body>"), std::string::npos) << sent[0];
  // The stored conversation holds both directions: Ann's question and the reply.
  EXPECT_EQ(hub->getChatSqliteHelper()->GetChatMessageCountForPlayer(kAnn), 2);
}

}  // namespace
