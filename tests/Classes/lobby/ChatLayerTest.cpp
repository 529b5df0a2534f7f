// The chat popup over the lobby, driven by taps, the keyboard and the clock:
// sending (blank, padded, twice within a second, the keyboard's Send key),
// messages arriving, the predefined messages, the panel's two widths, chat
// switched off and the back key; pictures of its states.
#include "Classes/lobby/ChatLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/game/Game.h"
#include "Classes/lobby/ChatSqliteHelper.h"
#include "Classes/table/MainView.h"
#include "Classes/ui/PopUpDialog.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "platform/UserDefault.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "tests/Classes/app/HubPeersTestSupport.h"
#include "tests/Classes/app/HubTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using Texts = std::vector<std::string>;
using testsupport::EngineDriver;

// The own address carries a resource, "/phone", while the friend's is bare, as the chat is opened
// and stored by the bare one.
const std::string kMe = "me@guest.tivoka.test/phone";
const std::string kAnn = "ann@guest.tivoka.test";

// Tests open the popup through the hub and reach its controls by tag. Changes are read from the
// popup's own message list, from the hub's lists or from the stored rows.
class ChatLayerTest : public apptest::HubPeersFixture {
 protected:
  // The lobby with the own record and Ann as a friend.
  void SetUp() override {
    launchToLobby();
    hub->signIn().m_mineInfo = std::make_unique<CFriend>("Me", "me", kMe, "online");
    auto* ann = new CFriend("Ann Example", "ann", kAnn, "online");
    g_mainApp->GetFriendStore()->AddFriend(ann);
  }

  // Goes through the hub, so that getChatLayer() returns the popup while it is open and null once
  // it has closed. The default opens a private chat with Ann that stays open after a send.
  ChatLayer* open(const std::string& id = kAnn, bool closeAfterSend = false) {
    hub->showChatLayerFor(id, closeAfterSend);
    engine->frame();
    return hub->getChatLayer();
  }
  // The controls are children of the colour layer, not of the popup itself, and a missing tag
  // gives null.
  plat::Node* control(ChatLayer* chat, int tag) { return chat->getColourLayer()->getChildByTag(tag); }
  plat::EditBox* chatBox(ChatLayer* chat) { return dynamic_cast<plat::EditBox*>(control(chat, ChatLayer::kChatBoxTag)); }
  plat::EditBox* entryBox(ChatLayer* chat) {
    return dynamic_cast<plat::EditBox*>(control(chat, ChatLayer::kEntryBoxTag));
  }
  plat::TableView* table(ChatLayer* chat, int tag) { return dynamic_cast<plat::TableView*>(control(chat, tag)); }
  // Taps the first item of the menu with this tag. A failed ASSERT here leaves only this helper,
  // so the calling test goes on after the failure is recorded.
  void tapMenu(ChatLayer* chat, int tag) {
    auto* menu = control(chat, tag);
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->getChildren().empty());
    engine->tapNode(menu->getChildren().front());
  }
  // Closes the keyboard without the return key, so typing alone does not send. It does not empty
  // the box first; a test that needs an empty box clears it itself.
  void type(plat::EditBox* box, const std::string& text) {
    box->openKeyboard();
    box->typeText(text);
    box->closeKeyboard();
  }
  bool shown(ChatLayer* chat, int tag) { return EngineDriver::isShown(control(chat, tag)); }
  // The message texts in list order, for comparing a whole conversation at once.
  Texts contents(ChatLayer* chat) {
    Texts texts;
    for (const GameMsgStruct& m : chat->messages()) texts.push_back(m.content);
    return texts;
  }
  // The predefined-message cells' labels, top to bottom, and which of them
  // have a delete button.
  std::vector<std::pair<std::string, bool>> pdmRows(ChatLayer* chat) {
    std::vector<std::pair<std::string, bool>> rows;
    plat::TableView* pdms = table(chat, ChatLayer::kPdmTableTag);
    for (ssize_t i = 0; i < chat->numberOfCellsInTableView(pdms); ++i) {
      plat::TableViewCell* cell = pdms->cellAtIndex(i);
      // Stops at the first row that has no cell, so a list longer than the view is reported only
      // down to there.
      if (!cell) break;
      plat::Node* panel = cell->getChildByTag(ChatLayer::kPdmPanelTag);
      auto* label = dynamic_cast<plat::Label*>(panel->getChildByTag(ChatLayer::kPdmLabelTag));
      rows.emplace_back(label->getString(), panel->getChildByTag(ChatLayer::kPdmDeleteMenuTag) != nullptr);
    }
    return rows;
  }
  // Counts what the database holds for one peer, apart from what the popup shows.
  int storedRows(const std::string& peer) { return hub->getChatSqliteHelper()->GetChatMessageCountForPlayer(peer); }
};

