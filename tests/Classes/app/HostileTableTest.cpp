// A hostile game server: while it is the local player's turn at a running
// table of the loopback server, pushes no real table can hold are sent into
// the session one after another. Each is acknowledged, refused with one log
// line naming the push, the field and the value, and the table's state is
// asked for again: the server's own state builds the table anew, and the
// screen shows the 52 cards again. The client keeps running throughout (and
// the suite's sanitizers watch it).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Classes/game/Game.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/host/TrickLog.h"
#include "tests/Classes/app/AppTestSupport.h"

namespace {

// The client's turns wait for it as long as the test takes.
constexpr const char* kScenario =
    "{\"table\": {\"seed\": 5, \"bot_delay_ms\": 20, \"card_pause_ms\": 20, \"trick_pause_ms\": 40,"
    " \"turn_timeout_ms\": 900000}}";

std::string card(int id, const std::string& baseValue) {
  return "<card><cardid>" + std::to_string(id) + "</cardid><cardbasevalue>" + baseValue + "</cardbasevalue></card>";
}

std::string cards(int count, int firstId, const std::function<int(int)>& baseOf) {
  std::string xml;
  for (int i = 0; i < count; ++i) xml += card(firstId + i, std::to_string(baseOf(i)));
  return xml;
}

std::string jsonText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

class HostileTableTest : public apptest::HubFixture {
 protected:
  std::string me() const { return CJabber::getInstance()->GetMyJid().BareJid().Str(); }
  std::string bot(int seat) const { return "bot" + std::to_string(seat) + "@" + server->serviceHost(); }
  bool myTurn() {
    Game* game = hub->getGame();
    if (!game || game->getPendingRequest() != 0 || !game->getTurnInfo()) return false;
    return game->getTurnInfo()->getPlayerId() == me() && game->getMyPlayer() && game->getMyPlayer()->getHandCards();
  }
  long redraws() { return std::count(animations().begin(), animations().end(), ANIMATE_HAND_CARDS_REDRAW); }
  GamePlayLayer* layer() {
    GameScene* scene = screen<GameScene>();
    return scene ? scene->getGamePlayLayer() : nullptr;
  }
  // The table on screen with every queued event applied.
  bool settled() {
    MainView* view = hub->getGameViewController();
    return view && view->getAnimationArray().empty() && layer() && layer()->getGameViewController() == view;
  }
  size_t tableEvents(const std::string& what) {
    size_t n = 0;
    for (const testsupport::ServerLogEvent& e : server->events("table"))
      if (e.str("what") == what) ++n;
    return n;
  }
  // Signed in as a guest at a table of the loopback server, the table on
  // screen and waiting for my card.
  void joinUntilMyTurn() {
    startServer(kScenario);
    launch();
    engine->advanceMs(2100);
    hub->doGuestLogin();
    ASSERT_TRUE(framesUntil([&] { return CJabber::getInstance()->IsLoggedIn(); }));
    hub->getGameSuccess("classic");
    ASSERT_TRUE(framesUntil([&] { return myTurn() && settled(); }, 60000));
  }
  std::set<std::string> ackedIds() {
    std::set<std::string> ids;
    for (const testsupport::ServerLogEvent& e : server->events("ack")) ids.insert(e.str("id"));
    return ids;
  }
  bool acked(const std::string& id) { return ackedIds().count(id) > 0; }
};

TEST_F(HostileTableTest, PushesNoTableCanHoldAreRefusedAndTheTableIsBuiltAgainFromTheServersState) {
  ASSERT_NO_FATAL_FAILURE(joinUntilMyTurn());
  const std::string table = hub->getGame()->getTableId();
  ASSERT_EQ(host::TrickLog::cardsOnScreen(*layer()), 52) << host::TrickLog::breakdown(*layer());

  struct Case {
    const char* name;
    const char* ns;
    std::string payload;
    const char* refusal;  // in the one log line ("refused mcg:iq:...")
  };
  const std::string b2 = bot(2), b3 = bot(3);
  auto botCard = [&](const std::string& baseValue) {
    return "<pile><playerid>" + b2 + "</playerid><topile>1</topile>" + card(99, baseValue) + "</pile>";
  };
  const Case cases[] = {
      {"maxplayer 1000000", "mcg:iq:tableinfo", "<maxplayer>1000000</maxplayer><tablestate>mcg_player_turn</tablestate>",
       "mcg:iq:tableinfo: maxplayer = 1000000: outside 1 to 10"},
      {"maxplayer 100000", "mcg:iq:tableinfo", "<maxplayer>100000</maxplayer>",
       "mcg:iq:tableinfo: maxplayer = 100000: outside 1 to 10"},
      {"a bot's card 0", "mcg:iq:updatemodelhandcard", botCard("0"), "cardbasevalue = 0: not a card"},
      {"a bot's card 53", "mcg:iq:updatemodelhandcard", botCard("53"), "cardbasevalue = 53: not a card"},
      {"a bot's card -1", "mcg:iq:updatemodelhandcard", botCard("-1"), "cardbasevalue = -1: not a card"},
      {"a bot's card 2^31", "mcg:iq:updatemodelhandcard", botCard("2147483648"), "cardbasevalue = 2147483647: not a card"},
      {"a bot's card x", "mcg:iq:updatemodelhandcard", botCard("x"), "cardbasevalue = 0: not a card"},
      {"a hand of 10,000 cards", "mcg:iq:handcards",
       "<handcards>" + cards(10000, 1000, [](int i) { return 1 + i % 52; }) + "</handcards><type>default</type>",
       "mcg:iq:handcards: handcards/card = 10000 cards: more than a hand holds"},
      {"a hand of 0, 53, -7, 99999 and three copies of one card", "mcg:iq:handcards",
       "<handcards>" + card(1, "0") + card(2, "53") + card(3, "-7") + card(4, "99999") + card(120, "20") +
           card(120, "20") + card(120, "20") + "</handcards>",
       "handcards/card[0]/cardbasevalue = 0: not a card"},
      {"a seat count of 2^31-1", "mcg:iq:seatupdate",
       "<player><playerid>" + b2 + "</playerid><index>2</index><cardcount>2147483647</cardcount></player>",
       "mcg:iq:seatupdate: player[0]/cardcount = 2147483647: outside 0 to 52"},
      {"two players in one seat", "mcg:iq:seatupdate",
       "<player><playerid>x1@h</playerid><index>3</index></player><player><playerid>x2@h</playerid><index>3</index>"
       "</player>",
       "player[1]/index = 2: seat taken twice in one record"},
      {"a pile list of 10,000 cards", "mcg:iq:pileinfo",
       "<pile><pileid>2</pileid><pileofcards>" + cards(10000, 1000, [](int i) { return 1 + i % 52; }) +
           "</pileofcards></pile>",
       "mcg:iq:pileinfo: pile[0]/pileofcards/card = 10000 cards: more than 52"},
      {"a trick of 100 cards numbered 53 to 152 for pile 7, rank 99 for a stranger", "mcg:iq:winnerinfo",
       "<winner><players><rank>99</rank><playerid>stranger@h</playerid></players><topile>7</topile>"
       "<frompile>1</frompile><cardcount>100</cardcount><pile>" +
           cards(100, 500, [](int i) { return 53 + i; }) + "</pile></winner>",
       "mcg:iq:winnerinfo: winner/topile = 7: no such pile at this table"},
      {"a game result naming a stranger at rank -1, winnings -1e308 and NaN", "mcg:iq:result",
       "<result><player><playerid>stranger@h</playerid><rank>-1</rank><wonmoney>-1e308</wonmoney></player><player>"
       "<playerid>" + b3 + "</playerid><rank>2</rank><wonmoney>NaN</wonmoney></player></result>",
       "mcg:iq:result: result/player[0]/playerid = stranger@h: never seated at this table"},
      {"a turn for a player who is not seated", "mcg:iq:playerturn",
       "<playerturn>stranger@h</playerturn><timeout>15000</timeout>",
       "mcg:iq:playerturn: playerturn = stranger@h: not seated at this table"},
      {"a rejoin state with 60 cards", "mcg:iq:tableinfo",
       "<maxplayer>4</maxplayer><tablestate>mcg_player_turn</tablestate><player><playerid>" + me() +
           "</playerid><index>1</index><handcards>" + cards(60, 2000, [](int i) { return 1 + i % 52; }) +
           "<type>default</type></handcards></player>",
       "mcg:iq:tableinfo: handcards/card = 60 cards: more than 52"},
  };
  int pushed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "hostile" + std::to_string(++pushed);
    const size_t rejoinsBefore = tableEvents("rejoined");
    const long redrawsBefore = redraws();
    plat::RecordingSystemLog log;
    server->sendCommand("{\"cmd\": \"push\", \"ns\": " + jsonText(c.ns) + ", \"id\": " + jsonText(id) +
                        ", \"from\": " + jsonText(table) + ", \"payload\": " + jsonText(c.payload) + "}");
    // The refusal, then the table built again from the state the server pushes.
    ASSERT_TRUE(framesUntil([&] { return redraws() > redrawsBefore && settled(); }, 60000));
    std::vector<std::string> refusals;
    for (const plat::SystemLogLine& line : log.lines())
      if (line.text.find("refused mcg:iq:") != std::string::npos) refusals.push_back(line.text);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find(c.refusal), std::string::npos) << refusals[0];
    EXPECT_TRUE(acked(id));
    EXPECT_EQ(tableEvents("rejoined"), rejoinsBefore + 1);
    EXPECT_EQ(hub->getGame()->getTableId(), table);
    EXPECT_TRUE(myTurn());
    EXPECT_EQ(host::TrickLog::cardsOnScreen(*layer()), 52) << host::TrickLog::breakdown(*layer());
  }
  // Nothing was thrown meanwhile: the turn still waits for the client.
  EXPECT_EQ(tableEvents("refused"), 0u);
}

