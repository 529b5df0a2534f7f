/*
 * Builds the XML and JSON that loopback table tests push, and plays the local player's cards
 * against the server. Play takes one path: playUntil runs frames, asks myTurn and settled whether
 * a card may go, picks it with legalCard and sends it through the hub. In the other direction
 * tableState writes the current model out as XML, and pushFromTable wraps a payload in a server
 * command. Apart from myTurn, the methods that read the model use hub->getGame() without a null
 * check, so a table has to be open first; joinUntilMyTurn gets there in the order server, launch,
 * sign-in, join.
 */
#include "tests/Classes/app/LoopbackTableTestSupport.h"

#include <algorithm>

#include "Classes/game/Game.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "GameLib/xmpp/session/CJabber.h"

namespace apptest {

std::string cardXml(int id, const std::string& baseValue) {
  return "<card><cardid>" + std::to_string(id) + "</cardid><cardbasevalue>" + baseValue + "</cardbasevalue></card>";
}

// The callback gets the index, not the card id: a count of 2 from id 101 gives cards 101 and 102
// with base values baseOf(0) and baseOf(1). A count of zero or less gives an empty string.
std::string cardsXml(int count, int firstId, const std::function<int(int)>& baseOf) {
  std::string xml;
  for (int i = 0; i < count; ++i) xml += cardXml(firstId + i, std::to_string(baseOf(i)));
  return xml;
}

std::string cardXml(const Card& card) { return cardXml(card.getCardId(), std::to_string(card.getbaseVal())); }

std::string jsonText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Without the extra backslash a quote in the text would end the JSON string early; a"b becomes
    // "a\"b".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string LoopbackTableFixture::me() const { return CJabber::getInstance()->GetMyJid().BareJid().Str(); }

std::string LoopbackTableFixture::bot(int seat) const { return "bot" + std::to_string(seat) + "@" + server->serviceHost(); }

bool LoopbackTableFixture::myTurn() {
  Game* game = hub->getGame();
  // These checks come first because the comparison below dereferences the game and its turn info.
  if (!game || game->getPendingRequest() != 0 || !game->getTurnInfo()) return false;
  // The turn given is mine, and no card has been laid since.
  return game->progress().onTurn == me() && game->getTurnInfo()->getPlayerId() == me() && game->getMyPlayer() &&
         game->getMyPlayer()->getHandCards();
}

// The result is a running count, so a test that looks for a new redraw compares a reading from
// before with one from after.
long LoopbackTableFixture::redraws() {
  return std::count(animations().begin(), animations().end(), ANIMATE_HAND_CARDS_REDRAW);
}

// Takes the first matching card in hand order, so the same model gives the same card. The first
// card of the front pile sets the led suit. The hand must not be empty, since the fallback is its
// front card. The card is returned by value and outlives later changes to the hand.
Card LoopbackTableFixture::legalCard() {
  Game* game = hub->getGame();
  const std::vector<Card>& hand = *game->getMyPlayer()->getHandCards();
  const std::vector<Card>& trick = game->getPiles()->front().cards();
  if (!trick.empty())
    for (const Card& card : hand)
      if (card.getsuit() == trick.front().getsuit()) return card;
  return hand.front();
}

bool LoopbackTableFixture::playUntil(const std::function<bool()>& until, const std::function<void()>& eachFrame,
                                     int limitMs) {
  // The end time identifies the turn already played. While the model still reports that turn on
  // later frames, the comparison keeps a second card from being sent for it. The start value of -1
  // lets the first turn through.
  double playedTurnEnd = -1;
  return framesUntil(
      [&] {
        // Runs before a card is sent, so the callback sees the table as it was ahead of this
        // frame's play.
        if (eachFrame) eachFrame();
        if (myTurn() && settled() && hub->getGame()->getTurnInfo()->getEndTime() != playedTurnEnd) {
          playedTurnEnd = hub->getGame()->getTurnInfo()->getEndTime();
          const Card card = legalCard();
          hub->sendCardThrown(card.getCardId(), card.getbaseVal(), 1);
        }
        // Tested last, so a card may still be laid in the very frame in which the condition comes
        // true.
        return until();
      },
      limitMs);
}

GamePlayLayer* LoopbackTableFixture::layer() {
  GameScene* scene = screen<GameScene>();
  return scene ? scene->getGamePlayLayer() : nullptr;
}

bool LoopbackTableFixture::settled() {
  MainView* view = hub->getGameViewController();
  // An empty animation queue is not enough: the layer on screen must also hold the same view as
  // the hub, which rules out a moment in which the two belong to different builds of the table.
  return view && view->getAnimationArray().empty() && layer() && layer()->getGameViewController() == view;
}

size_t LoopbackTableFixture::tableEvents(const std::string& what) {
  size_t n = 0;
  for (const testsupport::ServerLogEvent& e : server->events("table"))
    if (e.str("what") == what) ++n;
  return n;
}

void LoopbackTableFixture::signInAsGuest() {
  hub->doGuestLogin();
  ASSERT_TRUE(framesUntil([&] { return CJabber::getInstance()->IsLoggedIn(); }));
  ASSERT_TRUE(tableCheckAnswered());
}

void LoopbackTableFixture::joinUntilMyTurn(const std::string& scenario) {
  startServer(scenario);
  launch();
  engine->advanceMs(2100);
  // A failed ASSERT inside signInAsGuest returns from that method alone; the wrapper stops this
  // one too, so no join is tried without a session.
  ASSERT_NO_FATAL_FAILURE(signInAsGuest());
  hub->getGameSuccess("classic");
  ASSERT_TRUE(framesUntil([&] { return myTurn() && settled(); }, 60000));
}

std::string LoopbackTableFixture::tableState(const StateEdit& edit) {
  Game& game = *hub->getGame();
  std::string xml = "<maxplayer>" + std::to_string(edit.maxPlayers) +
                    "</maxplayer><gametype>classic</gametype><gamemode>4</gamemode><type>public</type>"
                    "<tablestate>mcg_player_turn</tablestate><rows>15</rows><columns>15</columns>"
                    "<publicchat>enable</publicchat>";
  for (const auto& [seat, player] : game.getSpritesInfo()) {
    const std::string id = player->getPlayerId();
    if (edit.leftOut.count(id)) continue;
    const auto delta = edit.countDelta.find(id);
    // A delta changes the written count and nothing else: 13 cards with a delta of -1 are written
    // as 12, and for my own seat the handcards below still list 13.
    const int64_t count = game.cardsHeldBy(*player) + (delta == edit.countDelta.end() ? 0 : delta->second);
    // The model counts seats from 0 and the XML from 1, so seat 0 is written as index 1.
    xml += "<player><playerid>" + id + "</playerid><index>" + std::to_string(seat + 1) + "</index><name>" +
           player->getName() + "</name><money>1000</money><level>1</level><cardcount>" + std::to_string(count) +
           "</cardcount>";
    if (id == me()) {
      xml += "<handcards>";
      for (const Card& c : *game.getMyPlayer()->getHandCards()) xml += cardXml(c);
      xml += "<type>default</type></handcards>";
    }
    xml += "</player>";
  }
  xml += edit.extraSeats;
  for (const PileModel& pile : *game.getPiles()) {
    xml += "<pile><pileid>" + std::to_string(pile.getTag()) + "</pileid><pileopen>true</pileopen><visibility>" +
           (pile.isAreaVisible() ? "true" : "false") + "</visibility><pilepickable>false</pilepickable><pileshape>" +
           (pile.getShape() == PILE_SHAPE_HEARTS ? "hearts" : "default") +
           "</pileshape><pilemovable>true</pilemovable><pileturnable>false</pileturnable><pilemagnetic>false"
           "</pilemagnetic><pileaddable>true</pileaddable><deckofcards>true</deckofcards><row>" +
           std::to_string(pile.getpilePositionOnGrid().row) + "</row><column>" +
           std::to_string(pile.getpilePositionOnGrid().column) + "</column><pileofcards>";
    for (const Card& c : pile.cards()) xml += cardXml(c);
    xml += "</pileofcards></pile>";
  }
  xml += "<gameinfo><msg>Pot Balance:400</msg><msg>Boot Value:100</msg><msg>Deck Count:1</msg></gameinfo>";
  // The turn is written as mine whoever holds it in the model.
  xml += "<playerturn>" + me() + "</playerturn><timeout>900000</timeout><maxtimeout>900000</maxtimeout>";
  // A null list writes nothing, while a list that is present but empty still writes an empty
  // winner element.
  if (const std::vector<Winners>* winners = game.getWinners(); winners && edit.winners) {
    xml += "<winner>";
    for (const Winners& w : *winners)
      xml += "<player><playerid>" + w.playerId + "</playerid><rank>" + std::to_string(w.rank) + "</rank></player>";
    xml += "</winner>";
  }
  const std::map<std::string, Card> trick = game.getPlayersCardInfo();
  if (!trick.empty()) {
    xml += "<roundstartplayer>" + game.getRoundStartPlayer() + "</roundstartplayer><playerscardmap>";
    for (const auto& [playerId, c] : trick) xml += "<player><playerid>" + playerId + "</playerid>" + cardXml(c) + "</player>";
    xml += "</playerscardmap>";
  }
  return xml;
}

std::string LoopbackTableFixture::tableState(int shortSeat) {
  StateEdit edit;
  // The argument is the model's seat key, not the index written to the XML; at() throws for a seat
  // that is not there.
  edit.countDelta[hub->getGame()->getSpritesInfo().at(shortSeat)->getPlayerId()] = -1;
  return tableState(edit);
}

// Finds the leader by matching the id of the front pile's first card against the card recorded for
// each player. With seats a, b, c, d and c leading, the result is c, d, a, b. With no match the
// leader stays me.
std::vector<std::string> LoopbackTableFixture::trickOrder() {
  Game& game = *hub->getGame();
  std::vector<std::string> order;
  for (const auto& [seat, player] : game.getSpritesInfo()) order.push_back(player->getPlayerId());
  std::string leader = me();
  if (const PileModel* pile = &game.getPiles()->front(); !pile->cards().empty())
    for (const auto& [playerId, c] : game.getPlayersCardInfo())
      if (c.getCardId() == pile->cards().front().getCardId()) leader = playerId;
  std::rotate(order.begin(), std::find(order.begin(), order.end(), leader), order.end());
  return order;
}

// Gathers the base values in my hand and in the piles and takes the lowest one missing, counting
// from 1. With 1, 2 and 4 seen it returns base value 3 under card id 103; the id is computed, not
// looked up.
std::string LoopbackTableFixture::botsCard() {
  Game& game = *hub->getGame();
  std::set<int> seen;
  for (const Card& c : *game.getMyPlayer()->getHandCards()) seen.insert(c.getbaseVal());
  for (const PileModel& pile : *game.getPiles())
    for (const Card& c : pile.cards()) seen.insert(c.getbaseVal());
  int base = 1;
  while (seen.count(base)) ++base;
  return cardXml(base + 100, std::to_string(base));
}

void LoopbackTableFixture::pushFromTable(const std::string& ns, const std::string& id, const std::string& payload) {
  // The payload is itself markup and may hold quotes, so the strings go through jsonText before
  // they are joined into the command.
  server->sendCommand("{\"cmd\": \"push\", \"ns\": " + jsonText(ns) + ", \"id\": " + jsonText(id) +
                      ", \"from\": " + jsonText(hub->getGame()->getTableId()) + ", \"payload\": " + jsonText(payload) +
                      "}");
}

std::set<std::string> LoopbackTableFixture::ackedIds() {
  std::set<std::string> ids;
  for (const testsupport::ServerLogEvent& e : server->events("ack")) ids.insert(e.str("id"));
  return ids;
}

// Reads the server's log again on each call, so it can serve as a condition while frames run.
bool LoopbackTableFixture::acked(const std::string& id) { return ackedIds().count(id) > 0; }

}  // namespace apptest
