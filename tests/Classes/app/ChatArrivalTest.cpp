// Where a private message goes: the open table, the open chat popup, the
// unread list and the message buttons, the chat store, or a notice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/ChatLayer.h"
#include "Classes/lobby/ChatSqliteHelper.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/lobby/MessagePopupLayer.h"
#include "platform/engine/TableView.h"
#include "tests/support/EngineDriver.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "platform/UserDefault.h"
#include "platform/jni/Java.h"
#include "platform/engine/Label.h"
#include "tests/Classes/app/HubPeersTestSupport.h"

namespace {

// A bare address with no resource. Messages are sent from this plus "/phone", yet the stored rows,
// the open chat and the seat are all looked up by the bare form.
constexpr const char* kAnn = "ann@guest.tivoka.test";
constexpr const char* kStranger = "who@guest.tivoka.test";
constexpr const char* kTable = "private1@game.tivoka.test";
constexpr const char* kMe = "me@guest.tivoka.test/Tivoka";

// The tests hand messages straight to the hub, with no server running, and then read back each
// place one can land: the unread list, the stored conversation, the Java notice calls, the lobby
// badge and the seat bubbles. Checking the places that must stay empty matters as much as checking
// the one that is filled.
class ChatArrivalTest : public apptest::HubPeersFixture {
 protected:
  void SetUp() override {
    launchToLobby();
    hub->signIn().m_mineInfo = std::make_unique<CFriend>("Me", "me", kMe, "online");
    // Being in the friend store is what sets Ann apart from kStranger, who is never added. The
    // display name given here is the one expected in the "Ann says: " prefix.
    CFriend* ann = new CFriend("Ann", "ann", kAnn, "online");
    g_mainApp->GetFriendStore()->AddFriend(ann);
  }
  // Calls the hub's receive handler directly as an ordinary chat message, so the result can be
  // checked right after the call without pumping the network.
  void receive(const std::string& from, const std::string& text) {
    hub->OnMessageReceived(buzz::Jid(from), text, MESSAGE_CHAT, false);
  }
  ChatSqliteHelper* chats() const { return hub->getChatSqliteHelper(); }
  // Keeps the order of the list, so a test can check that the newest message is at the front.
  std::vector<std::string> unread() const {
    std::vector<std::string> texts;
    for (const auto& entry : *chats()->getIncomingMessageList()) texts.push_back(entry->content);
    return texts;
  }
  // The stored conversation with the sender: text and read state.
  std::vector<std::string> stored(const std::string& sender) const {
    ChatSqliteHelper::MessageList rows;
    chats()->GetMessageFromDataBaseForSender(&rows, sender);
    // The number after " #" is the row's read state: "Ann says: first #1" is an unread row, "#2" a
    // read one.
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row->content + " #" + std::to_string(row->msgType));
    return out;
  }
  static std::vector<std::string> banners() {
    std::vector<std::string> texts;
    // The first argument of each recorded call is the notice text. Calls pile up over a whole test
    // unless the registry is cleared.
    for (const auto& call : apptest::javaCalls("showTopAnimatedNotificationWithMessage")) texts.push_back(call[0]);
    return texts;
  }
  // Gives an empty string when there is no lobby, badge or label, and also when the badge is
  // hidden, so a leftover number on a hidden badge does not count.
  std::string inboxCount() const {
    MainScene* lobby = screen<MainScene>();
    plat::Node* badge = lobby ? engine->findByTag(MainScene::kInboxBadgeTag) : nullptr;
    auto* label = badge ? badge->getChildByTag<plat::Label*>(MainScene::kCountLabelTag) : nullptr;
    return label && badge->isVisible() ? label->getString() : "";
  }
  // The table scene with a table model whose seats hold the given players.
  GamePlayLayer* showTable(const std::vector<std::string>& seated) { return showTableSeating(kTable, seated); }
  // The text of the chat bubble at the seat of `playerId`; empty without one.
  static std::string bubbleAt(GamePlayLayer* layer, const std::string& playerId) {
    SpriteProperty* seat = layer->getSpriteInfoOfPlayer(playerId);
    plat::Node* bubble = seat ? seat->getChildByTag(GamePlayLayer::kChatBubbleTag) : nullptr;
    // The label may sit at any depth inside the bubble, so the subtree is searched and the first
    // label wins. The filter lets only labels through, which is what makes the static_cast below
    // valid.
    std::vector<plat::Node*> labels = bubble ? testsupport::EngineDriver::findAll(bubble, [](plat::Node* n) {
      return dynamic_cast<plat::Label*>(n) != nullptr;
    }) : std::vector<plat::Node*>();
    return labels.empty() ? std::string() : static_cast<plat::Label*>(labels.front())->getString();
  }
};

