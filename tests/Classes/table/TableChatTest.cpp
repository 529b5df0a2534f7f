// Table chat at the seats, quick messages and the inbox popup under its
// button, on an online table the hub shows.
#include <gtest/gtest.h>

#include "Classes/game/GameMsgStruct.h"
#include "Classes/lobby/MessagePopupLayer.h"
#include "Classes/table/SpriteProperty.h"
#include "platform/engine/Button.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "tests/Classes/table/TableTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace tabletest;
using testsupport::EngineDriver;

// Builds a message as if it had come in from another player at the shown table. The sender is a
// player id, not a name, and decides at which seat the bubble appears.
GameMsgStruct chat(const std::string& sender, const std::string& text) {
  GameMsgStruct msg;
  msg.tableId = kTableId;
  msg.sender = sender;
  msg.content = text;
  msg.msgReceivedType = GameMsgStruct::RECEIVED;
  return msg;
}

// Counts pieces, not bytes: 80 times "é" is 80 characters but 160 bytes in UTF-8. A count of zero
// gives an empty text.
std::string repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// The helpers follow the node tree of a bubble: it is a child of the seat, its first child is a
// menu item whose normal image is the box, and the label lies somewhere below. A change to that
// structure has to be followed here.
class TableChatTest : public TableFixture {
 protected:
  void showFour() {
    showTable(tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea"), seatRecord(2, "c@x", "Cal")}));
  }
  SpriteProperty* seatOf(int seat) const { return layer()->getPlayerSprites().at(seat); }
  // Gives null when the seat shows no bubble, which the tests use to see that one has gone.
  plat::Node* bubbleAt(int seat) const { return seatOf(seat)->getChildByTag(GamePlayLayer::kChatBubbleTag); }
  plat::Scale9Sprite* boxOf(plat::Node* bubble) const {
    auto* item = dynamic_cast<plat::MenuItemSprite*>(bubble->getChildren().front());
    return item ? dynamic_cast<plat::Scale9Sprite*>(item->getNormalImage()) : nullptr;
  }
  plat::Label* textOf(plat::Node* bubble) const {
    // Searches the whole subtree, so the label's depth doesn't matter; the first one found is
    // taken as the text.
    std::vector<plat::Node*> labels =
        EngineDriver::findAll(bubble, [](plat::Node* n) { return dynamic_cast<plat::Label*>(n) != nullptr; });
    return labels.empty() ? nullptr : static_cast<plat::Label*>(labels.front());
  }
};

TEST_F(TableChatTest, ABubbleShowsAtTheSendersSeatForFiveSeconds) {
  showFour();
  GameMsgStruct msg = chat("b@x", "Hello");
  ASSERT_TRUE(layer()->showChatBubble(msg));
  plat::Node* bubble = bubbleAt(1);
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(boxOf(bubble)->getContentSize(), plat::Size(200, 50));
  EXPECT_EQ(textOf(bubble)->getString(), "Hello");
  // The checks at 4.9 and 5.1 seconds close in on the five-second life from both sides.
  engine->advanceMs(4900);
  EXPECT_NE(bubbleAt(1), nullptr);
  engine->advanceMs(200);
  EXPECT_EQ(bubbleAt(1), nullptr);
}

TEST_F(TableChatTest, ASecondBubbleReplacesTheFirstAtOnce) {
  showFour();
  GameMsgStruct first = chat("b@x", "one");
  GameMsgStruct second = chat("b@x", "two");
  layer()->showChatBubble(first);
  engine->advanceMs(2000);
  layer()->showChatBubble(second);
  size_t bubbles = 0;
  // Each comparison adds 0 or 1. Counting is needed because a lookup by tag would return one
  // bubble even if two were there.
  for (plat::Node* child : seatOf(1)->getChildren()) bubbles += child->getTag() == GamePlayLayer::kChatBubbleTag;
  EXPECT_EQ(bubbles, 1u);
  EXPECT_EQ(textOf(bubbleAt(1))->getString(), "two");
  // 5.5 seconds after the first message but 3.5 after the second: a timer left over from the first
  // bubble would have removed the second by now.
  engine->advanceMs(3500);
  EXPECT_NE(bubbleAt(1), nullptr) << "the second one lives its own five seconds";
}

TEST_F(TableChatTest, ALongTextMakesATallerBubble) {
  showFour();
  GameMsgStruct msg = chat("c@x", "one\ntwo\nthree\nfour\nfive");
  layer()->showChatBubble(msg);
  plat::Node* bubble = bubbleAt(2);
  const float labelHeight = textOf(bubble)->getContentSize().height;
  // Makes sure that the five lines really are too tall for the usual box of 200 by 50, since the
  // next check would otherwise test the wrong case.
  ASSERT_GE(labelHeight, 50.0f);
  // The width stays at 200 and the height follows the text: a label of 100 gives a box of 120.
  EXPECT_EQ(boxOf(bubble)->getContentSize(), plat::Size(200, 1.2f * labelHeight));
}

TEST_F(TableChatTest, AStrangersMessageShowsAtMySeatAndWithoutASeatNothing) {
  showFour();
  GameMsgStruct msg = chat("stranger@x", "psst");
  // The sender has no seat here, so the bubble falls back to mine, seat 0.
  EXPECT_TRUE(layer()->showChatBubble(msg));
  EXPECT_NE(bubbleAt(0), nullptr);

  // A spectator: no seat of mine.
  showTable(tableRecord(4, {seatRecord(1, "b@x", "Bea")}));
  // With neither the sender nor me seated there is no place for a bubble, and the call reports
  // false.
  EXPECT_FALSE(layer()->showChatBubble(msg));
}

TEST_F(TableChatTest, TextsAreCutByCharactersAtEighty) {
  showFour();
  struct Case {
    std::string text, shown;
  };
  const std::string e80 = repeat("é", 80);
  const std::string e81 = repeat("é", 81);
  // Eighty characters stay whole; 81 become 77 plus three dots, again 80. The accented texts catch
  // a cut by bytes, which would shorten even the 80 that fit.
  for (const Case& c : {Case{repeat("a", 80), repeat("a", 80)}, Case{repeat("a", 81), repeat("a", 77) + "..."},
                        Case{e80, e80}, Case{e81, repeat("é", 77) + "..."}}) {
    GameMsgStruct msg = chat("b@x", c.text);
    layer()->showChatBubble(msg);
    EXPECT_EQ(textOf(bubbleAt(1))->getString(), c.shown);
  }
}

TEST_F(TableChatTest, QuickMessagesLeaveOneASecondInOrder) {
  showFour();
  plat::Node* a = layer()->createButtonWithMsg("I'm pro");
  plat::Node* b = layer()->createButtonWithMsg("Lol laddo dorumi");
  ASSERT_NE(a, nullptr);
  auto* button = dynamic_cast<plat::Button*>(a);
  ASSERT_NE(button, nullptr);
  // Three finished taps queue a, b and a again. The same text may be queued twice, and the BEGAN
  // event between them must not add a fourth.
  layer()->onMessageButtonTouch(a, plat::Widget::TouchEventType::ENDED);
  layer()->onMessageButtonTouch(b, plat::Widget::TouchEventType::ENDED);
  layer()->onMessageButtonTouch(a, plat::Widget::TouchEventType::BEGAN);  // not a tap
  layer()->onMessageButtonTouch(a, plat::Widget::TouchEventType::ENDED);
  // Even the first message waits a full second: nothing at 0.99 seconds, one message at 1.01.
  engine->advanceMs(990);
  EXPECT_TRUE(tableFake().sentMessages.empty());
  engine->advanceMs(20);
  ASSERT_EQ(tableFake().sentMessages.size(), 1u);
  EXPECT_EQ(textOf(bubbleAt(0))->getString(), "I'm pro") << "my own bubble carries only the text";
  // At 3.01 seconds all three are out, one for each second.
  engine->advanceMs(2000);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {kTableId, "I'm pro"}, {kTableId, "Lol laddo dorumi"}, {kTableId, "I'm pro"}};
  EXPECT_EQ(tableFake().sentMessages, expected);
  const std::vector<GameMsgStruct>& stored = hub->getGame()->getTableChatVector();
  ASSERT_EQ(stored.size(), 3u);
  // A quick message is stored with the table id as its sender and the text behind " says: ", where
  // the name would stand. The sent text and the bubble carry neither.
  EXPECT_EQ(stored[1].sender, kTableId);
  EXPECT_EQ(stored[1].content, " says: Lol laddo dorumi") << "no own record: no name";
  EXPECT_EQ(stored[1].msgReceivedType, GameMsgStruct::SENT);
  // The sender stops on the next tick that finds the queue empty, not right after the last
  // message.
  engine->advanceMs(1100);
  EXPECT_FALSE(layer()->isScheduled("processMessageVector")) << "an empty queue stops the sender";
}

