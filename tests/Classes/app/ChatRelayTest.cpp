// The chat relay: messages sent to the first or the alternative address, the
// chat popup, and the predefined messages from the server and from the
// user's own saved file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/ChatLayer.h"
#include "platform/FileUtils.h"
#include "platform/engine/Value.h"
#include "tests/Classes/app/HubPeersTestSupport.h"

namespace {

using Texts = std::vector<std::string>;

class ChatRelayTest : public apptest::HubPeersFixture {
 protected:
  std::string pdmFile() const { return home->path() + "PDM_PLIST_NAME"; }
  void writeSaved(const Texts& texts) {
    plat::ValueVector values;
    for (const std::string& text : texts) values.emplace_back(text);
    plat::ValueMap map;
    map["PDM_PLIST_KEY"] = plat::Value(values);
    ASSERT_TRUE(plat::FileUtils::getInstance()->writeToFile(map, pdmFile()));
  }
  Texts readSaved() const {
    Texts texts;
    const plat::ValueMap map = plat::FileUtils::getInstance()->getValueMapFromFile(pdmFile());
    auto entry = map.find("PDM_PLIST_KEY");
    if (entry == map.end()) return texts;
    for (const plat::Value& value : entry->second.asValueVector()) texts.push_back(value.asString());
    return texts;
  }
  std::unique_ptr<GamePdmsStruct> serverList(const Texts& texts) {
    auto record = std::make_unique<GamePdmsStruct>();
    record->pdms = texts;
    return record;
  }
};

TEST_F(ChatRelayTest, AMissingOrBrokenFileChangesNothing) {
  launchToLobby();
  hub->chat().m_pdmsArray = {"Hi"};
  hub->readLocallySavedPdms();
  EXPECT_EQ(hub->getPdmsArray(), Texts{"Hi"});
  EXPECT_TRUE(hub->getLocalSavedPdms().empty());
  testsupport::writeWholeFile(pdmFile(), "not a dictionary");
  hub->readLocallySavedPdms();
  EXPECT_EQ(hub->getPdmsArray(), Texts{"Hi"});
  // The server's list alone, without a file.
  hub->OnGetPdmsSuccess(serverList({"Good game", "Hurry"}));
  EXPECT_EQ(hub->getPdmsArray(), (Texts{"Good game", "Hurry"}));
}

// The saved messages come first; one the server also sends is there twice.
TEST_F(ChatRelayTest, SavedMessagesComeFirstAndDuplicatesStayAfterSignIn) {
  launchToLobby();
  writeSaved({"Hi", "GG", "Hi"});
  hub->OnGetPdmsSuccess(serverList({"GG", "Bye"}));
  EXPECT_EQ(hub->getPdmsArray(), (Texts{"Hi", "GG", "GG", "Bye"}));
  EXPECT_EQ(hub->getLocalSavedPdms(), (Texts{"Hi", "GG"}));
  EXPECT_TRUE(hub->isPdmExist("Bye"));
  EXPECT_TRUE(hub->isPdmExist("Hi"));
  EXPECT_FALSE(hub->isPdmExist("hi"));

  // A second answer rebuilds the combined list; the saved list keeps its own.
  hub->OnGetPdmsSuccess(serverList({"New"}));
  EXPECT_EQ(hub->getPdmsArray(), (Texts{"Hi", "GG", "New"}));
  EXPECT_EQ(hub->getLocalSavedPdms(), (Texts{"Hi", "GG"}));
  // A failed answer only reads the file again.
  hub->chat().m_pdmsArray.clear();
  hub->readLocallySavedPdms();
  EXPECT_EQ(hub->getPdmsArray(), (Texts{"Hi", "GG"}));
}

TEST_F(ChatRelayTest, AddingAndDeletingKeepTheirPlacesAndTheFile) {
  launchToLobby();
  writeSaved({"GG"});
  hub->OnGetPdmsSuccess(serverList({"GG", "Bye"}));
  hub->pushDataIntoPdmArray("Well played");
  EXPECT_EQ(hub->getPdmsArray(), (Texts{"Well played", "GG", "GG", "Bye"}));
  EXPECT_EQ(hub->getLocalSavedPdms(), (Texts{"GG", "Well played"}));
  EXPECT_EQ(readSaved(), (Texts{"GG", "Well played"}));

  // Only the last "GG" of each list goes.
  hub->popDataIntoPdmArray("GG");
  EXPECT_EQ(hub->getPdmsArray(), (Texts{"Well played", "GG", "Bye"}));
  EXPECT_EQ(hub->getLocalSavedPdms(), (Texts{"Well played"}));
  EXPECT_EQ(readSaved(), (Texts{"Well played"}));
  // A text no list holds changes nothing but is written all the same.
  hub->popDataIntoPdmArray("absent");
  EXPECT_EQ(hub->getPdmsArray(), (Texts{"Well played", "GG", "Bye"}));
  EXPECT_EQ(readSaved(), (Texts{"Well played"}));

  // What was saved is there for the next run.
  hub->chat().m_pdmsArray.clear();
  hub->chat().m_localSavedPdms.clear();
  hub->readLocallySavedPdms();
  EXPECT_EQ(hub->getLocalSavedPdms(), (Texts{"Well played"}));
}

TEST_F(ChatRelayTest, ChatGoesToTheAlternativeAddressWhenThereIsOne) {
  startServer();
  launchToLobby();
  signInAsGuest();
  hub->sendGameMessage("ann@guest.tivoka.test", "hello ann", "");
  hub->sendGameMessage("ann@guest.tivoka.test", "hello table", "table7@game.tivoka.test");
  std::vector<testsupport::ServerLogEvent> messages;
  ASSERT_TRUE(pumpUntil([&] {
    messages.clear();
    for (const auto& e : stanzas())
      if (e.str("name") == "message") messages.push_back(e);
    return messages.size() == 2;
  }));
  EXPECT_NE(messages[0].str("xml").find("to=\"ann@guest.tivoka.test\""), std::string::npos) << messages[0].str("xml");
  EXPECT_NE(messages[0].str("xml").find("hello ann"), std::string::npos);
  EXPECT_NE(messages[1].str("xml").find("to=\"table7@game.tivoka.test\""), std::string::npos) << messages[1].str("xml");
  EXPECT_NE(messages[1].str("xml").find("hello table"), std::string::npos);
}

TEST_F(ChatRelayTest, TheChatPopupOverTheCurrentScreen) {
  launchToLobby();
  EXPECT_EQ(hub->getChatLayer(), nullptr);
  hub->showChatLayerFor("ann@guest.tivoka.test", true);
  ChatLayer* chat = hub->getChatLayer();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->getParent(), engine->mainLayer());
  EXPECT_EQ(chat->getLocalZOrder(), AppController::kChatLayerTag);
  EXPECT_EQ(chat->getJId(), "ann@guest.tivoka.test");
  EXPECT_TRUE(chat->closesAfterSend());
  hub->removeChatLayer();
  EXPECT_EQ(hub->getChatLayer(), nullptr);
  engine->frame();
  hub->removeChatLayer();
}

}  // namespace