TEST_F(ChatLayerTest, APaddedWordIsSentTrimmedAndABlankTextStays) {
  ChatLayer* chat = open();
  ASSERT_NE(chat, nullptr);
  EXPECT_TRUE(chat->isPrivateConversation());
  EXPECT_NE(engine->findLabel("Ann Example"), nullptr);

  type(chatBox(chat), "   ");
  tapMenu(chat, ChatLayer::kSendMenuTag);
  // A blank text is not sent and not cleared either, so the three spaces are still in the box.
  EXPECT_EQ(chatBox(chat)->getText(), "   ");
  EXPECT_TRUE(chat->messages().empty());

  chatBox(chat)->setText("");
  type(chatBox(chat), "  hello  ");
  tapMenu(chat, ChatLayer::kSendMenuTag);
  EXPECT_EQ(chatBox(chat)->getText(), "");
  ASSERT_EQ(chat->messages().size(), 1u);
  const GameMsgStruct& sent = chat->messages()[0];
  // The stored line is the own name, "says:" and the trimmed text.
  EXPECT_EQ(sent.content, "Me says: hello");
  // The record names the peer as sender even for a message sent to her; the received type is what
  // tells the direction.
  EXPECT_EQ(sent.sender, kAnn);
  EXPECT_EQ(sent.msgReceivedType, GameMsgStruct::SENT);
  EXPECT_EQ(sent.msgType, ChatSqliteHelper::kRead);
  EXPECT_EQ(storedRows(kAnn), 1);
  // Sent bubbles are cyan on the right of the message area.
  plat::TableViewCell* cell = table(chat, ChatLayer::kMessageTableTag)->cellAtIndex(0);
  ASSERT_NE(cell, nullptr);
  plat::Node* bubble = cell->getChildByTag(ChatLayer::kBubbleTag);
  // Its left edge: chat width - margin - arrow width - bubble width, whole.
  EXPECT_FLOAT_EQ(bubble->getPositionX(), 130);
}

TEST_F(ChatLayerTest, SendTwiceWithinASecondSendsOnceUntilTheNextTick) {
  ChatLayer* chat = open();
  type(chatBox(chat), "one");
  tapMenu(chat, ChatLayer::kSendMenuTag);
  // Sending turns the button off, and a tap while it is off must neither send nor clear the box.
  EXPECT_FALSE(chat->getSendButton()->isEnabled());
  type(chatBox(chat), "two");
  tapMenu(chat, ChatLayer::kSendMenuTag);
  EXPECT_EQ(contents(chat), Texts{"Me says: one"});
  EXPECT_EQ(chatBox(chat)->getText(), "two");

  engine->advanceMs(900);
  EXPECT_FALSE(chat->getSendButton()->isEnabled());
  // 900 and 150 make 1050 ms, just past the one-second tick that turns the button on again.
  engine->advanceMs(150);
  EXPECT_TRUE(chat->getSendButton()->isEnabled());
  // The refused text was left in the box, so tapping again sends it without typing.
  tapMenu(chat, ChatLayer::kSendMenuTag);
  EXPECT_EQ(contents(chat), (Texts{"Me says: one", "Me says: two"}));
  // The timer keeps its beat: a send 0.5 s later comes back within 0.5 s.
  engine->advanceMs(500);
  type(chatBox(chat), "three");
  tapMenu(chat, ChatLayer::kSendMenuTag);
  EXPECT_FALSE(chat->getSendButton()->isEnabled());
  engine->advanceMs(520);
  EXPECT_TRUE(chat->getSendButton()->isEnabled());
}

