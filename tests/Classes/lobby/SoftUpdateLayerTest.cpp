// The update prompt: attached once per parent, over the table on its play
// layer, the banner replaced only by a picture that arrives with 200, the
// "UPDATE NOW" asking the hub and staying, closing by
// the cross, a touch outside the banner or the back key, and a snapshot.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/game/Game.h"
#include "Classes/lobby/SoftUpdateLayer.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/SystemLog.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "tests/Classes/lobby/PopupTestSupport.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestHome.h"

namespace {

using testsupport::EngineDriver;

class SoftUpdateLayerTest : public popuptest::PopupFixture {
 protected:
  SoftUpdateLayer* prompt(const std::string& banner = "") {
    SoftUpdateLayer* layer = SoftUpdateLayer::createLayer({"market://details?id=com.tivoka", banner});
    engine->frame();
    return layer;
  }
  plat::Sprite* banner(SoftUpdateLayer* layer) {
    return layer->getDimLayer()->getChildByTag<plat::Sprite*>(SoftUpdateLayer::kBannerTag);
  }
  plat::Node* updateButton(SoftUpdateLayer* layer) {
    return banner(layer)->getChildByTag(SoftUpdateLayer::kUpdateMenuTag)->getChildren().front();
  }
};

TEST_F(SoftUpdateLayerTest, AttachedOncePerParentWithItsTagAndDepth) {
  launchToLobby();
  SoftUpdateLayer* first = prompt();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getParent(), engine->mainLayer());
  EXPECT_EQ(first->getTag(), 6000);
  EXPECT_EQ(first->getLocalZOrder(), 35000);
  EXPECT_EQ(first->getFirstText(), "market://details?id=com.tivoka");
  // A second one is not attached; the frame's pool frees it.
  SoftUpdateLayer* second = SoftUpdateLayer::createLayer({"market://details?id=com.tivoka", ""});
  EXPECT_EQ(second->getParent(), nullptr);
  engine->frame();
  EXPECT_EQ(EngineDriver::findAll(engine->mainLayer(), [](plat::Node* n) { return n->getTag() == 6000; }).size(), 1u);
  EXPECT_EQ(SoftUpdateLayer::createLayer({"only one"}), nullptr);
}

TEST_F(SoftUpdateLayerTest, OverATableItGoesOnThePlayLayer) {
  launchToLobby();
  TableInfo info;
  info.tableId = "public9@game.tivoka.test";
  hub->setGame(std::make_unique<Game>(*hub, info));
  engine->run(GameScene::createScene(nullptr));
  GamePlayLayer* play = screen<GameScene>()->getGamePlayLayer();
  ASSERT_NE(play, nullptr);
  SoftUpdateLayer* layer = prompt();
  EXPECT_EQ(layer->getParent(), play);
  EXPECT_EQ(layer->getLocalZOrder(), 35000);
}

TEST_F(SoftUpdateLayerTest, TheBannerIsReplacedOnlyByAPictureThatArrives) {
  startWeb();
  launchToLobby();
  const std::string png = apptest::pngBytes(40, 20, plat::Color4B(200, 0, 0, 255));
  // 200 with a picture: replaced.
  SoftUpdateLayer* layer = prompt(served("banner.png", png));
  ASSERT_TRUE(pumpUntil([&] { return banner(layer)->getTexture()->getSpec() == nullptr; }));
  layer->removeFromParentAndCleanup(true);
  // 404, an empty body, text: the built-in banner stays.
  for (const std::string& address : {web->https("/served/nothing.png"), served("empty.png", ""),
                                     served("text.png", "no picture here")}) {
    SCOPED_TRACE(address);
    SoftUpdateLayer* kept = prompt(address);
    const size_t before = web->lines().size();
    ASSERT_TRUE(pumpUntil([&] { return web->lines().size() > before || webRequests(address.substr(address.find("/served/"))) > 0; }));
    ASSERT_TRUE(pumpUntil(webSettled));
    EXPECT_EQ(popuptest::pictureOf(banner(kept)), "Soft_update_banner.png");
    kept->removeFromParentAndCleanup(true);
  }
  // A picture that arrives after the close lands on nothing shown.
  testsupport::writeWholeFile(web->servedFolder() + "late.png", png);
  SoftUpdateLayer* closing = prompt(web->https("/gate/late?file=late.png"));
  ASSERT_TRUE(web->waitForLine("GATE late"));
  engine->backKey();
  EXPECT_EQ(engine->findByTag(SoftUpdateLayer::kTag), nullptr);
  (void)closing;
  engine->frame(2);
  web->release("late");
  ASSERT_TRUE(pumpUntil([&] { return web->countLines("DONE late") == 1; }));
  EXPECT_TRUE(pumpUntil(webSettled));
}

// The link itself is the hub's (softUpdate): the prompt only asks for it.
TEST_F(SoftUpdateLayerTest, UpdateNowAsksTheHubAndLeavesThePromptOpen) {
  launchToLobby();
  plat::RecordingSystemLog log;
  const uint32_t mask = zorva::Log::getInstance()->getLogMask();
  zorva::Log::getInstance()->setLogMask(0xffffffffu);
  SoftUpdateLayer* layer = prompt();
  engine->tapNode(updateButton(layer));
  engine->tapNode(updateButton(layer));
  EXPECT_EQ(engine->findByTag(SoftUpdateLayer::kTag), layer);
  int pressed = 0;
  for (const plat::SystemLogLine& line : log.lines())
    if (line.text.find("UPDATE BUTTON PRESSED") != std::string::npos) ++pressed;
  EXPECT_EQ(pressed, 2);
  zorva::Log::getInstance()->setLogMask(mask);
}

TEST_F(SoftUpdateLayerTest, TouchesInsideTheBannerKeepItOthersCloseIt) {
  launchToLobby();
  SoftUpdateLayer* layer = prompt();
  engine->tapNode(banner(layer));
  EXPECT_EQ(engine->findByTag(SoftUpdateLayer::kTag), layer);
  engine->tap({30, 300});
  EXPECT_EQ(engine->findByTag(SoftUpdateLayer::kTag), nullptr);
  // The cross closes on the end of its touch.
  layer = prompt();
  engine->tapNode(layer->getChildByTag(SoftUpdateLayer::kCrossTag));
  EXPECT_EQ(engine->findByTag(SoftUpdateLayer::kTag), nullptr);
}

TEST_F(SoftUpdateLayerTest, Snapshot) {
  launchToLobby();
  prompt();
  EXPECT_TRUE(testsupport::matchesSnapshot("lobby_update_prompt"));
}

}  // namespace