TEST_F(TableChatTest, AQuickMessageWithoutATableModelIsStillSent) {
  showFour();
  layer()->sendNextMessage("Please play fast");
  // The game goes away while the message still waits in the queue, so sending has to cope without
  // a model to store the chat in.
  hub->setGame(nullptr);
  engine->advanceMs(1100);
  EXPECT_EQ(tableFake().sentMessages.size(), 1u);
}

TEST_F(TableChatTest, TheInboxOpensOnceUnderItsButton) {
  showFour();
  tableFake().setUnread(2);
  layer()->updateIncomingMessageButton();
  plat::Node* button = layer()->getChildByTag(GamePlayLayer::kInboxMenuTag);
  ASSERT_NE(button, nullptr);
  layer()->openMessageLayer(nullptr);
  // The second call finds the popup open and must not add another.
  layer()->openMessageLayer(nullptr);
  size_t popups = 0;
  for (plat::Node* child : layer()->getChildren()) popups += child->getTag() == MessagePopupLayer::kTableTag;
  EXPECT_EQ(popups, 1u);
  // The button is rebuilt or updated with the popup open, and the popup has to survive that.
  layer()->updateIncomingMessageButton();
  EXPECT_NE(layer()->getChildByTag(MessagePopupLayer::kTableTag), nullptr) << "refreshed in place";
}

TEST_F(TableChatTest, Snapshot) {
  showFour();
  engine->advanceMs(1000);
  // The hand's holder takes the quick messages of a finished player.
  std::vector<Card> hand;
  for (int i = 0; i < 3; ++i) hand.emplace_back(static_cast<CardValue>(i + 1), static_cast<CardSuit>(1), 100 + i);
  layer()->setCardSpriteWithCard(&hand);
  engine->advanceMs(500);
  // The winners are set, here to an empty list, before the messages for a finished player are
  // created.
  view()->setWinners({});
  layer()->createInGameWinnerMsgs();
  GameMsgStruct msg = chat("b@x", "Well played! That was a close one, see you next round");
  layer()->showChatBubble(msg);
  // Well within the bubble's five seconds, so the picture still shows it.
  engine->advanceMs(300);
  EXPECT_TRUE(testsupport::matchesSnapshot("table_chat_bubble_and_quick_messages"));
}

}  // namespace
