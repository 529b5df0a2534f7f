// The inbox over the lobby: names cut by bytes on a character, the bubble's
// height for few and many rows, Reply, Delete and Clear All against the
// chat store, closing, the sender's picture from the loopback web peer; a
// picture with three rows.
#include "Classes/lobby/MessagePopupLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/ChatLayer.h"
#include "Classes/lobby/MainScene.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "tests/Classes/app/HubPeersTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using Texts = std::vector<std::string>;
using testsupport::EngineDriver;

// Plays the inbox popup against a launched lobby and its chat store. Messages are put in the store
// first, then the popup is opened and refreshed, its buttons or the screen around it are tapped,
// and the outcome is read back from the store and the node tree. The store keeps two records that
// are looked at separately: the list of incoming entries, and the database rows with their read
// marks. Ann and Bob are made friends during set-up, while the stranger is not, which decides
// whether a reply opens a chat.
const std::string kMe = "me@guest.tivoka.test/phone";
const std::string kAnn = "ann@guest.tivoka.test";
const std::string kBob = "bob@guest.tivoka.test";
const std::string kStranger = "zed@guest.tivoka.test";
const plat::Color4B kGreen(0, 200, 0, 255);

class InboxTest : public apptest::HubPeersFixture {
 protected:
  // The launch comes first, because the lines after it write to the hub's sign-in and to the
  // friend store.
  void SetUp() override {
    launchToLobby();
    hub->signIn().m_mineInfo = std::make_unique<CFriend>("Me", "me", kMe, "online");
    for (auto [name, jid] : {std::pair{"Ann", kAnn}, std::pair{"Bob", kBob}}) {
      auto* f = new CFriend(name, name, jid, "online");
      g_mainApp->GetFriendStore()->AddFriend(f);
    }
  }
  ChatSqliteHelper* store() { return hub->getChatSqliteHelper(); }
  // A received message, stored unread and at the front of the list.
  void arrive(const std::string& sender, const std::string& name, const std::string& text) {
    // Time is the same 1000 for each message, so the order of rows comes from the order of arrival
    // and not from the clock.
    GameMsgStruct msg;
    msg.sender = sender;
    msg.senderName = name;
    msg.content = name + " says: " + text;
    msg.time = 1000;
    msg.msgReceivedType = GameMsgStruct::RECEIVED;
    msg.msgType = ChatSqliteHelper::kUnread;
    // Both stores are filled: allRead() looks at the database rows, senders() at the list. With
    // only one of them filled, half of the checks would have nothing to look at.
    store()->AddMessageLogToDataBase(msg);
    store()->pushIncomingMessageInList(std::make_unique<GameMsgStruct>(msg));
  }
  // The returned pointer is not retained, so a test uses it only while isOpen() still holds. The
  // refresh sizes and places the bubble from the stored list, and the frame after it lets the
  // table settle before rows are looked up.
  MessagePopupLayer* open(bool refresh = true) {
    MessagePopupLayer* inbox = MessagePopupLayer::create();
    inbox->setTag(MessagePopupLayer::kLobbyTag);
    engine->mainLayer()->addChild(inbox, MessagePopupLayer::kLobbyTag);
    engine->frame();
    if (refresh) {
      inbox->refreshMessageLayer();
      engine->frame();
    }
    return inbox;
  }
  // Open means present in the node tree under the tag that open() sets, so a popup that has
  // removed itself counts as closed.
  bool isOpen() { return engine->findByTag(MessagePopupLayer::kLobbyTag) != nullptr; }
  // One sender per entry, in list order and with repeats: after Ann, Bob, Ann it gives Ann, Bob,
  // Ann.
  Texts senders() {
    Texts texts;
    for (const auto& m : *store()->getIncomingMessageList()) texts.push_back(m->sender);
    return texts;
  }
  // The menu item of a row's button: 0 reply, 1 delete.
  plat::Node* button(MessagePopupLayer* inbox, int row, int which) {
    plat::TableViewCell* cell = inbox->getTable()->cellAtIndex(row);
    if (!cell) return nullptr;
    auto menus = EngineDriver::findAll(cell, [](plat::Node* n) { return dynamic_cast<plat::Menu*>(n) != nullptr; });
    if (menus.empty() || menus[0]->getChildrenCount() < 2) return nullptr;
    return menus[0]->getChildren()[which];
  }
  // Every stored row of the sender is read.
  bool allRead(const std::string& sender) {
    ChatSqliteHelper::MessageList rows;
    store()->GetMessageFromDataBaseForSender(&rows, sender);
    for (const auto& row : rows)
      if (row->msgType != ChatSqliteHelper::kRead) return false;
    // A sender with no stored rows is not taken as read, so a conversation missing from the
    // database fails the check instead of passing it.
    return !rows.empty();
  }
  // The avatar is the first sprite directly inside the row's first clipping node. The row must
  // have a cell here.
  plat::Sprite* avatarOfRow(MessagePopupLayer* inbox, int row) {
    plat::TableViewCell* cell = inbox->getTable()->cellAtIndex(row);
    auto masks = EngineDriver::findAll(cell, [](plat::Node* n) { return dynamic_cast<plat::ClippingNode*>(n) != nullptr; });
    if (masks.empty()) return nullptr;
    for (plat::Node* child : masks[0]->getChildren())
      if (auto* sprite = dynamic_cast<plat::Sprite*>(child)) return sprite;
    return nullptr;
  }
};

