// The settings list: its thirteen rows and their sizes, the switches after
// a first launch, the push switch stored, flushed and telling the session,
// sections doing nothing, the help dialog and its mail, the privacy and
// terms pages (https only from the server), the back key with sound options
// open, and a snapshot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/lobby/AboutGameLayer.h"
#include "Classes/lobby/SettingLayer.h"
#include "Classes/lobby/SoundOptionLayer.h"
#include "Classes/ui/PopUpDialog.h"
#include "GameLib/services/device/PushNotificationHelper.h"
#include "GameLib/services/device/SessionLink.h"
#include "platform/UserDefault.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TableView.h"
#include "tests/Classes/lobby/PopupTestSupport.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::EngineDriver;

// Keeps each push token in the order it was sent, empty ones included, so a test can compare the
// whole sequence.
class RecordingSession : public zorva::SessionControl {
 public:
  std::string myJidNode() override { return "me"; }
  std::string loginSecret() override { return ""; }
  void SetPushToken(const std::string& token) override { tokens.push_back(token); }
  std::vector<std::string> tokens;
};

// Rows are driven through the layer's own table callbacks, not by touches on the screen, so a test
// can reach a row by its index wherever the list is scrolled.
class SettingLayerTest : public popuptest::PopupFixture {
 protected:
  SettingLayer* openSettings() {
    SettingLayer* settings = SettingLayer::createSettingLayer();
    open(settings, SettingLayer::kLobbyDepth, SettingLayer::kLobbyTag);
    return settings;
  }
  // The row's cell, built the way the table asks for it.
  plat::TableViewCell* row(SettingLayer* settings, int index) {
    settings->getTableView()->updateCellAtIndex(index);
    return settings->tableCellAtIndex(settings->getTableView(), index);
  }
  void tapRow(SettingLayer* settings, int index) {
    plat::TableViewCell* cell = row(settings, index);
    // The touch callback gets the cell but no index, so the cell has to carry it.
    cell->setIdx(index);
    settings->tableCellTouched(settings->getTableView(), cell);
    // A plain pointer that retains nothing: the tests read it straight after the tap, before
    // another frame runs.
    lastCell = cell;
  }
  // The switch hangs under the row's background, not under the cell itself. A row without a switch
  // gives the empty string, because pictureOf accepts null; a cell without a background would
  // crash here.
  std::string switchPicture(plat::TableViewCell* cell) {
    plat::Node* background = cell->getChildByTag(SettingLayer::kRowBackgroundTag);
    return popuptest::pictureOf(background->getChildByTag(SettingLayer::kSwitchTag));
  }
  plat::TableViewCell* lastCell = nullptr;
};

// Walks the rows once and derives each expected size and picture from isSection, then checks the
// totals. A row that changed kind would therefore show up in the counts even if its own look were
// consistent.
TEST_F(SettingLayerTest, ThirteenRowsInThreeSectionsWithThreeSwitches) {
  launchToLobby();
  SettingLayer* settings = openSettings();
  ASSERT_EQ(settings->getRowTexts().size(), 13u);
  int sections = 0, switches = 0;
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(settings->getRowTexts()[i]);
    const bool section = SettingLayer::isSection(settings->getRowTexts()[i]);
    const plat::Size size = settings->tableCellSizeForIndex(settings->getTableView(), i);
    EXPECT_EQ(size.height, section ? 50 : 80);
    EXPECT_EQ(size.width, 960);
    plat::Node* background = row(settings, i)->getChildByTag(SettingLayer::kRowBackgroundTag);
    ASSERT_NE(background, nullptr);
    // A section's background is 49 high in a cell of 50, which leaves one unit uncovered; other
    // rows fill their 80.
    EXPECT_EQ(background->getContentSize().height, section ? 49 : 80);
    EXPECT_EQ(popuptest::pictureOf(background), section ? "tvka_lb_mainplayer.png" : "tvka_shop_skubg2.png");
    if (!section) {
      EXPECT_EQ(background->getColor(), plat::Color3B(17, 69, 200));
    }
    // The bool adds 1 for a section and 0 otherwise.
    sections += section;
    if (background->getChildByTag(SettingLayer::kSwitchTag)) {
      ++switches;
      EXPECT_EQ(switchPicture(row(settings, i)), "onbtn.png");
    }
  }
  EXPECT_EQ(sections, 3);
  EXPECT_EQ(switches, 3);
  // The help row reads "Help & Support : ".
  EXPECT_EQ(popuptest::labelsUnder(row(settings, 10)), (std::vector<std::string>{"Help & Support : "}));
}

