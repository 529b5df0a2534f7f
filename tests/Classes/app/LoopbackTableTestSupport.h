// A table of the loopback game server as the player meets it: signed in as
// a guest through the hub, seated at a public table, the table on screen.
// The fixture reads the model and the screen, builds the table's state as
// the server would push it at a rejoin, and pushes records into the session
// as the table would.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/game/Card.h"
#include "tests/Classes/app/AppTestSupport.h"

class GamePlayLayer;

namespace apptest {

std::string cardXml(int id, const std::string& baseValue);
// `count` cards from card id `firstId`, the i-th of base value baseOf(i).
std::string cardsXml(int count, int firstId, const std::function<int(int)>& baseOf);
std::string cardXml(const Card& card);
// A JSON string of the text.
std::string jsonText(const std::string& text);

// What a built table state changes from the model's.
struct StateEdit {
  std::map<std::string, int> countDelta;  // player id: cards more (or fewer) than the model's
  std::set<std::string> leftOut;          // seats the state does not list
  bool winners = true;                    // the finished list, as the model has it
  int maxPlayers = 4;
  std::string extraSeats;                 // seat elements appended as they stand
};

class LoopbackTableFixture : public HubFixture {
 protected:
  std::string me() const;
  std::string bot(int seat) const;
  // My turn in the model (given, and no card laid since), with nothing in
  // flight and my hand dealt.
  bool myTurn();
  // The tables built again from the model so far (each draws its hand anew).
  long redraws();
  // A card the rules let me lay now, from the model: one of the led suit when I hold one.
  Card legalCard();
  // Frames until `until` holds, `eachFrame` run on every frame: each turn of
  // mine, once the table is settled, is played once with legalCard(). False
  // when `until` did not hold within the limit.
  bool playUntil(const std::function<bool()>& until, const std::function<void()>& eachFrame = nullptr,
                 int limitMs = 120000);
  GamePlayLayer* layer();
  // The table on screen with every queued event applied.
  bool settled();
  // The server's table log lines with this `what`.
  size_t tableEvents(const std::string& what);
  // Signed in as a guest, with the sign-in's check for a table I sit at
  // already answered.
  void signInAsGuest();
  // The server with `scenario`, signed in as a guest and seated at a public
  // table, on screen and waiting for my card.
  void joinUntilMyTurn(const std::string& scenario);
  // The table's state as the server would push it at a rejoin, read off the
  // model, with `edit` applied.
  std::string tableState(const StateEdit& edit = {});
  // The same with the count of the seat `shortSeat` one short.
  std::string tableState(int shortSeat);
  // The seats in play order from the trick's leader (from me when I lead).
  std::vector<std::string> trickOrder();
  // A card that lies nowhere the local player sees: a bot holds it.
  std::string botsCard();
  // Pushes a record from the open table with the stanza id `id`.
  void pushFromTable(const std::string& ns, const std::string& id, const std::string& payload);
  std::set<std::string> ackedIds();
  bool acked(const std::string& id);
};

}  // namespace apptest