// Length is counted in bytes, not characters: ten "é" are 10 characters but 20 bytes, so they are
// cut to 16 bytes, which is eight of them. Eighteen bytes stay whole.
TEST(InboxNameTest, NamesOf19BytesOrMoreShowTheirFirst16AndDots) {
  const std::string e = "\xC3\xA9";  // two bytes
  struct Case {
    std::string name, shown;
  } cases[] = {
      {std::string(18, 'a'), std::string(18, 'a')},
      {std::string(19, 'a'), std::string(16, 'a') + "..."},
      {"", ""},
      // 15 ASCII then "é": byte 16 would split it, so 15 bytes stay.
      {std::string(15, 'a') + e + "bc", std::string(15, 'a') + "..."},
      {std::string(16, 'a') + e, std::string(16, 'a') + e},  // 18 bytes
      {e + e + e + e + e + e + e + e + e + e, e + e + e + e + e + e + e + e + "..."},  // 20 bytes
  };
  for (const Case& c : cases) EXPECT_EQ(MessagePopupLayer::shownName(c.name), c.shown) << c.name;
}

TEST_F(InboxTest, FewRowsGiveABubbleJustTallEnoughAndManyAreCappedAndScroll) {
  arrive(kAnn, "Ann", "hi");
  arrive(kBob, "Bob", "hello");
  MessagePopupLayer* inbox = open();
  // The bubble is the header, the rows and 10 more. The same sum is used backwards below, where
  // the capped bubble leaves the table its height less header and 10.
  const float header = inbox->getBubble()->getChildByTag(MessagePopupLayer::kClearAllTag)->getContentSize().height + 20;
  const float rows = inbox->getRowHeightForMessageAtIndex(0) + inbox->getRowHeightForMessageAtIndex(1);
  EXPECT_FLOAT_EQ(inbox->getBubble()->getContentSize().height, header + rows + 10);
  EXPECT_FLOAT_EQ(inbox->getTable()->getViewSize().height, rows);
  // The move of the refresh: the top right corner 35 below the maximum height.
  EXPECT_FLOAT_EQ(inbox->getBubble()->getPositionY(), 0.625f * 640 - 35);
  EXPECT_FLOAT_EQ(inbox->getBubble()->getPositionX(), 480);
  // With two rows, index 2 is just past the end and has no height, and a negative index gives no
  // message.
  EXPECT_EQ(inbox->getRowHeightForMessageAtIndex(2), 0);
  EXPECT_EQ(inbox->getMessageAtIndex(-1), nullptr);

  // Twelve rows in all now, more than fit, so the bubble stops at the cap and the table gets a
  // view shorter than its rows.
  for (int i = 0; i < 10; ++i) arrive(kAnn, "Ann", "message " + std::to_string(i));
  inbox->refreshMessageLayer();
  EXPECT_FLOAT_EQ(inbox->getBubble()->getContentSize().height, inbox->getMaximumHeight());
  EXPECT_FLOAT_EQ(inbox->getTable()->getViewSize().height, inbox->getMaximumHeight() - header - 10);
  // Arrows at the side lower the cap.
  inbox->setArrowDirection(POPUP_ARROW_LEFT);
  EXPECT_FLOAT_EQ(inbox->getMaximumHeight(), 0.55f * 640);
}

