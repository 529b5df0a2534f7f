// Offline play through the hub: a whole game against the bots to its final
// result, and the box that ends the app when the bots' script fails.
#include <gtest/gtest.h>

#include <optional>

#include "Classes/game/Game.h"
#include "Classes/game/Generator.h"
#include "Classes/game/JsonReadAndWrite.h"
#include "Classes/table/BotFailureBox.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "tests/Classes/app/AppTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

class OfflinePlayTest : public apptest::HubFixture {
 protected:
  Generator* table() const { return dynamic_cast<Generator*>(hub->getGame()); }
  // The local player's card when it is their turn and nothing is out.
  std::optional<Card> myMove() const {
    Generator* g = table();
    if (!g || g->getPendingRequest() != 0 || !g->getTurnInfo() || !g->getMyPlayer()) return std::nullopt;
    if (g->getTurnInfo()->getPlayerId() != g->getMyPlayer()->getPlayerId()) return std::nullopt;
    const auto* hand = g->getMyPlayer()->getHandCards();
    if (!hand) return std::nullopt;
    for (const Card& card : *hand)
      if (g->isAValidThrow(card.getbaseVal())) return card;
    return std::nullopt;
  }
};

TEST_F(OfflinePlayTest, AGameAgainstTheBotsRunsThroughTheHubToItsFinalResult) {
  launch();
  hub->startFreshGame();
  engine->frame();
  ASSERT_NE(screen<GameScene>(), nullptr);
  ASSERT_TRUE(hub->getGameViewController()->isUserPlayingOffline());
  int throws = 0;
  for (int step = 0; step < 20000 && !animated(ANIMATE_RESULT_SCENE); ++step) {
    if (std::optional<Card> card = myMove()) {
      hub->sendCardThrown(card->getCardId(), card->getbaseVal(), 1);
      ++throws;
    }
    engine->advanceMs(50);
  }
  EXPECT_TRUE(animated(ANIMATE_RESULT_SCENE));
  EXPECT_GT(throws, 0);
  EXPECT_FALSE(hub->isOfflineCrash());
  // The confirmed throws went through the hub's throw handler.
  EXPECT_TRUE(animated(ANIMATE_CARD_THROWN_SUCCESS));
}

TEST_F(OfflinePlayTest, ABotsScriptThatIsNotThereShowsTheBoxAndATouchOutsideItEndsTheApp) {
  launch();
  // The script the offline engine looks for was never loaded.
  hub->m_luaUrl = "https://cdn.tivoka.test/missing.lua";
  hub->startFreshGame();
  engine->frame();
  auto* scene = screen<GameScene>();
  ASSERT_NE(scene, nullptr);
  for (int step = 0; step < 400 && !scene->getChildByTag(botfailure::kLayerTag); ++step) {
    if (std::optional<Card> card = myMove()) hub->sendCardThrown(card->getCardId(), card->getbaseVal(), 1);
    engine->advanceMs(50);
  }
  plat::Node* layer = scene->getChildByTag(botfailure::kLayerTag);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(hub->isOfflineCrash());
  plat::Node* box = layer->getChildByTag(botfailure::kBoxTag);
  ASSERT_NE(box, nullptr);
  EXPECT_NE(testsupport::EngineDriver::findLabel(box, botfailure::kMessage), nullptr);
  EXPECT_NE(testsupport::EngineDriver::findLabel(box, "ERROR"), nullptr);
  EXPECT_TRUE(testsupport::matchesSnapshot("app_bots_failure_box"));

  // A touch on the box does nothing; one outside it leaves.
  testsupport::writeWholeFile(JsonReadAndWrite::getInstance()->filePath(), "{\"tablestate\": \"x\"}");
  engine->tapNode(box);
  EXPECT_FALSE(plat::Director::getInstance()->isEnded());
  engine->tap({20, 20});
  EXPECT_TRUE(plat::Director::getInstance()->isEnded());
  EXPECT_EQ(JsonReadAndWrite::getInstance()->getGameData(), nullptr);
}

}  // namespace
