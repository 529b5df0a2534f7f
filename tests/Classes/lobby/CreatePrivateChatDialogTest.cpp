// The private message dialog over the lobby's main layer (where the table
// screen would hold it): blank texts, the text going out as typed, closing
// by touch outside, by Close, by the back key and after a send, the
// 80-character field; its picture.
#include "Classes/lobby/CreatePrivateChatDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/game/TableObjects.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "tests/Classes/app/HubPeersTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::EngineDriver;

// Drives the private message dialog through the test engine and checks its effects from two sides:
// the node tree on the client and the stanzas that reached the server. open() puts the dialog on
// the main layer, type() and tapSend() act as the user would, and isOpen() and sentMessages() read
// the outcome. A send takes effect in steps: the field empties at the tap, the dialog leaves a
// frame later, and the message reaches the server some time after that. Tests that call the dialog
// after it may have closed first take a RefPtr to it.
const std::string kAnn = "ann@guest.tivoka.test";

Player annAtTheTable() {
  PlayerInfoStruct record;
  record.playerId = kAnn;
  record.name = "Ann";
  return Player(record);
}

class PrivateChatDialogTest : public apptest::HubPeersFixture {
 protected:
  void SetUp() override {
    startServer();
    launchToLobby();
    signInAsGuest();
    hub->signIn().m_mineInfo = std::make_unique<CFriend>("Me", "me", myJid(), "online");
  }
  CreatePrivateChatDialog* open(bool withPlayer = true) {
    CreatePrivateChatDialog* dialog = CreatePrivateChatDialog::createPrivateChatDialog();
    // This player lives only until open() returns, while sends happen later, so the dialog must
    // not depend on the pointer it is handed here.
    const Player ann = annAtTheTable();
    if (withPlayer) dialog->setTuvekPlayer(&ann);
    engine->mainLayer()->addChild(dialog, CreatePrivateChatDialog::kDepth);
    engine->frame();
    return dialog;
  }
  bool isOpen(CreatePrivateChatDialog* dialog) {
    // Compares addresses and never reads through the pointer, so it may be asked about a dialog
    // that has already been released.
    return !engine->findAll([dialog](plat::Node* n) { return n == dialog; }).empty();
  }
  void type(plat::EditBox* box, const std::string& text) {
    box->openKeyboard();
    box->typeText(text);
  }
  void tapSend(CreatePrivateChatDialog*) { engine->tapNode(engine->findLabel("Send")); }
  // The chat messages the server received, as their XML.
  std::vector<std::string> sentMessages() {
    std::vector<std::string> xml;
    // Other kinds of stanza are skipped, so an empty result means that no chat message came, not
    // that there was no traffic.
    for (const auto& e : stanzas())
      if (e.str("name") == "message") xml.push_back(e.str("xml"));
    return xml;
  }
};

TEST_F(PrivateChatDialogTest, ABlankTextIsClearedAndTheDialogStays) {
  CreatePrivateChatDialog* dialog = open();
  type(dialog->getTextField(), "    ");
  tapSend(dialog);
  // A successful send closes the dialog after one frame, so three frames would expose a late
  // close.
  engine->frame(3);
  EXPECT_TRUE(isOpen(dialog));
  EXPECT_EQ(dialog->getTextField()->getText(), "");
}

TEST_F(PrivateChatDialogTest, TheTextGoesOutAsTypedAndTheDialogClosesAFrameLater) {
  CreatePrivateChatDialog* dialog = open();
  type(dialog->getTextField(), "  hi ann  ");
  // Closing takes the dialog off the layer; this reference keeps it alive for the call at the end
  // of the test.
  plat::RefPtr<CreatePrivateChatDialog> keep(dialog);
  tapSend(dialog);
  EXPECT_EQ(dialog->getTextField()->getText(), "");
  engine->frame();
  EXPECT_FALSE(isOpen(dialog));
  // The send is asynchronous, and the assertion also guards the [0] below against an empty list.
  ASSERT_TRUE(pumpUntil([&] { return !sentMessages().empty(); }));
  const std::string xml = sentMessages()[0];
  EXPECT_NE(xml.find("to=\"" + kAnn + "\""), std::string::npos) << xml;
  // The outer spaces survive: blankness decides whether to send, but the text itself is not
  // trimmed.
  EXPECT_NE(xml.find("<body>  hi ann  </body>"), std::string::npos) << xml;
  // A second close (Close after the send) does nothing.
  dialog->closeChatButtonPressed();
}

TEST_F(PrivateChatDialogTest, TheKeyboardsSendKeySendsLikeTheButton) {
  CreatePrivateChatDialog* dialog = open();
  type(dialog->getTextField(), "by key");
  dialog->getTextField()->pressReturn();
  engine->frame();
  EXPECT_FALSE(isOpen(dialog));
  ASSERT_TRUE(pumpUntil([&] { return !sentMessages().empty(); }));
  EXPECT_NE(sentMessages()[0].find("<body>by key</body>"), std::string::npos);
}

TEST_F(PrivateChatDialogTest, TouchesInsideKeepItAndOutsideCloseItWithoutSending) {
  CreatePrivateChatDialog* dialog = open();
  plat::RefPtr<CreatePrivateChatDialog> keep(dialog);
  type(dialog->getTextField(), "not sent");
  // The bubble is measured while the dialog is open, because getBubble() is null once it has
  // closed.
  const plat::Rect bubble = EngineDriver::boxOnScreen(dialog->getBubble());
  engine->tap({bubble.getMidX(), bubble.getMidY()});
  EXPECT_TRUE(isOpen(dialog));
  engine->tap({480, 100});
  EXPECT_FALSE(isOpen(dialog));
  EXPECT_EQ(dialog->getBubble(), nullptr);
  engine->frame(3);
  // A missing message proves something only after the server has had time to receive one, hence
  // the round trip first.
  ASSERT_TRUE(roundTrip());
  EXPECT_TRUE(sentMessages().empty());
}

TEST_F(PrivateChatDialogTest, CloseAndTheBackKeyClose) {
  CreatePrivateChatDialog* dialog = open();
  engine->tapNode(engine->findLabel("Close"));
  EXPECT_FALSE(isOpen(dialog));
  dialog = open();
  engine->backKey();
  EXPECT_FALSE(isOpen(dialog));
}

TEST_F(PrivateChatDialogTest, TheFieldTakes80Characters) {
  CreatePrivateChatDialog* dialog = open();
  // The 81st character differs from the rest, so the check shows that it is the last one typed
  // that is dropped.
  type(dialog->getTextField(), std::string(80, 'x') + "y");
  EXPECT_EQ(dialog->getTextField()->getText(), std::string(80, 'x'));
  EXPECT_EQ(dialog->getTextField()->getMaxLength(), 80);
}

TEST_F(PrivateChatDialogTest, WithoutAPlayerNothingIsSent) {
  CreatePrivateChatDialog* dialog = open(false);
  type(dialog->getTextField(), "to nobody");
  tapSend(dialog);
  engine->frame(2);
  // The text is not blank, so it is the missing player alone that keeps the dialog open here.
  EXPECT_TRUE(isOpen(dialog));
  ASSERT_TRUE(roundTrip());
  EXPECT_TRUE(sentMessages().empty());
}

TEST_F(PrivateChatDialogTest, Picture) {
  CreatePrivateChatDialog* dialog = open();
  type(dialog->getTextField(), "Good luck!");
  EXPECT_TRUE(testsupport::matchesSnapshot("private_chat_dialog", dialog));
}

}  // namespace