TEST_F(InboxTest, ReplyTakesEverythingOfTheSenderAndOpensTheChat) {
  arrive(kAnn, "Ann", "one");
  arrive(kBob, "Bob", "hey");
  arrive(kAnn, "Ann", "two");
  MessagePopupLayer* inbox = open();
  // Row 0 is Ann's "two", the newest. Her older "one" sits in row 2 and must go as well, leaving
  // only Bob.
  engine->tapNode(button(inbox, 0, 0));
  EXPECT_EQ(senders(), Texts{kBob});
  EXPECT_TRUE(allRead(kAnn));
  EXPECT_FALSE(isOpen());
  ASSERT_NE(hub->getChatLayer(), nullptr);
  EXPECT_EQ(hub->getChatLayer()->getJId(), kAnn);
}

TEST_F(InboxTest, AReplyToAStrangerClearsTheirMessagesButOpensNoChat) {
  arrive(kStranger, "Zed", "who am I");
  MessagePopupLayer* inbox = open();
  // Zed was never added to the friend store, so the messages are cleared just as for a friend but
  // there is nobody to open a chat with.
  engine->tapNode(button(inbox, 0, 0));
  EXPECT_TRUE(senders().empty());
  EXPECT_TRUE(allRead(kStranger));
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(hub->getChatLayer(), nullptr);
}

TEST_F(InboxTest, DeleteTakesOneEntryButMarksTheWholeConversationRead) {
  arrive(kAnn, "Ann", "one");
  arrive(kBob, "Bob", "hey");
  arrive(kAnn, "Ann", "two");
  MessagePopupLayer* inbox = open();
  engine->tapNode(button(inbox, 0, 1));
  // The list was Ann, Bob, Ann; deleting row 0 leaves Bob and Ann's older entry, which stays
  // listed although all her database rows are now read.
  EXPECT_EQ(senders(), (Texts{kBob, kAnn}));
  EXPECT_TRUE(allRead(kAnn));
  EXPECT_FALSE(allRead(kBob));
  ASSERT_TRUE(isOpen());
  // The table is given a frame after the deletion before its cells are looked up; with two entries
  // left, index 2 has none.
  engine->frame();
  EXPECT_EQ(inbox->getTable()->cellAtIndex(2), nullptr);
  // The last two go; the inbox closes with the last.
  engine->tapNode(button(inbox, 1, 1));
  EXPECT_TRUE(isOpen());
  EXPECT_EQ(senders(), Texts{kBob});
  engine->frame();
  engine->tapNode(button(inbox, 0, 1));
  EXPECT_FALSE(isOpen());
  EXPECT_TRUE(senders().empty());
}

TEST_F(InboxTest, ClearAllEmptiesTheListMarksEverythingReadAndCloses) {
  arrive(kAnn, "Ann", "one");
  arrive(kBob, "Bob", "hey");
  MessagePopupLayer* inbox = open();
  plat::Node* clear = inbox->getBubble()->getChildByTag(MessagePopupLayer::kClearAllTag);
  // The tag names the node around the button, whose first child is the item that takes the tap.
  engine->tapNode(clear->getChildren().front());
  EXPECT_FALSE(isOpen());
  EXPECT_TRUE(senders().empty());
  EXPECT_TRUE(allRead(kAnn));
  EXPECT_TRUE(allRead(kBob));
}