TEST_F(ChatArrivalTest, WithChatSwitchedOffNothingHappens) {
  plat::UserDefault::getInstance()->setBoolForKey("player_chat_activity", false);
  // Both a friend and a stranger write, because their messages take different routes and the
  // switch has to stop both.
  receive(std::string(kAnn) + "/phone", "hello");
  receive(kStranger, "hello");
  EXPECT_TRUE(unread().empty());
  EXPECT_TRUE(stored(kAnn).empty());
  EXPECT_TRUE(banners().empty());
  EXPECT_EQ(inboxCount(), "");
}

TEST_F(ChatArrivalTest, AFriendsMessageWithoutTheChatOpenIsUnreadAndCounted) {
  receive(std::string(kAnn) + "/phone", "first");
  receive(std::string(kAnn) + "/phone", "second");
  EXPECT_EQ(unread(), (std::vector<std::string>{"Ann says: second", "Ann says: first"})) << "newest at the front";
  // The conversation is stored oldest first, the reverse of the unread list above.
  EXPECT_EQ(stored(kAnn), (std::vector<std::string>{"Ann says: first #1", "Ann says: second #1"}));
  EXPECT_EQ(inboxCount(), "2");
  EXPECT_TRUE(banners().empty());
}

TEST_F(ChatArrivalTest, AFriendsMessageShownInHerOpenChatIsReadAndNotCounted) {
  hub->showChatLayerFor(kAnn, false);
  ASSERT_NE(hub->getChatLayer(), nullptr);
  receive(std::string(kAnn) + "/phone", "hello");
  EXPECT_TRUE(unread().empty());
  EXPECT_EQ(stored(kAnn), (std::vector<std::string>{"Ann says: hello #2"}));
  EXPECT_EQ(inboxCount(), "");
  // Another friend's chat being open counts hers as unread.
  hub->removeChatLayer();
  engine->frame();
  // What counts is whose chat is open, not that one is: the popup now belongs to another address,
  // so Ann's message goes to the unread list.
  hub->showChatLayerFor("bob@guest.tivoka.test", false);
  receive(std::string(kAnn) + "/phone", "again");
  EXPECT_EQ(unread(), (std::vector<std::string>{"Ann says: again"}));
}

TEST_F(ChatArrivalTest, AHugeMessageIsStoredAndShownCutBetweenCharacters) {
  // 1 MiB of four-byte characters after "Ann says: " (ten bytes): the store's
  // cap falls inside a character, which goes whole.
  const std::string face = "\xF0\x9F\x98\x80";
  std::string text;
  while (text.size() < (1u << 20)) text += face;
  // Builds the longest text of whole characters that fits under the cap. With a cap of 100, for
  // example, 22 characters give 10 + 88 = 98 bytes, and one more would make 102.
  std::string kept = "Ann says: ";
  while (kept.size() + face.size() <= ChatSqliteHelper::kMaxContentBytes) kept += face;
  // Strictly less, because equality would mean the cap falls on a character boundary and the test
  // would no longer exercise a cut inside one.
  ASSERT_LT(kept.size(), ChatSqliteHelper::kMaxContentBytes);
  // A successful conversion shows that the expected text is itself valid UTF-8.
  ASSERT_TRUE(utf8_to_wstring(kept).has_value());

  struct Case {
    const char* name;
    bool chatOpen;
    int stateStored;
  } cases[] = {{"her chat closed: unread", false, ChatSqliteHelper::kUnread},
               {"her chat open: shown there", true, ChatSqliteHelper::kRead}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the stored rows and the unread list are emptied, since the exact comparisons below
    // would otherwise also see the previous case's message.
    chats()->DeleteAllMessageFromDatabaseForSender(kAnn);
    chats()->deleteAllIncomingMessages(false);
    // The popup has to be open before the message arrives, because the read state is decided on
    // arrival.
    if (c.chatOpen) hub->showChatLayerFor(kAnn, false);
    receive(std::string(kAnn) + "/phone", text);
    EXPECT_EQ(stored(kAnn), (std::vector<std::string>{kept + " #" + std::to_string(c.stateStored)}));
    if (c.chatOpen) {
      ASSERT_NE(hub->getChatLayer(), nullptr);
      ASSERT_FALSE(hub->getChatLayer()->messages().empty());
      // The popup holds the cut text too, not the full 1 MiB that was sent.
      EXPECT_EQ(hub->getChatLayer()->messages().back().content, kept);
      EXPECT_TRUE(unread().empty());
      hub->removeChatLayer();
      engine->frame();
    } else {
      EXPECT_EQ(unread(), (std::vector<std::string>{kept}));
    }
  }
}