TEST_F(ChatLayerTest, TheKeyboardsSendKeySendsAFrameLaterEvenWhileTheButtonRests) {
  ChatLayer* chat = open();
  type(chatBox(chat), "first");
  tapMenu(chat, ChatLayer::kSendMenuTag);
  ASSERT_FALSE(chat->getSendButton()->isEnabled());

  plat::EditBox* box = chatBox(chat);
  box->openKeyboard();
  box->typeText("by key");
  box->pressReturn();
  // The return key only marks the text for sending; the list is unchanged until the next frame has
  // run.
  EXPECT_EQ(contents(chat), Texts{"Me says: first"});
  engine->frame();
  // The button is still off at this point, so the keyboard's way of sending does not depend on it.
  EXPECT_EQ(contents(chat), (Texts{"Me says: first", "Me says: by key"}));

  // Ending without the return key, or Done in the entry box, sends nothing.
  type(box, "closed");
  engine->frame();
  plat::EditBox* entry = entryBox(chat);
  entry->openKeyboard();
  entry->typeText("entry");
  entry->pressReturn();
  engine->frame();
  EXPECT_EQ(chat->messages().size(), 2u);
  EXPECT_EQ(box->getText(), "closed");
}

TEST_F(ChatLayerTest, OnlyThePeersMessagesShowAsGreyBubblesOnTheLeft) {
  ChatLayer* chat = open();
  GameMsgStruct fromAnn;
  fromAnn.sender = kAnn;
  fromAnn.content = "Ann Example says: hi there";
  fromAnn.msgReceivedType = GameMsgStruct::RECEIVED;
  // A copy with another sender, so a different result for the two can come only from the address.
  GameMsgStruct fromBob = fromAnn;
  fromBob.sender = "bob@guest.tivoka.test";
  // The return value tells whether the message belonged to this conversation and was added, so a
  // false must go with an unchanged list.
  EXPECT_TRUE(chat->updateNewMessageInChatTable(fromAnn));
  EXPECT_FALSE(chat->updateNewMessageInChatTable(fromBob));
  EXPECT_EQ(contents(chat), Texts{"Ann Example says: hi there"});
  // A record that came through the conversation's address counts too.
  GameMsgStruct relayed = fromBob;
  relayed.tableId = kAnn;
  relayed.content = "relayed";
  EXPECT_TRUE(chat->updateNewMessageInChatTable(relayed));
  // Neither the sender nor the table address is Ann's now, so the message is refused although a
  // table address is set.
  fromBob.tableId = "table@game.tivoka.test";
  EXPECT_FALSE(chat->updateNewMessageInChatTable(fromBob));
  EXPECT_EQ(contents(chat), (Texts{"Ann Example says: hi there", "relayed"}));
  plat::TableViewCell* cell = table(chat, ChatLayer::kMessageTableTag)->cellAtIndex(0);
  ASSERT_NE(cell, nullptr);
  // Its left edge: margin + arrow width, whole.
  EXPECT_FLOAT_EQ(cell->getChildByTag(ChatLayer::kBubbleTag)->getPositionX(), 29);

  // A short message: a row 0.19 H high holding a bubble 0.16 H high.
  const plat::Size row = chat->tableCellSizeForIndex(table(chat, ChatLayer::kMessageTableTag), 0);
  // On the 640-point height the row is 121.6 points and the bubble 102.4, which leaves 19.2 points
  // between bubbles of neighbouring rows.
  EXPECT_FLOAT_EQ(row.height, 0.19f * 640);
  EXPECT_FLOAT_EQ(cell->getChildByTag(ChatLayer::kBubbleTag)->getContentSize().height, 0.16f * 640);
}

