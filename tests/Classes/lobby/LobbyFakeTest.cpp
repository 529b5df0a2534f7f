// Lobby screens over the recording fake of their ports: what a screen asks
// the application to do, in order, when it is used; the chat keeps a
// private line in the store and a table line with the table; the inbox
// answers through its port; the own online leaderboard row shows the
// balance without writing the port's list; the lobby's buttons show the
// counts its port answers; the hub's own ports go with the hub.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/lobby/ChatLayer.h"
#include "Classes/lobby/LeaderBoardLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/lobby/MessagePopupLayer.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/Label.h"
#include "platform/engine/TableView.h"
#include "tests/Classes/lobby/FakeLobbyHub.h"
#include "tests/Classes/lobby/PopupTestSupport.h"

namespace {

using Calls = lobbytest::FakeLobbyHub::Calls;

// These are std::string because the expected call lines are put together from them with +.
const std::string kAnn = "ann@guest.tivoka.test";
const std::string kBob = "bob@guest.tivoka.test";
// A chat whose conversation equals the port's shown table is a table chat; with another address it
// is a private one.
const std::string kTable = "table-7";

// Each screen under test is handed the fake as its port, and the fake writes down each call as a
// line of text. The tests compare whole lists, so an extra, missing or reordered call fails.
class LobbyFakeTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override { launchToLobby(); }
  std::shared_ptr<lobbytest::FakeLobbyHub> fake = std::make_shared<lobbytest::FakeLobbyHub>();
};

GameMsgStruct unreadFrom(const std::string& sender) {
  GameMsgStruct msg;
  msg.sender = sender;
  msg.senderName = sender.substr(0, sender.find('@'));
  msg.content = msg.senderName + " says: hi";
  msg.msgReceivedType = GameMsgStruct::RECEIVED;
  return msg;
}