TEST_F(InboxTest, ATouchOutsideOrTheBackKeyCloses) {
  arrive(kAnn, "Ann", "one");
  MessagePopupLayer* inbox = open();
  const plat::Rect bubble = EngineDriver::boxOnScreen(inbox->getBubble());
  // Five above the bottom edge is still inside the bubble's box, so this touch must not close it.
  // The next one is 50 past the right edge.
  engine->tap({bubble.getMidX(), bubble.getMinY() + 5});
  EXPECT_TRUE(isOpen());
  engine->tap({bubble.getMaxX() + 50, bubble.getMidY()});
  EXPECT_FALSE(isOpen());
  open();
  engine->backKey();
  EXPECT_FALSE(isOpen());
  // An empty list shows an empty bubble, and refreshing does nothing.
  store()->deleteAllIncomingMessages(true);
  MessagePopupLayer* empty = open();
  EXPECT_FLOAT_EQ(empty->getBubble()->getContentSize().height, 0.55f * 640);
}

TEST_F(InboxTest, TheSendersLeaderboardPictureReplacesTheAvatarOnlyWhenItIsAPicture) {
  startWeb();
  struct Case {
    std::string user, image;
    bool replaced;
  } cases[] = {
      {kAnn, served("ann.png", apptest::pngBytes(8, 8, kGreen)), true},
      {kBob, served("bob.png", "not a picture"), false},
      {"cid@guest.tivoka.test", served("gone.png", "") + "-missing", false},
      {"dee@guest.tivoka.test", "", false},  // refused at once
  };
  auto rows = std::make_unique<std::vector<std::unique_ptr<LeaderInfoStruct>>>();
  for (const Case& c : cases) {
    auto row = std::make_unique<LeaderInfoStruct>();
    row->user = c.user;
    row->image = c.image;
    rows->push_back(std::move(row));
    arrive(c.user, "Someone", "hi");
  }
  // The leaderboard is in place before the popup opens, so the rows can find their senders'
  // pictures when they are built.
  hub->friends().m_leaderBoardList = std::move(rows);
  MessagePopupLayer* inbox = open();
  // The list is newest first: row 3 is the first case.
  std::vector<plat::RefPtr<plat::Sprite>> avatars;
  std::vector<plat::Texture2D*> before;
  // Going from row 3 down to 0 makes avatars[i] and before[i] belong to cases[i]. The sprites are
  // retained, so they can still be compared after the waiting.
  for (int row = 3; row >= 0; --row) {
    avatars.emplace_back(avatarOfRow(inbox, row));
    ASSERT_NE(avatars.back().get(), nullptr);
    before.push_back(avatars.back()->getTexture());
  }
  ASSERT_TRUE(pumpUntil([&] { return webRequests("/served/ann.png") >= 1 && avatars[0]->getTexture() != before[0]; }));
  // Bob's avatar is not expected to change, so only the request can be waited for. Settling
  // afterwards gives a late replacement the time to show before the comparison.
  ASSERT_TRUE(pumpUntil([&] { return webRequests("/served/bob.png") >= 1; }));
  ASSERT_TRUE(pumpUntil(webSettled));
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(avatars[i]->getTexture() != before[i], cases[i].replaced) << cases[i].user;
  // A changed texture alone could be some other picture; the green of 200 shows that it is the
  // served one.
  EXPECT_EQ(avatars[0]->getTexture()->getImage().pixelAt(0, 0).g, kGreen.g);
}

TEST_F(InboxTest, PictureWithThreeRows) {
  arrive(kAnn, "Ann Example", "are you coming to the table?");
  // Bob's name has 27 bytes, so the row shows "Bob With A Rathe...".
  arrive(kBob, "Bob With A Rather Long Name", "hi");
  arrive(kAnn, "Ann Example",
         "a longer message that runs over more than one line of the row, so that the row grows with it");
  // As a player opens it: the lobby's inbox button, the popup where the
  // lobby places it, the lobby around it.
  auto* lobby = dynamic_cast<MainScene*>(engine->mainLayer());
  ASSERT_NE(lobby, nullptr);
  engine->advanceMs(1000);
  // The messages went straight into the store, so the lobby is told to bring its inbox button up
  // to date before it is tapped.
  lobby->updateIncomingMessageButton();
  engine->advanceMs(1000);
  engine->tapNode(lobby->getChildByTag(MainScene::kInboxButtonTag));
  engine->frame();
  ASSERT_NE(lobby->getChildByTag(MainScene::kInboxPopupTag), nullptr);
  EXPECT_TRUE(testsupport::matchesSnapshot("inbox_three_rows"));
}

}  // namespace