TEST_F(ChatLayerTest, PredefinedMessagesAddTrimmedRefuseDuplicatesAndDeleteTheLastOne) {
  hub->chat().m_pdmsArray = {"Good game", "Hurry up"};
  ChatLayer* chat = open();
  // Both texts are in the hub's list but not in the locally saved one, so neither row has a delete
  // button.
  EXPECT_EQ(pdmRows(chat), (std::vector<std::pair<std::string, bool>>{{"Good game", false}, {"Hurry up", false}}));

  tapMenu(chat, ChatLayer::kAddNewPdmMenuTag);
  EXPECT_TRUE(shown(chat, ChatLayer::kEntryBoxTag));
  EXPECT_FALSE(shown(chat, ChatLayer::kAddNewPdmMenuTag));
  // With the entry open the list gives up five bars of 0.11 of the height: 640 - 352 leaves 288
  // points.
  EXPECT_FLOAT_EQ(table(chat, ChatLayer::kPdmTableTag)->getViewSize().height, 640 - 5 * 0.11f * 640);
  // Blank: nothing happens, the entry stays.
  type(entryBox(chat), "   ");
  tapMenu(chat, ChatLayer::kAddPdmMenuTag);
  EXPECT_TRUE(shown(chat, ChatLayer::kEntryBoxTag));
  entryBox(chat)->setText("");
  type(entryBox(chat), "  Well played ");
  tapMenu(chat, ChatLayer::kAddPdmMenuTag);
  EXPECT_FALSE(shown(chat, ChatLayer::kEntryBoxTag));
  EXPECT_TRUE(shown(chat, ChatLayer::kAddNewPdmMenuTag));
  // The added text is trimmed, goes to the top of the list and is the one that can be deleted.
  EXPECT_EQ(pdmRows(chat), (std::vector<std::pair<std::string, bool>>{
                               {"Well played", true}, {"Good game", false}, {"Hurry up", false}}));

  // A server text is refused with the notice, and the entry closes.
  tapMenu(chat, ChatLayer::kAddNewPdmMenuTag);
  type(entryBox(chat), "Hurry up");
  tapMenu(chat, ChatLayer::kAddPdmMenuTag);
  auto* notice = dynamic_cast<PopUpDialog*>(engine->findByTag(ChatLayer::kNoticeTag));
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->getMessage(), "PDM Already Added");
  EXPECT_EQ(notice->getTitle(), "Zorva Tivoka");
  EXPECT_FALSE(shown(chat, ChatLayer::kEntryBoxTag));
  EXPECT_EQ(entryBox(chat)->getText(), "");
  // The notice is removed before going on, so it does not lie over the popup during the later
  // taps.
  notice->removeDialog();
  engine->frame();

  // A server row whose text is also saved gets the button; deleting takes
  // the last occurrence from the shown list.
  hub->chat().m_pdmsArray = {"Well played", "Good game", "Well played"};
  table(chat, ChatLayer::kPdmTableTag)->reloadData();
  auto rows = pdmRows(chat);
  ASSERT_EQ(rows.size(), 3u);
  // The delete button follows the text, not the row: "Well played" is in the saved list, so the
  // server's copy at the bottom has one too.
  EXPECT_TRUE(rows[2].second);
  plat::Node* panel = table(chat, ChatLayer::kPdmTableTag)->cellAtIndex(2)->getChildByTag(ChatLayer::kPdmPanelTag);
  plat::Node* deleteMenu = panel->getChildByTag(ChatLayer::kPdmDeleteMenuTag);
  engine->tapNode(deleteMenu->getChildByTag(ChatLayer::kPdmDeleteItemTag));
  // The texts at 0 and 2 are equal; the later one goes and the order of the rest is kept. The
  // saved copy goes as well, as the next check shows.
  EXPECT_EQ(hub->getPdmsArray(), (Texts{"Well played", "Good game"}));
  EXPECT_TRUE(hub->getLocalSavedPdms().empty());
}