TEST_F(LobbyFakeTest, AChatSendsThroughItsPortKeepingPrivateLinesInTheStoreAndTableLinesAtTheTable) {
  // Each case names the one call that keeps the line and says where the line should then be: with
  // the table or in the chat itself.
  struct Case {
    const char* what;
    std::string conversation;
    bool table;  // whether the port has a table to keep its lines
    std::string kept;  // the call that keeps the line
    size_t tableLines, ownLines;
  } cases[] = {
      {"a friend", kAnn, true, "storeChatLine(" + kAnn + ",  says: hi)", 0, 1},
      {"the table", kTable, true, "addTableChatLine(" + kTable + ",  says: hi)", 1, 0},
      {"the table, gone", kTable, false, "addTableChatLine(" + kTable + ",  says: hi)", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before the chat is created, because the reading of the saved messages is part of the
    // expected calls.
    fake->clearCalls();
    fake->shownTable = kTable;
    // An engaged but empty optional means a table with no lines yet; a reset one means the table
    // is gone.
    if (c.table)
      fake->tableLines.emplace();
    else
      fake->tableLines.reset();
    ChatLayer* chat = ChatLayer::createLayer(fake, c.conversation, false);
    ASSERT_NE(chat, nullptr);
    open(chat, 1, 0);
    auto* box = dynamic_cast<plat::EditBox*>(chat->getColourLayer()->getChildByTag(ChatLayer::kChatBoxTag));
    ASSERT_NE(box, nullptr);
    box->setText("hi");
    chat->sendChatButtonPressed();
    // The line is shown and kept before it is sent. For a table that is gone the call to keep it
    // is still made, but the port has nowhere to put it, so the chat holds the line itself.
    EXPECT_EQ(fake->calls(), (Calls{"readLocallySavedPdms()", "showChatBubble(, hi)", c.kept,
                                    "sendGameMessage(" + c.conversation + ", hi, )"}));
    EXPECT_EQ(fake->tableLines ? fake->tableLines->size() : 0u, c.tableLines);
    // What the chat shows: the table's lines, or its own.
    EXPECT_EQ(chat->messages().size(), c.tableLines + c.ownLines);
    chat->removeChat();
    engine->frame();
  }
}

// The pressed node carries its row number as its tag. Row 0 is Ann and row 1 Bob; row 2 does not
// exist, so a reply there makes no call. Without a store the buttons do nothing.
TEST_F(LobbyFakeTest, TheInboxRepliesDeletesAndClearsThroughItsPort) {
  struct Case {
    const char* what;
    bool store;  // whether the port has a chat store
    // Takes the inbox and the row node, so one loop can press any of the buttons.
    std::function<void(MessagePopupLayer*, plat::Node*)> press;
    int row;
    Calls calls;
  } cases[] = {
      {"reply to a friend", true, [](MessagePopupLayer* inbox, plat::Node* row) { inbox->replyButtonPressed(row); }, 0,
       {"deleteIncomingMessagesForSender(" + kAnn + ")", "showChatLayerFor(" + kAnn + ", false)",
        "updateIncomingMessageButton()"}},
      {"reply to a stranger", true, [](MessagePopupLayer* inbox, plat::Node* row) { inbox->replyButtonPressed(row); },
       1, {"deleteIncomingMessagesForSender(" + kBob + ")", "updateIncomingMessageButton()"}},
      {"reply to a row gone", true, [](MessagePopupLayer* inbox, plat::Node* row) { inbox->replyButtonPressed(row); },
       2, {}},
      {"delete", true, [](MessagePopupLayer* inbox, plat::Node* row) { inbox->deleteChatButtonPressed(row); }, 1,
       {"deleteIncomingMessageAtIndex(1)", "updateIncomingMessageButton()"}},
      {"clear all", true, [](MessagePopupLayer* inbox, plat::Node* row) { inbox->clearAllButtonPressed(row); }, 0,
       {"deleteAllIncomingMessages(true)", "updateIncomingMessageButton()"}},
      {"reply without a store", false,
       [](MessagePopupLayer* inbox, plat::Node* row) { inbox->replyButtonPressed(row); }, 0, {}},
      {"clear all without a store", false,
       [](MessagePopupLayer* inbox, plat::Node* row) { inbox->clearAllButtonPressed(row); }, 0, {}},
  };
  CFriend ann("Ann", "ann", kAnn, "online");
  // Bob is left out on purpose: a reply to him still deletes his messages and updates the button,
  // but opens no chat.
  fake->friends = {&ann};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake->unreadRows.reset();
    if (c.store) {
      fake->unreadRows.emplace();
      for (const std::string& sender : {kAnn, kBob})
        fake->unreadRows->push_back(std::make_unique<GameMsgStruct>(unreadFrom(sender)));
    }
    // The reference keeps the inbox alive after a press that closes it, so its parent can still be
    // asked for below.
    plat::RefPtr<MessagePopupLayer> inbox(handedPort(MessagePopupLayer::create(), fake));
    ASSERT_NE(inbox.get(), nullptr);
    open(inbox.get(), 1, MessagePopupLayer::kLobbyTag);
    // Cleared after opening, so the list holds just what the press itself caused.
    fake->clearCalls();
    plat::RefPtr<plat::Node> row(plat::Node::create());
    row->setTag(c.row);
    c.press(inbox.get(), row.get());
    EXPECT_EQ(fake->calls(), c.calls);
    // Some presses have already closed the inbox; one still on screen is removed before the next
    // case.
    if (inbox->getParent()) inbox->removeFromParentAndCleanup(true);
    engine->frame();
  }
}