TEST_F(ChatArrivalTest, AStrangersMessageIsANoticeOnlyWhenNoticesAreOn) {
  struct Case {
    const char* name;
    bool noticesOn;
    std::vector<std::string> banners;
  };
  const Case cases[] = {
      {"notices on", true, {"Someone says: hi there"}},
      {"notices off", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the notice recorded in the first case would still be there in the second, which
    // expects none.
    plat::jni::JavaRegistry::getInstance()->clearCalls();
    hub->m_isActivityNotificationOn = c.noticesOn;
    receive(std::string(kStranger) + "/phone", "hi there");
    EXPECT_EQ(banners(), c.banners);
    // A stranger's message is neither listed nor stored in either case, so with notices off it
    // leaves no trace.
    EXPECT_TRUE(unread().empty());
    EXPECT_TRUE(stored(kStranger).empty());
  }
}

TEST_F(ChatArrivalTest, AMessageTheTableTakesIsABubbleAndNoNotice) {
  GamePlayLayer* layer = showTable({"bob@guest.tivoka.test", "carl"});
  ASSERT_NE(layer, nullptr);
  // The sender is the table's own address with the player id as resource: "/carl" leads to the
  // seat held by "carl".
  receive(std::string(kTable) + "/carl", "good game");
  EXPECT_EQ(bubbleAt(layer, "carl"), "good game");
  EXPECT_TRUE(banners().empty());
  EXPECT_EQ(hub->getGame()->getTableChatVector().size(), 1u);
}

TEST_F(ChatArrivalTest, ASeatedFriendsMessageIsShownAtTheTableAndStoredToo) {
  // The seat holds Ann's bare address, so the bubble appears only if the "/phone" resource is left
  // out when her seat is looked up.
  GamePlayLayer* layer = showTable({kAnn});
  ASSERT_NE(layer, nullptr);
  layer->showMessageButton(true);
  // The inbox is opened while still empty, so a row found in it later can only come from a refresh
  // on arrival.
  layer->openMessageLayer(nullptr);
  auto* inbox = dynamic_cast<MessagePopupLayer*>(layer->getChildByTag(MessagePopupLayer::kTableTag));
  ASSERT_NE(inbox, nullptr);
  receive(std::string(kAnn) + "/phone", "nice hand");
  EXPECT_EQ(bubbleAt(layer, kAnn), "nice hand");
  // The bubble at the table does not count as reading: the row is stored as unread (#1) and is
  // also listed as unread.
  EXPECT_EQ(stored(kAnn), (std::vector<std::string>{"Ann says: nice hand #1"}));
  EXPECT_EQ(unread(), (std::vector<std::string>{"Ann says: nice hand"}));
  // The open inbox was refreshed: its row is there.
  ASSERT_NE(inbox->getTable(), nullptr);
  EXPECT_NE(inbox->getTable()->cellAtIndex(0), nullptr);
}

TEST_F(ChatArrivalTest, TheInboxListIsTheUnreadList) {
  receive(std::string(kAnn) + "/phone", "one");
  // Compares the pointers, not the contents: the hub hands out the store's own list rather than a
  // copy.
  EXPECT_EQ(hub->getIncomingMessageList(), chats()->getIncomingMessageList());
  EXPECT_EQ(hub->getIncomingMessageList()->size(), 1u);
}

TEST_F(ChatArrivalTest, FriendNamesByNode) {
  EXPECT_EQ(hub->getFriendNameByNode("ann"), std::optional<std::string>("Ann"));
  // An unknown node gives nullopt, which callers can tell from a friend with an empty name.
  EXPECT_EQ(hub->getFriendNameByNode("nobody"), std::nullopt);
}

}  // namespace