TEST_F(ChatLayerTest, AnAddedMessageSurvivesARestartThroughTheSavedFile) {
  ChatLayer* chat = open();
  tapMenu(chat, ChatLayer::kAddNewPdmMenuTag);
  type(entryBox(chat), "See you");
  tapMenu(chat, ChatLayer::kAddPdmMenuTag);
  // Both lists in memory are emptied, so the text can come back only from the file.
  hub->chat().m_pdmsArray.clear();
  hub->chat().m_localSavedPdms.clear();
  // The old popup has to go first, so that the next open() builds a new one, which loads the saved
  // texts.
  hub->removeChatLayer();
  engine->frame();
  // A new popup reads the saved file again.
  chat = open();
  EXPECT_EQ(pdmRows(chat), (std::vector<std::pair<std::string, bool>>{{"See you", true}}));
}

TEST_F(ChatLayerTest, TappingAPredefinedMessageAppendsItCutAt160BytesOnACharacter) {
  // Each "é" takes two bytes in UTF-8, so this text is 20 bytes long with 10 characters.
  const std::string twenty = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // 10 x "é"
  hub->chat().m_pdmsArray = {"Nice", twenty};
  ChatLayer* chat = open();
  const std::string head(151, 'a');  // "é" would straddle byte 160 at 151 + 8..9
  chatBox(chat)->setText(head);
  engine->tapNode(table(chat, ChatLayer::kPdmTableTag)->cellAtIndex(1)->getChildByTag(ChatLayer::kPdmPanelTag));
  const std::string text = chatBox(chat)->getText();
  // The whole text would be 151 + 20 = 171 bytes. Nine more bytes would reach 160, but the ninth
  // is the first half of the fifth "é", so only four whole characters, 8 bytes, are added and the
  // length is 159.
  EXPECT_EQ(text.size(), 159u);
  EXPECT_EQ(text, head + twenty.substr(0, 8));
  EXPECT_TRUE(chat->messages().empty());  // not sent

  chatBox(chat)->setText("Hi ");
  engine->tapNode(table(chat, ChatLayer::kPdmTableTag)->cellAtIndex(0)->getChildByTag(ChatLayer::kPdmPanelTag));
  // The text is joined on as it is: the space between the words comes from the "Hi " already in
  // the box.
  EXPECT_EQ(chatBox(chat)->getText(), "Hi Nice");
}