// A burst of valid pushes while a card is still flying: the card asks the
// table to wait 0.3 s, and the server meanwhile pushes hundreds of seat
// updates with a turn of mine in the middle. Every push is acknowledged at
// once; once the card has landed the table shows the turn within a few
// frames, with its time nearly whole, and the burst in the order it came.
TEST_F(HostileTableTest, ATurnInTheMiddleOfABurstOfSeatUpdatesIsShownWithinAFewFrames) {
  ASSERT_NO_FATAL_FAILURE(joinUntilMyTurn());
  const std::string table = hub->getGame()->getTableId();
  const Player* seated = hub->getGame()->getPlayerForId(bot(2));
  ASSERT_NE(seated, nullptr);
  const std::string seat = std::to_string(std::stoi(seated->getCurrentPosition()) + 1);
  // Its count once the card below has left its hand.
  const std::string cardCount = std::to_string(seated->getCardCount() - 1);

  std::vector<int> applied;
  int64_t turnShownAtMs = -1;
  GamePlayLayer::setAppliedEventWatcher([&](GamePlayLayer&, const GameAnimation& e) {
    applied.push_back(e.getEvent());
    if (e.getEvent() == ANIMATE_PLAYER_TURN_RECEIVED && turnShownAtMs < 0) turnShownAtMs = plat::EngineClock::nowMs();
  });
  struct Unwatch {
    ~Unwatch() { GamePlayLayer::setAppliedEventWatcher(nullptr); }
  } unwatch;
  auto push = [&](const std::string& id, const std::string& ns, const std::string& payload) {
    server->sendCommand("{\"cmd\": \"push\", \"ns\": " + jsonText(ns) + ", \"id\": " + jsonText(id) +
                        ", \"from\": " + jsonText(table) + ", \"payload\": " + jsonText(payload) + "}");
  };
  // A card of bot 2's that no hand or pile here holds.
  int baseValue = 1;
  const std::vector<Card>& hand = *hub->getGame()->getMyPlayer()->getHandCards();
  while (std::any_of(hand.begin(), hand.end(), [&](const Card& c) { return c.getbaseVal() == baseValue; })) ++baseValue;
  push("card", "mcg:iq:updatemodelhandcard",
       "<pile><playerid>" + bot(2) + "</playerid><topile>1</topile>" + card(9000, std::to_string(baseValue)) + "</pile>");
  constexpr int kBurst = 500;
  std::vector<std::string> ids;
  for (int i = 0; i < 2 * kBurst + 1; ++i) {
    ids.push_back("burst" + std::to_string(i));
    if (i == kBurst) {
      push(ids.back(), "mcg:iq:playerturn", "<playerturn>" + me() + "</playerturn><timeout>15000</timeout>");
      continue;
    }
    push(ids.back(), "mcg:iq:seatupdate",
         "<player><playerid>" + bot(2) + "</playerid><index>" + seat + "</index><cardcount>" + cardCount +
             "</cardcount><money>" + std::to_string(1000 + i) + "</money></player>");
  }
  // Everything reaches the table with the clock standing, so the card is
  // still flying: the burst and the turn wait behind it.
  ASSERT_TRUE(pumpUntil([&] {
    MainView* view = hub->getGameViewController();
    return view && view->getAnimationArray().size() == ids.size();
  }, 60000));
  ASSERT_TRUE(pumpUntil([&] {
    const std::set<std::string> acks = ackedIds();
    return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return acks.count(id) > 0; });
  }, 60000)) << "every push acknowledged";
  ASSERT_EQ(applied, std::vector<int>{ANIMATE_PILE_UPDATE});

  const int64_t cardAtMs = plat::EngineClock::nowMs();
  ASSERT_TRUE(framesUntil([&] { return turnShownAtMs >= 0; }));
  // The card's 0.3 s, then the events ahead of the turn at the frames' bound.
  const int framesAhead = (kBurst + 1 + GamePlayLayer::kEventsPerFrame - 1) / GamePlayLayer::kEventsPerFrame + 1;
  const int frameMs = static_cast<int>(1000 * testsupport::EngineDriver::kFrameSec) + 1;
  EXPECT_LE(turnShownAtMs - cardAtMs, 300 + frameMs * framesAhead);
  const TurnReceivedInfo* turn = hub->getGameViewController()->getTurnInfo();
  ASSERT_NE(turn, nullptr);
  EXPECT_EQ(turn->getPlayerId(), me());
  EXPECT_GT(turn->getEndTime() - ScreenHelpers::GetUTCTimeIntervalSince1970(), 14.0) << "nearly all of its 15 s left";

  ASSERT_TRUE(framesUntil([&] { return settled(); }));
  std::vector<int> expected = {ANIMATE_PILE_UPDATE};
  expected.insert(expected.end(), kBurst, ANIMATE_TABLE_UPDATE_RECEIVED);
  expected.push_back(ANIMATE_PLAYER_TURN_RECEIVED);
  expected.insert(expected.end(), kBurst, ANIMATE_TABLE_UPDATE_RECEIVED);
  EXPECT_EQ(applied, expected);
  EXPECT_EQ(hub->getGameViewController()->getPlayerInfo(bot(2))->getMoney(), std::to_string(1000 + 2 * kBurst));
}

}  // namespace
