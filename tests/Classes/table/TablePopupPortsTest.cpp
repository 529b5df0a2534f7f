// The lobby popups the table screens open are handed the lobby's ports the
// table's looks port answers, never the installed ones.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Classes/lobby/CreatePrivateChatDialog.h"
#include "Classes/lobby/FriendListLayer.h"
#include "Classes/lobby/GameRequestLayer.h"
#include "Classes/lobby/MessagePopupLayer.h"
#include "Classes/lobby/TivokaPopupLayer.h"
#include "Classes/table/GamePlayerInfoLayer.h"
#include "Classes/table/SlideLeaderBoardLayer.h"
#include "Classes/ui/PopUpDialog.h"
#include "platform/engine/Menu.h"
#include "tests/Classes/lobby/FakeLobbyHub.h"
#include "tests/Classes/table/TableTestSupport.h"

namespace {

using namespace tabletest;
using testsupport::EngineDriver;

// Opens lobby popups through the table's own handlers and compares the port each one holds with
// the fake by pointer. The fixture places that fake in the table's hub before a table is shown,
// while another hub stays installed, so a popup falling back on the installed one fails the
// comparison. Popups are found by tag where they have one and otherwise by type, as the first
// matching direct child of the table layer. The last test takes the fake away and expects a popup
// with a null port.
template <class Screen>
Screen* childOf(plat::Node* parent) {
  if (!parent) return nullptr;
  for (plat::Node* child : parent->getChildren())
    if (auto* screen = dynamic_cast<Screen*>(child)) return screen;
  return nullptr;
}

class TablePopupPortsTest : public TableFixture {
 protected:
  // The member initializers have already run here, so the fake exists when it is handed over.
  TablePopupPortsTest() { tableFake().lobby = lobby; }

  // Whether a popup holds the handed fake as its family's port.
  template <class Port, class Screen>
  bool holdsTheHandedPorts(const Screen* popup) const {
    // The cast moves the fake's address to its Port base, so that like is compared with like. A
    // null popup gives false, which makes a popup that never opened fail the check too.
    return popup && popup->PortUser<Port>::port().get() == static_cast<Port*>(lobby.get());
  }

  // The fixture owns the fake and must keep it for the whole test.
  std::shared_ptr<lobbytest::FakeLobbyHub> lobby = std::make_shared<lobbytest::FakeLobbyHub>();
};

TEST_F(TablePopupPortsTest, ThePopupsOverTheTableHoldTheLobbyPortsOfTheTablesPort) {
  showTable(tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea")}));
  GamePlayLayer* table = layer();
  ASSERT_NE(table, nullptr);
  ASSERT_NE(LobbyHub::installed(), nullptr);
  ASSERT_NE(LobbyHub::installed(), lobby) << "the installed ports are another's";

  // One invitation to list: an empty popup closes as it enters.
  lobby->invites.emplace();
  lobby->invites->push_back(std::make_unique<InviteReceivedStruct>());
  lobby->invites->back()->tableId = "private9@games.example";
  lobby->invites->back()->senderName = "Bea";
  table->requestButtonPressed(nullptr);
  EXPECT_TRUE(holdsTheHandedPorts<InvitationsPort>(
      dynamic_cast<GameRequestLayer*>(table->getChildByTag(GamePlayLayer::kRequestPopUpTag))));

  table->showMessageButton(true);
  table->showMessageLayer();
  EXPECT_TRUE(holdsTheHandedPorts<InboxPort>(table->getChildByTag<MessagePopupLayer*>(MessagePopupLayer::kTableTag)));

  // The private table's invite-or-leave prompt: INVITE opens the friends list.
  table->showPopUpWithDelay(0);
  // With a delay of 0 the prompt is already in the tree, so no frame is run before the lookup.
  plat::Node* prompt = EngineDriver::findByTag(table, PopUpDialog::kNoticeTag);
  ASSERT_NE(prompt, nullptr);
  engine->tapNode(EngineDriver::findByTag(prompt, PopUpDialog::kPositiveButtonTag));
  // The list is a child of the table, not of the prompt that opened it.
  EXPECT_TRUE(holdsTheHandedPorts<FriendsPort>(
      dynamic_cast<FriendListLayer*>(table->getChildByTag(GamePlayLayer::kFriendListTag))));

  // A seated player's profile: its message button opens the private chat.
  GamePlayerInfoLayer* profile = GamePlayerInfoLayer::createPlayerInfoLayer(view()->getPlayerInfo("b@x"), view());
  ASSERT_NE(profile, nullptr);
  // The profile is made without a parent, and the chat it opens is looked for on the table it is
  // added to.
  table->addChild(profile);
  profile->onMessageButtonTouch(nullptr, plat::Widget::TouchEventType::ENDED);
  EXPECT_TRUE(holdsTheHandedPorts<ChatPort>(childOf<CreatePrivateChatDialog>(table)));
}

TEST_F(TablePopupPortsTest, TheOfflineGuestPromptOfTheLeaderboardTabHoldsThem) {
  showFreshOfflineTable();
  SlideLeaderBoardLayer* board = SlideLeaderBoardLayer::createLeaderBoard(view());
  ASSERT_NE(board, nullptr);
  layer()->addChild(board);
  board->slideLeaderBoardView(board->getTab());
  plat::Node* backdrop = engine->findByTag(TivokaPopupLayer::kBackdropTag);
  ASSERT_NE(backdrop, nullptr);
  TivokaPopupLayer* prompt = nullptr;
  // Climbs from the tagged backdrop to the popup that encloses it. Reaching the root without a
  // match leaves the prompt null, and the check below fails.
  for (plat::Node* node = backdrop; node && !prompt; node = node->getParent())
    prompt = dynamic_cast<TivokaPopupLayer*>(node);
  EXPECT_TRUE(holdsTheHandedPorts<FriendsPort>(prompt));
}

// Handed none (the looks port answers no lobby), a popup reaches nothing,
// not the installed ports.
TEST_F(TablePopupPortsTest, WithNoLobbyPortsHandedThePopupsReachNone) {
  // Undoes what the constructor handed over, before the table is shown.
  tableFake().lobby = std::weak_ptr<LobbyHub>();
  showTable(tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea")}));
  GamePlayerInfoLayer* profile = GamePlayerInfoLayer::createPlayerInfoLayer(view()->getPlayerInfo("b@x"), view());
  ASSERT_NE(profile, nullptr);
  layer()->addChild(profile);
  profile->onMessageButtonTouch(nullptr, plat::Widget::TouchEventType::ENDED);
  auto* chat = childOf<CreatePrivateChatDialog>(layer());
  // The dialog still opens without ports; only what it would talk to is absent.
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->port(), nullptr);
}

}  // namespace