TEST_F(ChatLayerTest, CollapsingWidensTheMessagesAndOpeningRestoresTheEntry) {
  ChatLayer* chat = open();
  // Collapse and open sit in the bottom bar's left corner, each item's middle
  // at its picture's width and height (the 40-point cross, the 48-point arrow).
  for (auto [tag, middle] :
       {std::pair{ChatLayer::kCollapseMenuTag, 40.0f}, std::pair{ChatLayer::kOpenMenuTag, 48.0f}}) {
    const plat::Rect item = EngineDriver::boxOnScreen(control(chat, tag)->getChildren().front());
    EXPECT_NEAR(item.getMidX(), middle, 1e-3) << tag;
    EXPECT_NEAR(item.getMidY(), middle, 1e-3) << tag;
  }
  // Beside the open panel the chat takes two thirds of the 960 width, and a bubble may be 160
  // points narrower than the chat.
  EXPECT_FLOAT_EQ(chat->bubbleWidth(), 480);
  EXPECT_FLOAT_EQ(chat->chatWidth(), 640);
  // The entry is opened before collapsing, so that opening the panel again has a state to bring
  // back.
  tapMenu(chat, ChatLayer::kAddNewPdmMenuTag);
  tapMenu(chat, ChatLayer::kCollapseMenuTag);
  // Collapsing gives the chat the panel's 320 points: 640 becomes 960 and the bubble width 480
  // becomes 800, still 160 less.
  EXPECT_FLOAT_EQ(chat->bubbleWidth(), 800);
  EXPECT_FLOAT_EQ(chat->chatWidth(), 960);
  // The message table is 2 points narrower than the chat in both states, 958 here and 638 with the
  // panel open.
  EXPECT_FLOAT_EQ(table(chat, ChatLayer::kMessageTableTag)->getViewSize().width, 958);
  for (int tag : {ChatLayer::kPdmTableTag, ChatLayer::kPdmBackgroundTag, ChatLayer::kCollapseMenuTag,
                  ChatLayer::kEntryBoxTag, ChatLayer::kAddPdmMenuTag, ChatLayer::kCancelPdmMenuTag,
                  ChatLayer::kDividerTag, ChatLayer::kAddNewPdmMenuTag})
    EXPECT_FALSE(shown(chat, tag)) << tag;
  EXPECT_TRUE(shown(chat, ChatLayer::kOpenMenuTag));
  EXPECT_TRUE(testsupport::matchesSnapshot("chat_popup_collapsed", chat));

  tapMenu(chat, ChatLayer::kOpenMenuTag);
  EXPECT_FLOAT_EQ(chat->bubbleWidth(), 480);
  EXPECT_FLOAT_EQ(chat->chatWidth(), 640);
  EXPECT_FLOAT_EQ(table(chat, ChatLayer::kMessageTableTag)->getViewSize().width, 638);
  for (int tag : {ChatLayer::kEntryBoxTag, ChatLayer::kAddPdmMenuTag, ChatLayer::kCancelPdmMenuTag,
                  ChatLayer::kPdmTableTag, ChatLayer::kDividerTag})
    EXPECT_TRUE(shown(chat, tag)) << tag;
  // The entry takes the place of "Add New PDM", so the button stays hidden while the entry is back
  // on screen.
  EXPECT_FALSE(shown(chat, ChatLayer::kAddNewPdmMenuTag));
  EXPECT_FALSE(shown(chat, ChatLayer::kOpenMenuTag));

  // Without the entry open, collapsing and opening bring "Add New PDM" back.
  tapMenu(chat, ChatLayer::kCancelPdmMenuTag);
  tapMenu(chat, ChatLayer::kCollapseMenuTag);
  tapMenu(chat, ChatLayer::kOpenMenuTag);
  EXPECT_TRUE(shown(chat, ChatLayer::kAddNewPdmMenuTag));
  EXPECT_FALSE(shown(chat, ChatLayer::kEntryBoxTag));
}

TEST_F(ChatLayerTest, WithChatSwitchedOffOnlyTheBarsAndTheNoticeShowUntilEnabled) {
  plat::UserDefault::getInstance()->setBoolForKey(ChatLayer::kChatSettingKey, false);
  // The setting lives in two places, the stored key and the hub's flag, and the test turns both
  // off before the popup is built.
  hub->m_isChatNotificationOn = false;
  ChatLayer* chat = open();
  EXPECT_TRUE(shown(chat, ChatLayer::kDisabledNoticeTag));
  for (int tag : {ChatLayer::kPdmTableTag, ChatLayer::kMessageTableTag, ChatLayer::kSendMenuTag,
                  ChatLayer::kChatBoxTag, ChatLayer::kCollapseMenuTag, ChatLayer::kTopLineTag})
    EXPECT_FALSE(shown(chat, tag)) << tag;
  EXPECT_TRUE(testsupport::matchesSnapshot("chat_popup_disabled", chat));

  engine->tapNode(engine->findLabel("Enable Chat"));
  EXPECT_FALSE(shown(chat, ChatLayer::kDisabledNoticeTag));
  EXPECT_TRUE(shown(chat, ChatLayer::kChatBoxTag));
  // Enabling must switch both places back: the flag in memory here and the stored key below.
  EXPECT_TRUE(hub->m_isChatNotificationOn);
  plat::UserDefault::destroyInstance();  // what the file holds
  // The default is false, so true can come only from a value that was written out before the
  // instance was destroyed.
  EXPECT_TRUE(plat::UserDefault::getInstance()->getBoolForKey(ChatLayer::kChatSettingKey, false));
}