TEST_F(LobbyFakeTest, TheOwnOnlineRowShowsTheBalanceAndLeavesThePortsListAsItWas) {
  const std::string me = "me@guest.tivoka.test";
  for (bool online : {true, false}) {
    SCOPED_TRACE(online ? "online" : "offline");
    // The own address carries "/phone" while the friend entry and the board record do not, so the
    // own row must be matched without that ending.
    CFriend mine("Me", "me", me + "/phone", "online");
    CFriend listed("Me", "me", me, online ? "online" : "offline");
    fake->mine = &mine;
    fake->friends = {&listed};
    fake->money = "777";
    // The brackets show that the amount went through the port's formatting: 777 becomes <777>.
    fake->shortFormat = [](const std::string& amount) { return "<" + amount + ">"; };
    fake->board.emplace();
    fake->board->push_back(popuptest::leader(me, "Me", "5"));
    LeaderBoardLayer* board = handedPort(LeaderBoardLayer::create(), fake);
    ASSERT_NE(board, nullptr);
    open(board, LeaderBoardLayer::kLobbyDepth, LeaderBoardLayer::kLobbyTag);
    auto* money = board->getTableView()->cellAtIndex(0)->getChildByTag(LeaderBoardLayer::kRowBackgroundTag)
                      ->getChildByTag<plat::Label*>(LeaderBoardLayer::kMoneyTag);
    ASSERT_NE(money, nullptr);
    // Online, the row shows the balance of 777; offline, it shows the 5 from the record.
    EXPECT_EQ(money->getString(), online ? "<777>" : "<5>");
    // The balance goes into the label alone. Writing it into the record would change the list that
    // the port owns.
    EXPECT_EQ(fake->board->front()->money, "5");
    board->removeFromParentAndCleanup(true);
    engine->frame();
    // The fake holds plain pointers to two locals of this loop, so they are taken out before those
    // go out of scope.
    fake->mine = nullptr;
    fake->friends.clear();
  }
}

TEST_F(LobbyFakeTest, TheLobbysButtonsShowTheCountsItsPortAnswers) {
  engine->run(MainScene::createScene(fake));
  MainScene* lobby = screen<MainScene>();
  ASSERT_NE(lobby, nullptr);
  plat::Node* requests = lobby->getChildByTag(MainScene::kRequestsButtonTag);
  plat::Node* inbox = lobby->getChildByTag(MainScene::kInboxButtonTag);
  // No answers yet: the buttons stay as they were.
  const bool requestsBefore = requests->isVisible(), inboxBefore = inbox->isVisible();
  // The port has no invitation list or unread count to give yet, which is different from answering
  // zero: zero hides the buttons, as the second case below shows.
  lobby->refreshRequestLayer();
  lobby->updateIncomingMessageButton();
  EXPECT_EQ(requests->isVisible(), requestsBefore);
  EXPECT_EQ(inbox->isVisible(), inboxBefore);
  struct Case {
    size_t invitations;
    int unread;
    bool shown;
  } cases[] = {{2, 3, true}, {0, 0, false}, {1, 1, true}};
  // The order matters: shown, hidden, then shown again, so a button that could not come back after
  // a zero would fail in the third case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.invitations);
    // Starts a new empty list in place of the last case's, so the counts do not add up across
    // cases.
    fake->invites.emplace();
    for (size_t i = 0; i < c.invitations; ++i) fake->invites->push_back(std::make_unique<InviteReceivedStruct>());
    fake->unread = c.unread;
    lobby->refreshRequestLayer();
    lobby->updateIncomingMessageButton();
    EXPECT_EQ(requests->isVisible(), c.shown);
    EXPECT_EQ(inbox->isVisible(), c.shown);
  }
}

TEST_F(LobbyFakeTest, TheHubsOwnPortsGoWithTheHub) {
  // Held by a reference of its own, so the lobby outlives the hub in this test.
  plat::RefPtr<MainScene> lobby(MainScene::create(LobbyHub::installed()));
  ASSERT_NE(lobby.get(), nullptr);
  const std::weak_ptr<LobbyScenePort> own = lobby->portHandle();
  // The casts pick out the hub's part for each port. That part may lie at another address than the
  // hub itself, so the pointers are compared as port pointers.
  EXPECT_EQ(own.lock().get(), static_cast<LobbyScenePort*>(hub.get()));
  const std::weak_ptr<InboxPort> inbox = PortSlot<InboxPort>::installedHandle("test", "test");
  EXPECT_EQ(inbox.lock().get(), static_cast<InboxPort*>(hub.get()));
  endHub();
  // Both handles are weak and expire when nobody owns the port. The lobby still exists here, so a
  // strong reference kept by it would show as a failure.
  EXPECT_TRUE(own.expired());
  EXPECT_TRUE(inbox.expired());
}

}  // namespace
