// The next game at the same table, end to end: a guest plays a whole game at
// a table of the loopback server, whose table deals the next game a few
// seconds after the result, and stays for it. The result screen shows and
// counts down ("Game will start in" to 0); then the next game is dealt on the
// same table: nothing is refused, the table's state is never asked for again
// and the table is never built again; my hand is the one the server dealt
// me; and that game too is played to its end. On every frame from the first
// deal on, the screen holds the deck's 52 cards (the hand's sprites, the
// seats' counts, the piles', and the tricks the discard pile showed before
// the last one), but while a trick's cards are flying.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Classes/game/Game.h"
#include "Classes/table/CardSprite.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/table/ResultScene.h"
#include "host/TrickLog.h"
#include "platform/SystemLog.h"
#include "platform/engine/Label.h"
#include "tests/Classes/app/LoopbackTableTestSupport.h"

namespace {

// Fast play, my turns waiting for me, and the next game 12 s after a result.
constexpr const char* kScenario =
    "{\"table\": {\"seed\": 5, \"bot_delay_ms\": 20, \"card_pause_ms\": 20, \"trick_pause_ms\": 40,"
    " \"turn_timeout_ms\": 900000, \"next_game_ms\": 12000}}";

class NextGameTest : public apptest::LoopbackTableFixture {
 protected:
  // The screen shows my turn: everything queued is applied, and the hand may throw.
  bool screenShowsMyTurn() {
    MainView* view = hub->getGameViewController();
    if (!myTurn() || !settled() || !view->getTurnInfo() || view->getTurnInfo()->getPlayerId() != me()) return false;
    return view->getTableState() == TS_THROW_CARD && !layer()->getVectorOfCardSprite().empty();
  }
  // Lays a card the rules allow from the hand on screen, as a drop on the
  // trick pile does: one of the led suit when I hold one.
  void playFromTheScreen() {
    MainView* view = hub->getGameViewController();
    const PileModel* trick = nullptr;
    for (const PileModel& pile : *view->getPiles())
      if (pile.getTag() == GamePlayLayer::kThrowPileTag) trick = &pile;
    std::vector<CardSprite*> hand = layer()->getVectorOfCardSprite();
    CardSprite* chosen = hand.front();
    if (trick && !trick->cards().empty())
      for (CardSprite* card : hand)
        if (card->getCard()->getsuit() == trick->cards().front().getsuit()) chosen = card;
    if (layer()->setCardsOnTable(chosen)) layer()->removeCardFromHandsOnMiss(chosen);
  }
  // The base values the server dealt me in game `game`, sorted.
  std::vector<int> dealtToMe(int game) {
    for (const testsupport::ServerLogEvent& e : server->events("table")) {
      if (e.str("what") != "deal" || e.integer("game") != game) continue;
      std::vector<int> cards;
      for (const auto& card : e.doc()["hands"][me().c_str()].GetArray()) cards.push_back(card.GetInt());
      std::sort(cards.begin(), cards.end());
      return cards;
    }
    return {};
  }
  std::vector<int> handOnScreen() {
    std::vector<int> cards;
    for (CardSprite* card : layer()->getVectorOfCardSprite()) cards.push_back(card->getCard()->getbaseVal());
    std::sort(cards.begin(), cards.end());
    return cards;
  }
};

TEST_F(NextGameTest, TheNextGameAtTheSameTableIsDealtOnceTheResultHasCountedDownAndPlayedToItsEnd) {
  plat::RecordingSystemLog log;
  ASSERT_NO_FATAL_FAILURE(joinUntilMyTurn(kScenario));
  GameScene* table = screen<GameScene>();
  const long redrawsAtJoin = redraws();
  ASSERT_EQ(dealtToMe(1), handOnScreen());

  // What the screen shows of the game, event by event: the cards the
  // discard pile showed before a trick replaced them, the deals, and the
  // result screen's count as each deal came.
  int64_t offScreen = 0;
  int deals = 0, results = 0;
  std::vector<std::string> countsAtDeals;
  bool secondHandChecked = false;
  GamePlayLayer::setAppliedEventWatcher([&](GamePlayLayer& shown, const GameAnimation& e) {
    MainView* view = shown.getGameViewController();
    switch (e.getEvent()) {
      case ANIMATE_WINNER_TURN:
        if (const auto* trick = e.record<RoundResult>(); trick && trick->toHand.empty() && view && view->getPiles())
          for (const PileModel& pile : *view->getPiles())
            if (pile.getTag() == trick->toPile) offScreen += static_cast<int64_t>(pile.cards().size());
        break;
      case ANIMATE_GAME_START: {
        ++deals;
        offScreen = 0;
        ResultScene* result = shown.shownResult();
        const auto* count =
            result ? result->getBackground()->getChildByTag<plat::Label*>(ResultScene::kCountLabelTag) : nullptr;
        countsAtDeals.push_back(!result ? "no result screen" : count ? count->getString() : "no count");
        break;
      }
      case ANIMATE_RESULT_SCENE:
        ++results;
        break;
      default:
        break;
    }
  });
  struct Unwatch {
    ~Unwatch() { GamePlayLayer::setAppliedEventWatcher(nullptr); }
  } unwatch;

  long countedFrames = 0, wrongFrames = 0;
  std::string firstWrong;
  int highestCount = -1;
  ASSERT_TRUE(framesUntil([&] {
    GamePlayLayer* shown = layer();
    if (!shown || shown->getGameViewController() != hub->getGameViewController()) return false;
    if (!shown->getActionByTag(GamePlayLayer::kTrickEndActionTag)) {
      ++countedFrames;
      const int64_t held = host::TrickLog::cardsOnScreen(*shown) + offScreen;
      if (held != 52 && wrongFrames++ == 0)
        firstWrong = std::to_string(held) + " cards: " + host::TrickLog::breakdown(*shown) + ", earlier tricks " +
                     std::to_string(offScreen);
    }
    if (ResultScene* result = shown->shownResult())
      if (const auto* count = result->getBackground()->getChildByTag<plat::Label*>(ResultScene::kCountLabelTag))
        highestCount = std::max(highestCount, std::atoi(count->getString().c_str()));
    if (deals == 1 && !secondHandChecked && settled() && !shown->getVectorOfCardSprite().empty()) {
      secondHandChecked = true;
      EXPECT_EQ(dealtToMe(2), handOnScreen()) << "my hand is the second deal's";
    }
    if (screenShowsMyTurn()) playFromTheScreen();
    return results == 2 && shown->shownResult() != nullptr;
  }, 600000)) << "two games played to their ends";

  EXPECT_EQ(wrongFrames, 0) << firstWrong;
  EXPECT_GT(countedFrames, 1000);
  // The first result counted down from its 12 s, to 0, before the second deal.
  EXPECT_EQ(countsAtDeals, std::vector<std::string>{"0"});
  EXPECT_GE(highestCount, 1) << "the count-down was seen above 0";
  EXPECT_TRUE(secondHandChecked);
  // One table, never asked for again, never built again.
  EXPECT_EQ(screen<GameScene>(), table);
  EXPECT_EQ(redraws(), redrawsAtJoin);
  EXPECT_EQ(tableEvents("rejoined"), 0u);
  EXPECT_EQ(tableEvents("active-check"), 1u) << "the sign-in's check only";
  for (const plat::SystemLogLine& line : log.lines()) EXPECT_EQ(line.text.find("refused"), std::string::npos) << line.text;
  EXPECT_EQ(tableEvents("refused"), 0u) << "every card I laid was taken";
  EXPECT_GE(tableEvents("deal"), 2u);
  size_t complete = 0;
  for (const testsupport::ServerLogEvent& e : server->events("table"))
    if (e.str("what") == "result" && e.boolean("complete")) ++complete;
  EXPECT_EQ(complete, 2u);
}

}  // namespace