TEST_F(ChatLayerTest, TheBackKeyClosesThePopupAndReachesNothingBelow) {
  int keysBelow = 0;
  auto* below = plat::EventListenerKeyboard::create();
  below->onKeyReleased = [&](plat::EventKeyboard::KeyCode, plat::Event*) { ++keysBelow; };
  // The listeners below sit on the main layer, so they would hear whatever the popup lets through.
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(below, engine->mainLayer());
  int touchesBelow = 0;
  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->onTouchBegan = [&](plat::Touch*, plat::Event*) { return ++touchesBelow > 0; };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, engine->mainLayer());

  ChatLayer* chat = open();
  ASSERT_NE(chat, nullptr);
  // A tap within the popup must stop there, as the listener below would count and claim it.
  engine->tap({300, 300});
  EXPECT_EQ(touchesBelow, 0);
  engine->key(plat::EventKeyboard::KeyCode::KEY_ENTER);
  // Another key leaves the popup open, and it is kept from the layers below too, since the count
  // is checked after both keys.
  EXPECT_EQ(hub->getChatLayer(), chat);
  engine->backKey();
  engine->frame();
  EXPECT_EQ(hub->getChatLayer(), nullptr);
  EXPECT_EQ(keysBelow, 0);
  // The popup's private records went with it; the store kept what was sent.
}

TEST_F(ChatLayerTest, CloseAfterSendClosesOnTheFirstSend) {
  // The second argument asks the popup to close itself once a message has been sent.
  ChatLayer* chat = open(kAnn, true);
  type(chatBox(chat), "bye");
  tapMenu(chat, ChatLayer::kSendMenuTag);
  engine->frame();
  EXPECT_EQ(hub->getChatLayer(), nullptr);
  // Closing straight after the send must not lose the message: its row is in the database.
  EXPECT_EQ(storedRows(kAnn), 1);
}

TEST_F(ChatLayerTest, WithoutAFriendTheTitleIsGameChatAndWithoutAnOwnRecordNothingIsStored) {
  // Removing the own record leaves no name to put before "says:", so the line below begins with a
  // space.
  hub->signIn().m_mineInfo.reset();
  ChatLayer* chat = open("stranger@guest.tivoka.test");
  EXPECT_NE(engine->findLabel("Game Chat"), nullptr);
  type(chatBox(chat), "hi");
  tapMenu(chat, ChatLayer::kSendMenuTag);
  EXPECT_EQ(contents(chat), Texts{" says: hi"});
  // The message is shown in the popup but not written, which separates the list on screen from the
  // database.
  EXPECT_EQ(storedRows("stranger@guest.tivoka.test"), 0);
}

TEST_F(ChatLayerTest, PicturesOfTheOpenPopupWithMessagesAndWithTheEntryOpen) {
  hub->chat().m_pdmsArray = {"Good game", "Hurry up, it is your turn", "Well played"};
  // The text is in both lists, so the picture shows one row with a delete button among rows
  // without.
  hub->chat().m_localSavedPdms = {"Well played"};
  ChatLayer* chat = open();
  GameMsgStruct fromAnn;
  fromAnn.sender = kAnn;
  // Long enough to need more than a short bubble, so the picture also covers a row that has to fit
  // its text.
  fromAnn.content = "Ann Example says: are you there? The table is waiting for a fourth player";
  fromAnn.msgReceivedType = GameMsgStruct::RECEIVED;
  chat->updateNewMessageInChatTable(fromAnn);
  type(chatBox(chat), "coming");
  tapMenu(chat, ChatLayer::kSendMenuTag);
  // Typed after the send, so the picture has text in the box as well as a sent bubble.
  type(chatBox(chat), "typed, not sent");
  EXPECT_TRUE(testsupport::matchesSnapshot("chat_popup_open", chat));

  tapMenu(chat, ChatLayer::kAddNewPdmMenuTag);
  type(entryBox(chat), "See you");
  EXPECT_TRUE(testsupport::matchesSnapshot("chat_popup_entry", chat));
}