TEST_F(SettingLayerTest, ThePushSwitchIsStoredAndTellsTheSession) {
  launchToLobby();
  RecordingSession session;
  zorva::setSessionControl(&session);
  // The helper needs a token before the switch is used, or turning push back on would have none to
  // send again.
  zorva::PushNotificationHelper::getInstance()->OnPushTokenReceived("tok-1");
  // Drops whatever the arrival of the token sent, so the list compared below holds only what the
  // two taps caused.
  session.tokens.clear();
  SettingLayer* settings = openSettings();
  tapRow(settings, 5);
  EXPECT_EQ(switchPicture(lastCell), "offbtn.png");
  EXPECT_FALSE(hub->m_isPushEnabled);
  plat::UserDefault::destroyInstance();  // a restart reads what was flushed
  // The fallback is the opposite of the expected value, so a key that was never written fails the
  // check. The reads below do the same.
  EXPECT_FALSE(plat::UserDefault::getInstance()->getBoolForKey(SettingLayer::kPushKey, true));
  tapRow(settings, 5);
  EXPECT_EQ(switchPicture(lastCell), "onbtn.png");
  EXPECT_TRUE(hub->m_isPushEnabled);
  plat::UserDefault::destroyInstance();
  EXPECT_TRUE(plat::UserDefault::getInstance()->getBoolForKey(SettingLayer::kPushKey, false));
  // Switching off sends an empty token, and switching on sends the stored "tok-1" again.
  EXPECT_EQ(session.tokens, (std::vector<std::string>{"", "tok-1"}));
  // The session lives on this test's stack, so the global pointer to it must be cleared before the
  // test returns.
  zorva::setSessionControl(nullptr);

  // The two other switches write their own keys.
  tapRow(settings, 6);
  tapRow(settings, 7);
  EXPECT_FALSE(hub->m_isActivityNotificationOn);
  EXPECT_FALSE(hub->m_isChatNotificationOn);
  // Read without a store restart, unlike the push key above, so this covers the written value but
  // not the flush.
  EXPECT_FALSE(plat::UserDefault::getInstance()->getBoolForKey(SettingLayer::kActivityKey, true));
  EXPECT_FALSE(plat::UserDefault::getInstance()->getBoolForKey(SettingLayer::kChatKey, true));
}

TEST_F(SettingLayerTest, SectionsDoNothingAndTheInformationRowsAct) {
  launchToLobby();
  SettingLayer* settings = openSettings();
  // Taken before any tap as the baseline: a section row that opened something under the settings
  // would raise the count.
  const size_t children = settings->getChildrenCount();
  for (int section : {0, 3, 8}) tapRow(settings, section);
  EXPECT_EQ(settings->getChildrenCount(), children);
  EXPECT_EQ(engine->findByTag(PopUpDialog::kNoticeTag), nullptr);

  tapRow(settings, 10);
  auto* help = dynamic_cast<PopUpDialog*>(engine->findByTag(PopUpDialog::kNoticeTag));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->getTitle(), SettingLayer::kHelpTitle);
  EXPECT_EQ(help->getMessage(), "Please write an email to : " + hub->getQueryAndSupportUrl());
  // The Java side must be in place before the button is tapped, because the press calls it.
  apptest::installLinkAndMailJava();
  engine->tapNode(engine->findByTag(PopUpDialog::kPositiveButtonTag));
  const auto mails = apptest::javaCalls("WriteEmailTo");
  // Stops the test here if no mail was asked for, since the next line reads the first entry.
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0][0], hub->getQueryAndSupportUrl());

  tapRow(settings, 4);
  EXPECT_NE(EngineDriver::findAll(settings, [](plat::Node* n) { return dynamic_cast<SoundOptionLayer*>(n); }).size(), 0u);
  tapRow(settings, 9);
  EXPECT_NE(EngineDriver::findAll(settings, [](plat::Node* n) { return dynamic_cast<AboutGameLayer*>(n); }).size(), 0u);
}

TEST_F(SettingLayerTest, PrivacyAndTermsPagesFromTheServerOpenOnlyOverHttps) {
  launchToLobby();
  // Both defaults are read before the loop hands the hub any server addresses, as they are the
  // expected result for each refused case.
  const std::string privacyDefault = hub->getPrivacyAndLegalUrl();
  const std::string termsDefault = hub->getTermsAndConditionsUrl();
  const struct {
    std::string given;
    bool taken;
  } cases[] = {{"https://legal.tivoka.example/privacy", true},
               {"http://legal.tivoka.example/privacy", false},
               {"javascript:alert(1)", false},
               {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    // A new record per case, so no address carries over from the one before.
    hub->m_gameStuff = std::make_unique<GameStuffStruct>();
    // Both fields get the same address, so one flag serves for both getters.
    hub->m_gameStuff->tnc = c.given;
    hub->m_gameStuff->termsAndConditions = c.given;
    EXPECT_EQ(hub->getPrivacyAndLegalUrl(), c.taken ? c.given : privacyDefault);
    EXPECT_EQ(hub->getTermsAndConditionsUrl(), c.taken ? c.given : termsDefault);
  }
}

TEST_F(SettingLayerTest, TheBackKeyWithSoundOptionsOpenClosesOnlyThose) {
  launchToLobby();
  SettingLayer* settings = openSettings();
  tapRow(settings, 4);
  // tapRow steps no frame, so the popup gets one here before the key is pressed.
  engine->frame();
  engine->backKey();
  EXPECT_TRUE(EngineDriver::findAll(settings, [](plat::Node* n) { return dynamic_cast<SoundOptionLayer*>(n); }).empty());
  // Compares with the same pointer: the settings layer must have stayed, not been closed and
  // opened again.
  EXPECT_EQ(engine->findByTag(SettingLayer::kLobbyTag), settings);
  engine->backKey();
  EXPECT_EQ(engine->findByTag(SettingLayer::kLobbyTag), nullptr);
}

TEST_F(SettingLayerTest, Snapshot) {
  launchToLobby();
  // Set before the layer is opened, so its rows are built with the chat switch off.
  hub->m_isChatNotificationOn = false;
  SettingLayer* settings = openSettings();
  EXPECT_TRUE(testsupport::matchesSnapshot("lobby_settings", settings));
}

}  // namespace