// The table's chat is the table model's list: shown, appended to, never stored.
TEST_F(ChatLayerTest, TheTablesChatLivesInTheTableModel) {
  const std::string tableId = apptest::kOnlineTableId;
  hub->setGame(std::make_unique<Game>(*hub, apptest::onlineTableRecord(tableId)));
  hub->setGameViewController(std::make_unique<MainView>());
  hub->m_gameViewController->setTableId(tableId);
  GameMsgStruct earlier;
  earlier.sender = "ann@tivoka.test";
  earlier.content = "Ann says : hello table";
  earlier.msgReceivedType = GameMsgStruct::RECEIVED;
  // Put into the table model before the popup opens, so its appearance shows that the popup reads
  // the model's list.
  hub->m_game->addMessageToTableChatVector(earlier);

  ChatLayer* chat = open(tableId);
  EXPECT_FALSE(chat->isPrivateConversation());
  EXPECT_NE(engine->findLabel("Game Chat"), nullptr);
  EXPECT_EQ(contents(chat), Texts{"Ann says : hello table"});
  type(chatBox(chat), "hi all");
  tapMenu(chat, ChatLayer::kSendMenuTag);
  EXPECT_EQ(contents(chat), (Texts{"Ann says : hello table", "Me says: hi all"}));
  // The sent line was added to the model as well, making two, so the popup and the game share one
  // conversation.
  EXPECT_EQ(hub->m_game->getTableChatVector().size(), 2u);
  EXPECT_EQ(storedRows(tableId), 0);
  // The table model going leaves the popup with a list of its own.
  hub->setGame(nullptr);
  EXPECT_TRUE(chat->messages().empty());
  // Updating must still work once the model is gone, with the popup now on its own empty list.
  chat->updateChatTable();
}

// Runs the same popup with a real connection, for checking what leaves the client.
class ChatLayerServerTest : public ChatLayerTest {
 protected:
  // The server is started before the base set-up launches the lobby, and the sign-in follows once
  // the lobby and the friend are in place.
  void SetUp() override {
    startServer();
    ChatLayerTest::SetUp();
    signInAsGuest();
  }
};

// The typed text goes to the peer's address as typed (trimmed), not the
// composed "says:" line.
TEST_F(ChatLayerServerTest, ASentTextReachesTheServerAsTyped) {
  ChatLayer* chat = open();
  type(chatBox(chat), "  it's <fine> & \"quoted\"  ");
  tapMenu(chat, ChatLayer::kSendMenuTag);
  std::vector<testsupport::ServerLogEvent> messages;
  // Sending is not finished when the tap returns, so the test pumps until the server has logged a
  // message, collecting afresh on each try.
  ASSERT_TRUE(pumpUntil([&] {
    messages.clear();
    for (const auto& e : stanzas())
      if (e.str("name") == "message") messages.push_back(e);
    return !messages.empty();
  }));
  const std::string xml = messages[0].str("xml");
  // The stanza is addressed to Ann's bare address, the same string the chat was opened with.
  EXPECT_NE(xml.find("to=\"" + kAnn + "\""), std::string::npos) << xml;
  // The outer spaces are gone and the markup characters are escaped: "<" and ">" become entities
  // and "&" becomes "&amp;", while the apostrophe and the quotes stay as typed, which is valid
  // inside element text.
  EXPECT_NE(xml.find("<body>it's &lt;fine&gt; &amp; \"quoted\"</body>"), std::string::npos) << xml;
}

}  // namespace
