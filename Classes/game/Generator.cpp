/*
 * Plays a whole game without a server: it seats the local player and three bots, deals, and lets a
 * scheduler tick run a state machine whose steps build table records and hand them to the offline
 * hub. The inherited model holds seats, hands, piles and the open trick, while the machine adds
 * the deck, the turn and the taker of a laad. Bots' cards come from a Lua script and are checked
 * against the rules in the offline namespace, with a local choice when the script's card fails. A
 * saved table is checked first and then enters at one of four steps.
 */
#include "Classes/game/Generator.h"

#include <algorithm>
#include <set>

#include "Classes/game/JsonReadAndWrite.h"
#include "Classes/game/TableLimits.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/scripting/LuaHelper.h"
#include "GameLib/services/scripting/LuaManager.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"

namespace {

const char* const kTag = "GENERATOR";
// The start key covers the delay before play and the tick key the play itself. startScheduler
// swaps one for the other, so a generator does not run both at once.
const char* const kStartKey = "startScheduler";
const char* const kTickKey = "generatorScheduler";
const char* const kTableId = "offline";
// The state text of the default table: a fresh game, nothing to resume.
const char* const kFreshState = "starting_game";

// Debug lines are formatted only when the logger takes them: the engine logs
// on every step of every game.
#define GEN_LOG(...)                                                           \
  do {                                                                         \
    zorva::Log* log_ = zorva::Log::getInstance();                              \
    if (log_->getLogMask() & zorva::Log::LOG_DEBUG)                            \
      log_->writeLog(zorva::Log::LOG_DEBUG, kTag, __VA_ARGS__);                \
  } while (0)
// There is no mask check here, so the arguments are evaluated at every use. Those of GEN_LOG are
// evaluated only with debug logging on and must therefore have no side effects.
#define GEN_ERROR(...) zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, kTag, __VA_ARGS__)

// Folds value and suit into the one number by which cards are compared in this file. The record's
// own cardId is not read, which lets whyNotResumable hold the two against each other.
int baseValueOf(const BaseCard& card) {
  return CardUtils::ConvertCardInfoToIntValue(static_cast<CardValue>(card.value),
                                              static_cast<CardSuit>(card.suit));
}

// The steps a saved game may enter at. getGeneratorState must know the text of each state named
// here, because a text it does not know comes back as GENERATOR_START_GAME and fails this test.
bool isRestorable(GeneratorState state) {
  return state == GENERATOR_PLAYER_TURN || state == GENERATOR_BOT_CARD ||
         state == GENERATOR_TURN_MISSED || state == GENERATOR_ROUND_RESULT;
}

// Calls into the script in its three forms, with plain values as arguments
// (pushed as the LuaParam of their kind would be); results other than the
// card are not used.
using ScriptArgs = zorva::LuaHelper::Args;
using Form = zorva::LuaHelper::CallForm;

// A card list under its key: the script receives key + counter entries.
struct CardTable {
  // Both members are references, so a CardTable must not outlive the call it is written in.
  // Callers build it inside the argument list, where its temporaries last until the call returns.
  const std::string& key;
  const std::vector<int>& cards;
};

// The overload decides which kind of value the script receives. Text must arrive as a std::string:
// a bare string literal would pick the bool overload, since pointer to bool is a built-in
// conversion and beats the one to std::string.
void pushArg(ScriptArgs& out, int value) { out.integer(value); }
void pushArg(ScriptArgs& out, bool value) { out.boolean(value); }
void pushArg(ScriptArgs& out, const std::string& value) { out.text(value); }
void pushArg(ScriptArgs& out, const CardTable& table) {
  out.numberList(table.key, table.cards.data(), table.cards.size());
}

template <class... A>
zorva::Response callScript(zorva::LuaHelper& brain, Form form, const char* name, const A&... args) {
  // The comma fold pushes the arguments from left to right, so the script gets them in the order
  // written at the call. With no arguments nothing is pushed.
  return brain.call(name, form, [&](ScriptArgs& out) { (pushArg(out, args), ...); });
}
template <class... A>
zorva::Response callVoid(zorva::LuaHelper& brain, const char* name, const A&... args) {
  return callScript(brain, Form::Void, name, args...);
}
template <class... A>
zorva::Response callInt(zorva::LuaHelper& brain, const char* name, const A&... args) {
  return callScript(brain, Form::Int, name, args...);
}
template <class... A>
zorva::Response callString(zorva::LuaHelper& brain, const char* name, const A&... args) {
  return callScript(brain, Form::String, name, args...);
}

const std::string kCardsKey = "cards";

// The seats of a saved table in seat order, with the size of each hand.
std::vector<offline::SeatHand> savedSeatHands(const TableInfo& saved) {
  // The map sorts by the seat's text, which equals seat order only for one-digit seats ("10" would
  // come before "2"). whyNotResumable has required exactly "0" to "3" before it calls this.
  std::map<std::string, offline::SeatHand> bySeat;
  for (const PlayerInfoStruct& seat : saved.players)
    bySeat[seat.seatIndex] = {seat.playerId, seat.cards.size()};
  std::vector<offline::SeatHand> seats;
  for (const auto& [index, seat] : bySeat) seats.push_back(seat);
  return seats;
}

// Who laid the last card of the saved trick (the trick pile keeps the order
// of play); empty when no card lies there.
std::string lastPlayedOf(const TableInfo& saved) {
  if (!saved.pileVector) return std::string();
  for (const PileInfo& pile : saved.pileVector->piles) {
    if (pile.pileId != 1 || pile.cards.empty()) continue;
    // The pile knows the order of play but not the owners, and playersCardMap knows the owners but
    // not the order. The last card is therefore looked up by base value, which is unique within
    // one deck.
    const int last = baseValueOf(pile.cards.back());
    for (const auto& [playerId, card] : saved.playersCardMap)
      if (card && baseValueOf(*card) == last) return playerId;
  }
  return std::string();
}

// A save taken while a trick waits to be judged lists the players who
// emptied their hands in it among the winners (the card they laid is on the
// table); the judging names them itself, so the model must not hold them yet.
struct SavedWinners {
  std::vector<Winners> earlier;    // finished in earlier tricks
  std::vector<Winners> finishers;  // laid a card in the trick on the table
};
SavedWinners splitSavedWinners(const TableInfo& saved) {
  SavedWinners split;
  // A winner with a card in the open trick finished in that trick. With A and B as winners and
  // only B in playersCardMap, A goes to earlier and B to finishers.
  for (const Winners& w : saved.winners)
    (saved.playersCardMap.count(w.playerId) ? split.finishers : split.earlier).push_back(w);
  return split;
}

bool sameWinners(const std::vector<Winners>& a, const std::vector<Winners>& b) {
  // The four-iterator form also fails on lists of different length. Order counts too: the same
  // finishers listed the other way round do not match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Winners& x, const Winners& y) {
    return x.rank == y.rank && x.playerId == y.playerId;
  });
}

}  // namespace

// What a generator is built from, settled before the base class exists. Whatever becomes of the
// save, info is a table that can be played, because it starts as the default one.
struct Generator::StartingTable {
  TableInfo info;
  // Why a saved table was not resumed; empty when it was, or when there was
  // none.
  std::string refusal;
};

// ---------------------------------------------------------------- building

std::unique_ptr<Generator> Generator::createGenerator(OfflineTableHub& hub) {
  // The default table takes the same way as a saved one. Its state text equals kFreshState, so
  // startingTable hands back a fresh default without a refusal. The record here may die on return,
  // since the model keeps copies.
  std::unique_ptr<TableInfo> table = getTableInfo();
  return std::make_unique<Generator>(hub, table.get());
}

std::unique_ptr<TableInfo> Generator::getTableInfo() {
  // Seats, hands and piles are left empty. For a fresh game the constructor fills them from
  // getPlayersInfo, the shuffled deck and getPileInfo.
  auto table = std::make_unique<TableInfo>();
  table->maxPlayers = offline::kSeats;
  table->dealer = 0;
  table->rows = 15;
  table->columns = 15;
  table->timerRow = 0;
  table->timerColumn = 0;
  table->gameMode = 4;
  table->gameType = "classic";
  table->tableId = kTableId;
  // Has to stay equal to kFreshState; any other text that is not a resumable step is reported as a
  // refused save.
  table->tableState = "starting_game";
  table->publicChat = "enable";
  table->handCardShape = 1;
  return table;
}

// A saved table resumes only when it is whole and agrees with the rules:
// four seats with the local player at seat 0, every card exactly once in the
// hands and piles (the trick's cards lie on the trick pile too), finished
// players with empty hands and distinct ranks, and a player to move who can
// do what the saved step waits for. The reason is empty when it may resume.
std::string Generator::whyNotResumable(const TableInfo& saved, const std::string& localPlayerId) {
  if (tablelimits::Verdict refusal = tablelimits::checkTableInfo(saved)) return tablelimits::describe(*refusal);
  if (saved.maxPlayers != offline::kSeats) return "maximum players " + std::to_string(saved.maxPlayers) + ", not 4";
  if (saved.players.size() != static_cast<size_t>(offline::kSeats)) return "not four seats";
  std::set<std::string> seatTexts;
  std::map<std::string, size_t> handSize;
  for (const PlayerInfoStruct& seat : saved.players) {
    seatTexts.insert(seat.seatIndex);
    if (seat.playerId.empty()) return "a seat without a player id";
    handSize[seat.playerId] = seat.cards.size();
    if (seat.seatIndex == "0" && seat.playerId != localPlayerId) return "seat 0 is not the local player";
  }
  if (seatTexts != std::set<std::string>{"0", "1", "2", "3"}) return "seats are not 0 to 3";
  // handSize is keyed by player id, so one player in seats 1 and 2 leaves three entries against
  // four seat texts.
  if (handSize.size() != seatTexts.size()) return "a player holds two seats";
  auto seated = [&](const std::string& id) { return handSize.count(id) != 0; };

  std::set<int> ranks;
  std::set<std::string> finished;
  for (const Winners& w : saved.winners) {
    if (!seated(w.playerId)) return "a winner who is not seated";
    if (!finished.insert(w.playerId).second) return "a winner listed twice";
    // The trick that makes the third winner can empty both remaining hands.
    if (w.rank < 1 || w.rank > offline::kSeats) return "a winner's rank outside 1 to 4";
    if (!ranks.insert(w.rank).second) return "two winners with one rank";
    // The lookup cannot add an entry, because the seated test above has already found the id in
    // handSize.
    if (handSize[w.playerId] != 0) return "a winner who still holds cards";
  }
  // The starter is needed twice after this: to rebuild the order of play below, and by laadOf once
  // the game goes on.
  if (!seated(saved.roundStartPlayer)) return "the round's starter is not seated";
  if (saved.wasCaseOfLaad && !seated(saved.playerIdWhoGotLaad)) return "a laad whose taker is not seated";

  const std::string& mover = saved.currentTurnId;
  if (!seated(mover)) return "the player to move is not seated";
  const GeneratorState state = getGeneratorState(saved.tableState);
  // playForMissedTurn plays from seat 0 without looking at whose turn it is. With another mover
  // the card would leave the local hand but be reported under the other player's id.
  if (state == GENERATOR_TURN_MISSED && mover != localPlayerId)
    return "a missed turn that is not the local player's";
  if (state == GENERATOR_BOT_CARD && mover == localPlayerId)
    return "a bot's card for the local player";
  // Only after a full trick may the player to move have just emptied the
  // hand (the taker of a laad, or the next leader).
  if (state != GENERATOR_ROUND_RESULT && handSize[mover] == 0)
    return "the player to move holds no card";

  // The offline deck names each card by its base value.
  bool idsAreBaseValues = true;
  // Gathers one verdict over hands, piles and the open trick. One card with a different id turns
  // it false for good, and it is read after all three have been walked.
  auto idIsBaseValue = [&](const BaseCard& card) { idsAreBaseValues &= card.cardId == baseValueOf(card); };
  std::vector<int> cards;
  for (const PlayerInfoStruct& seat : saved.players)
    for (const BaseCard& card : seat.cards) {
      cards.push_back(baseValueOf(card));
      idIsBaseValue(card);
    }
  // A multiset, so that a card lying twice on the trick pile differs from the same card laid once
  // when this is compared with onTable.
  std::multiset<int> trickPile;
  const PileInfo* trick = nullptr;
  std::map<int, int> pilesByTag;
  if (saved.pileVector) {
    for (const PileInfo& pile : saved.pileVector->piles) {
      ++pilesByTag[pile.pileId];
      if (pile.pileId == 1) trick = &pile;
      // The model takes the pile laid out as a trick for the trick.
      if ((pile.shape == PILE_SHAPE_HEARTS) != (pile.pileId == 1))
        return "the trick pile is not the one laid out as a trick";
      for (const BaseCard& card : pile.cards) {
        cards.push_back(baseValueOf(card));
        idIsBaseValue(card);
        if (pile.pileId == 1) trickPile.insert(baseValueOf(card));
      }
    }
  }
  // A save with no pile record at all ends here as well, since pilesByTag is then empty. Past this
  // point trick is set, which the order check below relies on when it reads trick->cards.
  if (!pilesByTag.count(1) || !pilesByTag.count(2)) return "the trick or the discard pile is missing";
  // The map holds a count per tag, so a second trick pile (1 counted twice) is refused just like a
  // pile with a third tag.
  if (pilesByTag != std::map<int, int>{{1, 1}, {2, 1}})
    return "a pile other than one trick and one discard pile";
  // Only hands and piles were gathered. playersCardMap repeats the cards of the trick pile, and
  // adding it would count each card of an open trick twice.
  if (!offline::isFullDeck(cards)) return "the cards are not one whole deck";
  std::multiset<int> onTable;
  for (const auto& [playerId, card] : saved.playersCardMap) {
    if (!card) return "a card on the table without its card";
    if (!seated(playerId)) return "a card on the table of a player who is not seated";
    onTable.insert(baseValueOf(*card));
    idIsBaseValue(*card);
  }
  if (!idsAreBaseValues) return "a card whose id is not its base value";
  if (onTable != trickPile) return "the cards on the table are not the trick pile";
  if (state == GENERATOR_ROUND_RESULT && onTable.empty()) return "a trick to judge with no trick";
  const SavedWinners split = splitSavedWinners(saved);
  // The model reads who laid each card of the trick pile from the order of
  // play (from the round's starter round the seats, past those who finished
  // before): a trick in another order would hand a card to someone else.
  if (!trick->cards.empty()) {
    // Example: seats A, B, C, D, where B finished in an earlier trick and C started this one. The
    // list is A, C, D and is turned to C, D, A, so the pile's first card must be C's, the second
    // D's and the third A's. Finishers of this very trick stay in the list because they did lay a
    // card.
    std::vector<std::string> order;
    for (const offline::SeatHand& seat : savedSeatHands(saved))
      if (!offline::isWinner(split.earlier, seat.playerId)) order.push_back(seat.playerId);
    auto start = std::find(order.begin(), order.end(), saved.roundStartPlayer);
    if (start == order.end()) return "the trick's starter has finished";
    std::rotate(order.begin(), start, order.end());
    for (size_t i = 0; i < trick->cards.size(); ++i) {
      // A pile with more cards than players in the round runs past the list and is refused through
      // the end iterator.
      auto laid = i < order.size() ? saved.playersCardMap.find(order[i]) : saved.playersCardMap.end();
      if (laid == saved.playersCardMap.end() || !laid->second ||
          baseValueOf(*laid->second) != baseValueOf(trick->cards[i]))
        return "the trick's cards are not in the order of play";
    }
  }
  if (!split.finishers.empty()) {
    // Only a trick that waits to be judged may hold the card of a finished
    // player, and judging it must name the same finishers.
    if (state != GENERATOR_ROUND_RESULT) return "a finished player's card in an open trick";
    // The same judging as getNewWinner does later, fed from the save: the player to move stands
    // for m_currentTurnId and the owner of the last card for lastPlayedId_. If both agree now,
    // roundResult will name the finishers the save names.
    const std::vector<Winners> judged = offline::trickWinners(
        savedSeatHands(saved), split.earlier, saved.wasCaseOfLaad, mover, lastPlayedOf(saved));
    if (!sameWinners(split.finishers, judged)) return "the trick's finishers are not those its judging names";
  }
  return std::string();
}

// A save without the flag: an Ace of Spades in the discard pile has been in
// a finished trick. One in a hand may have come back with a laad or never
// been played; that cannot be told apart, and is taken as not yet.
static bool aceOfSpadeCompleted(const TableInfo& saved) {
  // A flag present in the save settles the matter, true or false; the discard pile is searched
  // only without one.
  if (saved.thrownAceOfSpade) return *saved.thrownAceOfSpade;
  if (!saved.pileVector) return false;
  for (const PileInfo& pile : saved.pileVector->piles)
    if (pile.pileId == 2)
      for (const BaseCard& card : pile.cards)
        if (baseValueOf(card) == offline::kAceOfSpades) return true;
  return false;
}

Generator::StartingTable Generator::startingTable(OfflineTableHub& hub, const TableInfo* saved) {
  StartingTable start{*getTableInfo(), ""};
  if (saved == nullptr) return start;
  const GeneratorState state = getGeneratorState(saved->tableState);
  if (!isRestorable(state)) {
    // A save taken in a step that is not resumed has no state text.
    if (!saved->tableState.empty() && saved->tableState != kFreshState) {
      start.refusal = "unknown step \"" + tablelimits::cutText(saved->tableState, tablelimits::kNameChars) + "\"";
      GEN_ERROR("saved table refused (%s); a fresh game starts", start.refusal.c_str());
    }
    return start;
  }
  // getAndroidId is also the id getPlayersInfo gives to seat 0, so a save made under another id
  // does not resume.
  const std::string why = whyNotResumable(*saved, hub.getAndroidId());
  if (!why.empty()) {
    GEN_ERROR("saved table refused (%s); a fresh game starts", why.c_str());
    start.refusal = why;
    return start;
  }
  // The offline table's fixed facts stay those of the default table; the
  // saved game brings its seats, cards, turn and laad.
  TableInfo& t = start.info;
  t.tableState = saved->tableState;
  t.players = saved->players;
  // The finishers of the open trick are left out here and come back through getNewWinner when
  // roundResult judges the trick. Kept in, they would count as winners before their trick was
  // judged.
  t.winners = splitSavedWinners(*saved).earlier;
  t.pileVector = saved->pileVector;
  t.playersCardMap = saved->playersCardMap;
  t.currentTurnId = saved->currentTurnId;
  t.roundStartPlayer = saved->roundStartPlayer;
  t.wasCaseOfLaad = saved->wasCaseOfLaad;
  t.thrownAceOfSpade = saved->thrownAceOfSpade;
  t.playerIdWhoGotLaad = saved->playerIdWhoGotLaad;
  // The saved hands, the local one included, come in with the seat records, so the separate hand
  // record stays empty.
  t.handCards = CardInfo{};
  return start;
}

// Delegates so that the save is judged before the base class is built. Game and the body below
// then work from the same settled record.
Generator::Generator(OfflineTableHub& hub, const TableInfo* info)
    : Generator(hub, startingTable(hub, info)) {}

Generator::Generator(OfflineTableHub& hub, StartingTable start)
    : Game(hub, start.info), offlineHub_(hub), resumeRefusal_(start.refusal) {
  const TableInfo& info = start.info;
  if (!info.tableState.empty()) {
    m_generatorState = getGeneratorState(info.tableState);
    if (zorva::LuaHelper* brain = script()) callVoid(*brain, "initLogFile", logFilePath());
    GEN_LOG("RESYNC STATE %s", getGeneratorStateStringFormat(m_generatorState).c_str());
  }
  GEN_LOG("GENERATOR STATE %s", getGeneratorStateStringFormat(m_generatorState).c_str());

  // Both calls must precede the seating below: getPlayersInfo reads m_botNames, and getMyHandCards
  // and setBotsHandCards deal from m_deck.
  nameGenerator();
  shuffleCards();

  plat::UserDefault* store = plat::UserDefault::getInstance();
  // Turns the stored average back into a total that roundResult counts up. Example: average 13
  // over 1 session gives 13; after 11 tricks the total is 24, and finalResult stores 24 / 2 = 12
  // for 2 sessions. The integer division drops a remainder.
  m_totalRounds = store->getIntegerForKey("AverageNumberOfRounds", 13) *
                 store->getIntegerForKey("TotalSessions", 1);
  m_sessionRounds = 0;
  playingOffline_ = true;

  const bool fresh = m_generatorState == GENERATOR_START_GAME;
  m_thrownAceOfSpade = !fresh && aceOfSpadeCompleted(info);
  // A fresh game seats everybody anew. myPlayer_ is a second owner of the local player, so it is
  // reset along with seats_ and set again by the seating.
  if (seats_.empty() || fresh) {
    seats_.clear();
    myPlayer_.reset();
    for (const PlayerInfoStruct& seat : getPlayersInfo()) createAndAddPlayerInGameWithInfo(&seat);
    const CardInfo mine = getMyHandCards();
    if (myPlayer_) {
      setHandCardsShape(static_cast<CardShape>(mine.cardShape));
      myPlayer_->addHandCardsToPlayer(cardsFromRecords(mine.cards));
    }
  }
  // Kept apart from seats_, so that getPlayerPicture can still answer for a player whose seat has
  // been removed since.
  for (const auto& [seat, player] : seats_)
    if (player) m_playerPictures[player->getPlayerId()] = player->getPlayerImageURL();
  // Piles brought in by a save are kept; otherwise the two standard piles are laid out empty.
  if (!piles_) {
    piles_.emplace();
    for (const PileInfo& pile : getPileInfo()) piles_->emplace_back(pile);
  }
  if (fresh) {
    for (auto& [seat, player] : seats_) {
      // Seat 0 got its cards above through myPlayer_. A seat that already has a hand is passed
      // over too, since addCardsToBotHand adds to a hand.
      if (seat == 0 || !player || player->getHandCards() || isPlayerPresentInwinner(player->getPlayerId()))
        continue;
      setBotsHandCards(seat);
    }
  } else {
    // A saved empty hand comes back as no hand; a taker must still receive.
    for (auto& [seat, player] : seats_)
      if (player && !player->getHandCards()) player->setHandCardOfPlayer({});
  }

  m_wasCaseOfLaad = info.wasCaseOfLaad;
  m_playerIdWhoGotLaad = info.playerIdWhoGotLaad;
  m_currentTurnId = info.currentTurnId;
  // -1 stands for no seat yet. roundResult checks for it before it works out the next leader.
  m_nextTurn = m_currentTurnId.empty() ? -1 : getPlayerPos(m_currentTurnId);
  roundStartPlayer_ = info.roundStartPlayer;
  // A save that waits for a trick to be judged needs the last player at once, because roundResult
  // may be the first step to run and getNewWinner reads this field.
  lastPlayedId_ = lastPlayedOf(info);
  // With the flag at 0 the first tick acts at once, whatever time is left in
  // m_nextItemProcessTime.
  m_waitForDeadline = 0;

  GEN_LOG("CONSTRUCTOR CALLED");
  plat::Scheduler* scheduler = plat::Scheduler::getInstance();
  scheduler->unschedule(this, kStartKey);
  scheduler->unschedule(this, kTickKey);
  // Repeating, so that the callback still finds itself scheduled and ends it.
  scheduler->schedule(this, kStartKey, [this](float dt) { startScheduler(dt); }, kStartDelaySec,
                      plat::Scheduler::kRepeatForever, kStartDelaySec);
}

// The scheduled callbacks hold this pointer, so neither key may stay scheduled once the object is
// gone. The count of replaced cards is reported first, for a game that ends before its final
// result.
Generator::~Generator() {
  GEN_LOG("DESTRUCTOR CALLED");
  reportReplacedAnswers();
  plat::Scheduler* scheduler = plat::Scheduler::getInstance();
  if (scheduler->isScheduled(this, kTickKey)) {
    GEN_LOG("UNSCHEDULE OF DESTRUCTOR");
    scheduler->unschedule(this, kTickKey);
  }
  if (scheduler->isScheduled(this, kStartKey)) {
    GEN_LOG("UNSCHEDULE START SCHEDULER");
    scheduler->unschedule(this, kStartKey);
  }
}

void Generator::nameGenerator() { m_botNames = {"bot1", "bot2", "bot3", "bot4"}; }

void Generator::shuffleCards() {
  m_deck.clear();
  if (zorva::LuaHelper* brain = script()) {
    zorva::Response answer = brain->callLuaObjectFuncWithParam("card_shuffling", nullptr);
    const size_t n = answer.tableResult.map.size();
    // The entries are read under the keys "0" to n-1, which keeps the order of the shuffle. An
    // entry that is not an integer is left out; the deck is then short and fails the test below.
    for (size_t k = 0; k < n; ++k) {
      zorva::LuaParam entry = answer.tableResult.getVal(std::to_string(k));
      if (entry.type != zorva::LPT_INT) continue;
      m_deck.push_back(entry.intValue);
      GEN_LOG("CARD VAL %d", entry.intValue);
    }
    GEN_LOG("SHUFFLED CARDS RETURNED");
  }
  // Without a script the deck is still empty and the local shuffle follows quietly. An error is
  // logged only for a deck that the script did return but that is not whole.
  if (!offline::isFullDeck(m_deck)) {
    if (!m_deck.empty()) GEN_ERROR("script deck of %zu cards is not a whole deck", m_deck.size());
    // Milliseconds since 1970 on the hub's clock, which is the system clock
    // on a device (and the driven clock in tests and benchmarks).
    const auto ms = static_cast<int64_t>(now() * 1000.0);
    // The cast keeps the low 32 bits of the millisecond count as the seed, so the same clock
    // reading deals the same cards.
    m_deck = offline::localShuffle(static_cast<uint32_t>(ms));
  }
}

std::vector<PlayerInfoStruct> Generator::getPlayersInfo() {
  std::vector<int> names = offlineHub_.getShuffledNumbers(4);
  std::vector<int> pictures = offlineHub_.getShuffledNumbers(10);
  // The hub's lists are trusted only as far as they are permutations.
  auto entry = [](const std::vector<int>& list, size_t i, int n) {
    // Position i counts from 0 and the fallback is the number that an unshuffled list would hold
    // there. With n = 4 and i = 2, a missing entry or one outside 1 to 4 gives 3.
    return i < list.size() && list[i] >= 1 && list[i] <= n ? list[i] : static_cast<int>(i % n) + 1;
  };
  std::vector<PlayerInfoStruct> seats;
  PlayerInfoStruct me;
  me.tableId = tableId_;
  me.playerId = offlineHub_.getAndroidId();
  me.seatIndex = me.index = "0";
  me.name = "You";
  me.money = "1000";
  me.level = "1";
  me.imageUrl = "guest_avatar_1.png";
  seats.push_back(me);
  std::set<int> usedNames;
  for (int d = 1; d < offline::kSeats; ++d) {
    PlayerInfoStruct bot;
    bot.tableId = tableId_;
    bot.playerId = "bot_" + std::to_string(d);
    bot.seatIndex = bot.index = std::to_string(d);
    // Example: a list of 2, 2, 2 gives the names 2, 3 and 4, as each taken number moves on by one
    // and 4 wraps to 1. Three bots share four names, so the search finds a free one.
    int name = entry(names, d - 1, 4);
    while (usedNames.count(name)) name = name % 4 + 1;  // names stay distinct
    usedNames.insert(name);
    bot.name = m_botNames[name - 1];
    bot.money = "1000";
    bot.level = "1";
    bot.imageUrl = "guest_avatar_" + std::to_string(entry(pictures, d, 10)) + ".png";
    seats.push_back(bot);
  }
  return seats;
}

// The rest of the class relies on these tags: cards are laid on 1, and roundResult moves a
// finished trick from 1 to 2 or into a hand. whyNotResumable demands the same pair of a save.
std::vector<PileInfo> Generator::getPileInfo() const {
  // The current trick, then the discard pile; fields in PileInfo's order.
  //              open  pick   turn   deck  move  magnet add   visible row col tag shape
  return {PileInfo{true, false, false, true, true, false, true, true, 8, 7, 1, PILE_SHAPE_HEARTS, {}},
          PileInfo{true, false, true, true, true, false, true, false, 12, 13, 2, PILE_SHAPE_DEFAULT, {}}};
}

// ---------------------------------------------------------------- states

std::string Generator::getGeneratorStateStringFormat(int state) {
  switch (state) {
    case GENERATOR_START_GAME: return "GENEREATOR_START_GAME";
    case GENERATOR_PLAYER_TURN: return "GENEREATOR_PLAYER_TURN";
    case GENERATOR_BOT_CARD: return "GENERATE_BOT_CARD";
    case GENERATOR_TURN_MISSED: return "GENERATOR_TURN_MISSED";
    case GENERATOR_CARD_THROWN_SUCCESS: return "GENERATOR_CARD_THROWN_SUCCESS";
    case GENERATOR_ROUND_RESULT: return "GENERATOR_ROUND_RESULT";
    case GENERATOR_FINAL_RESULT: return "GENERATOR_FINAL_RESULT";
    case GENERATOR_RESTART: return "GENERATOR_RESTART";
    default: return "";
  }
}

// The texts must match getGeneratorStateStringFormat letter for letter, odd spellings included.
// Everything else, the empty text too, reads as a fresh game.
GeneratorState Generator::getGeneratorState(const std::string& text) {
  if (text == "GENEREATOR_PLAYER_TURN") return GENERATOR_PLAYER_TURN;
  if (text == "GENERATE_BOT_CARD") return GENERATOR_BOT_CARD;
  if (text == "GENERATOR_TURN_MISSED") return GENERATOR_TURN_MISSED;
  if (text == "GENERATOR_ROUND_RESULT") return GENERATOR_ROUND_RESULT;
  return GENERATOR_START_GAME;
}

void Generator::setNextState(GeneratorState state) {
  m_generatorState = state;
  GEN_LOG("NEXT STATE %s", getGeneratorStateStringFormat(state).c_str());
}

// m_nextTurn keeps the number as given and may run past the last seat; the remainder is taken for
// the lookup. After seat 3 the plain step gives 4, which finds seat 0. A negative number is stored
// but leaves m_currentTurnId as it was.
void Generator::setNextTurn(int seat) {
  m_nextTurn = seat;
  if (seats_.empty() || seat < 0) return;
  auto it = seats_.find(seat % offline::kSeats);
  if (it != seats_.end() && it->second) m_currentTurnId = it->second->getPlayerId();
}

// Counts places in seat order and does not return the seat's key. Place and key are the same
// number as long as seats 0 to 3 are all there. An id that is not seated gives -1.
int Generator::getPlayerPos(const std::string& playerId) const {
  int pos = 0;
  for (const auto& [seat, player] : seats_) {
    if (player && player->getPlayerId() == playerId) return pos;
    ++pos;
  }
  return -1;
}

double Generator::now() const { return offlineHub_.GetUTCTimeIntervalSince1970(); }

void Generator::waitFor(double seconds) {
  // The flag and the time belong together: generatorScheduler looks at the time only while the
  // flag is not 0.
  m_waitForDeadline = 1;
  m_nextItemProcessTime = now() + seconds;
}

std::string Generator::logFilePath() const {
  return plat::FileUtils::getInstance()->getWritablePath() + "logs.lua";
}

// ---------------------------------------------------------------- pacing

void Generator::startScheduler(float) {
  GEN_LOG("IN START SCHEDULER");
  plat::Scheduler* scheduler = plat::Scheduler::getInstance();
  // The callback acts only while its own key is still scheduled, so a second call cannot start a
  // second tick.
  if (!scheduler->isScheduled(this, kStartKey)) return;
  GEN_LOG("UNSCHEDULE START SCHEDULER");
  scheduler->unschedule(this, kStartKey);
  scheduler->schedule(this, kTickKey, [this](float dt) { generatorScheduler(dt); }, kTickSec);
}

void Generator::generatorScheduler(float) {
  // The clock must be more than a microsecond past the deadline. After waitFor(0.0) a tick on the
  // same clock reading still holds back, and the next later one acts.
  if (m_waitForDeadline == 0 || now() - m_nextItemProcessTime > 0.000001) generateNextData();
}

void Generator::generateNextData() {
  switch (m_generatorState) {
    case GENERATOR_START_GAME: return startGame();
    case GENERATOR_PLAYER_TURN: return announceTurn();
    case GENERATOR_BOT_CARD: return playBotCard();
    case GENERATOR_TURN_MISSED: return playForMissedTurn();
    case GENERATOR_CARD_THROWN_SUCCESS: return afterLocalThrow();
    case GENERATOR_ROUND_RESULT: return roundResult();
    case GENERATOR_FINAL_RESULT: return finalResult();
    case GENERATOR_RESTART: return restart();
    default: GEN_LOG("REACHD DEFAULT CASE"); return;
  }
}

void Generator::completeStepForSave() {
  // GENERATOR_CARD_THROWN_SUCCESS cannot be resumed from. Finishing the step moves the machine to
  // the next player's turn or to the trick's judging, and both of those can.
  if (m_generatorState == GENERATOR_CARD_THROWN_SUCCESS) afterLocalThrow();
}

// Every step sets its successor before it calls the hub: the model applies
// the record at once and may let a queued throw of the local player in,
// which moves the machine on by itself.

void Generator::startGame() {
  GEN_LOG("<<<<<<<<<<<<<<<<<<<START GAME>>>>>>>>>>>>>>>>");
  if (zorva::LuaHelper* brain = script()) {
    callVoid(*brain, "initLogFile", logFilePath());
    callVoid(*brain, "reset_members");
    sendHandsToScript(*brain);
    callVoid(*brain, "init_player_probability");
  }
  const int leader = decideStartingTurnHavingAceOfSpade();
  setNextTurn(leader);
  auto seat = seats_.find(leader);
  // The leader is kept apart from the turn because the turn moves on with each card, while laadOf
  // needs to know who opened the trick.
  if (seat != seats_.end() && seat->second) roundStartPlayer_ = seat->second->getPlayerId();
  m_waitForDeadline = 0;
  m_nextItemProcessTime = now();

  auto start = std::make_unique<GameStartInfo>();
  start->tableId = tableId_;
  // Written in the key:value form of table information. The base class reads the number of decks
  // from the "Deck Count" line.
  start->messages = {"Pot Balance:400", "Boot Value:100", "Deck Count:1"};
  setNextState(GENERATOR_PLAYER_TURN);
  offlineHub_.onGameStart(std::move(start));
}

std::unique_ptr<TurnReceivedStruct> Generator::turnGenerator() const {
  auto turn = std::make_unique<TurnReceivedStruct>();
  turn->tableId = tableId_;
  turn->playerTurn = m_currentTurnId;
  turn->cardValue = -1;
  turn->timeout = static_cast<int>(kLocalTurnSec);
  // Cuts the clock to whole milliseconds, so 12.3459 becomes 12.345, and both the start and the
  // end of the turn are based on that value.
  const double start = static_cast<double>(static_cast<int64_t>(now() * 1000.0)) / 1000.0;
  turn->turnStartTime = start;
  turn->turnEndTime = start + kLocalTurnSec;
  return turn;
}

void Generator::announceTurn() {
  GEN_LOG("<<<<<<<<<<<<<<<<<<<PLAYER TURN>>>>>>>>>>>>>>>>");
  std::unique_ptr<TurnReceivedStruct> turn = turnGenerator();
  if (hub_.isMyPlayer(m_currentTurnId)) {
    // The missed turn is set up as the default outcome. If the local player throws in time,
    // handleThrow replaces both the deadline and the state; otherwise the tick plays a card for
    // the player once the time is up.
    waitFor(kLocalTurnSec);
    setNextState(GENERATOR_TURN_MISSED);
  } else {
    // With the flag at 0 a bot's card follows on the next tick instead of waiting out a turn.
    m_waitForDeadline = 0;
    m_nextItemProcessTime = now() + kTickSec;
    setNextState(GENERATOR_BOT_CARD);
  }
  offlineHub_.onPlayerTurnReceived(std::move(turn));
}

// A bot's turn, or the local player's when it ran out: the script's card
// (checked) is played for the seat and reported; the table waits `shownSec`.
void Generator::playCardFor(int seat, double shownSec,
                            void (OfflineTableHub::*report)(std::unique_ptr<PileVector>)) {
  // Takes the card out of the seat's hand as well as choosing it, so the hand is already one card
  // shorter when the record is reported and the trick judged.
  const int b = removeCardFromBotHandCard(seat);
  if (b < 0) {
    GEN_ERROR("%s has no card to play", m_currentTurnId.c_str());
    setNextState(evaluateNextState());
    return;
  }
  // Must be noted before evaluateNextState moves the turn on. The judging of a trick asks who laid
  // the last card, not who comes next.
  lastPlayedId_ = m_currentTurnId;
  waitFor(shownSec);
  (offlineHub_.*report)(playedCardRecord(b));
  // This successor can be found only after the report: evaluateNextState counts the cards on the
  // table, and the new one is there once the model has applied the record.
  setNextState(evaluateNextState());
}

void Generator::playBotCard() {
  GEN_LOG("<<<<<<<<<<<<<<<<<<<BOT CARD>>>>>>>>>>>>>>>>");
  playCardFor(getPlayerPos(m_currentTurnId), kBotCardShownSec, &OfflineTableHub::onUpdatePileModel);
}

void Generator::playForMissedTurn() {
  GEN_LOG("<<<<<<<<<<<<<<<<<<<TURN MISSED>>>>>>>>>>>>>>>>");
  // Seat 0 is the local player's, and the script and the fallback choose from that hand just as
  // they do for a bot.
  playCardFor(0, kTurnMissedSec, &OfflineTableHub::onTurnMiss);
}

void Generator::afterLocalThrow() {
  GEN_LOG("<<<<<<<<<<<<<<<<<<<CARD THROWN SUCCESS>>>>>>>>>>>>>>>>");
  // Marks a deadline of now, so the step worked out below runs as soon as the clock has moved on.
  waitFor(0.0);
  setNextState(evaluateNextState());
  zorva::LuaHelper* brain = script();
  if (!brain) return;
  const std::string mine = myPlayer_ ? myPlayer_->getPlayerId() : std::string();
  std::vector<int> others;
  // Stays -1 for the script when the local player has no card on the table. The other players'
  // cards go in a list of their own.
  int localCard = -1;
  for (const auto& [playerId, card] : cardsOnTable()) {
    if (playerId == mine) localCard = card;
    else others.push_back(card);
  }
  if (others.empty()) callVoid(*brain, "clear_cards_of_throwable_pile");
  else callVoid(*brain, "set_cards_of_throwable_pile", CardTable{kCardsKey, others});
  callVoid(*brain, "update_probability_table", 0, localCard);
}

void Generator::roundResult() {
  GEN_LOG("<<<<<<<<<<<<<<<<<<<ROUND RESULT>>>>>>>>>>>>>>>>");
  ++m_totalRounds;
  ++m_sessionRounds;
  auto result = std::make_unique<RoundResult>();
  result->tableId = tableId_;
  result->fromPile = 1;
  // A laad sends the trick into the taker's hand, with toPile at 0. Otherwise it goes to the
  // discard pile, the suits marked by earlier laads are forgotten, and each card adds one to the
  // count of its suit.
  if (m_wasCaseOfLaad) {
    result->toHand = m_playerIdWhoGotLaad;
    result->toPile = 0;
    GEN_LOG("ROUND RESULT : TO HAND PLAYER ID %s", m_playerIdWhoGotLaad.c_str());
  } else {
    m_laadSuits.clear();
    for (const auto& entry : playersCardInfo_) ++m_discardSuitWeights[entry.second.getsuit()];
    result->toPile = 2;
    GEN_LOG("ROUND RESULT : TO PILE %d", result->toPile);
  }
  PileInfo trick;
  trick.pileId = -1;
  for (const auto& [playerId, card] : playersCardInfo_) {
    trick.cards.push_back(BaseCard{card.getCardId(), card.getsuit(), card.getvalue()});
    ++result->cardCount;
    // Noted when the trick is over, not when the card is laid, and also when the trick goes into a
    // hand. From then on checkPlay and legalPlays are told that the ace is out.
    if (card.getbaseVal() == offline::kAceOfSpades) {
      m_thrownAceOfSpade = true;
      GEN_LOG("THROWN ACE OF SPADE");
    }
    GEN_LOG("ROUND RESULT : CARDS %d %d %d", card.getCardId(), card.getsuit(), card.getvalue());
  }

  const std::vector<Winners> winners = winnersOrEmpty();
  // Has to run before setNextTurn below changes m_currentTurnId, and before the hub gets the
  // record, since the judging reads the hand sizes as the trick left them. Both lists are copies,
  // so later changes in the model do not alter the sums below.
  const std::vector<Winners> fresh = getNewWinner();
  for (const Winners& w : fresh) GEN_LOG("ROUND RESULT : WINNER --- %s %d", w.playerId.c_str(), w.rank);
  result->winners = fresh;
  playersCardInfo_.clear();
  result->piles.push_back(std::move(trick));

  m_nextItemProcessTime = now() + kTrickShownSec;
  GeneratorState next = GENERATOR_PLAYER_TURN;
  // Three finished players of four leave one loser. Two earlier winners and one new one make 3 and
  // end the game, and so do two and two when both last hands empty in one trick.
  if (winners.size() + fresh.size() >= 3) {
    next = GENERATOR_FINAL_RESULT;
    GEN_LOG("ROUND RESULT : NEXT STATE  GENERATE FINAL RESULT");
  }
  // The double remainder brings a number that has run on back to 0 to 3: 5 becomes seat 1.
  const int from = ((m_nextTurn % offline::kSeats) + offline::kSeats) % offline::kSeats;
  if (m_nextTurn >= 0 && seats_.count(from)) {
    // The search begins at the seat that is to lead and passes over empty seats and finished
    // players. Both lists are needed, because the players who finished in this trick reach the
    // model only with the record sent at the end.
    const int seat = offline::nextSeatFrom(from, [&](int s) {
      auto it = seats_.find(s);
      if (it == seats_.end() || !it->second) return true;
      const std::string& id = it->second->getPlayerId();
      return offline::isWinner(winners, id) || offline::isWinner(fresh, id);
    });
    setNextTurn(seat);
    if (auto it = seats_.find(seat); it != seats_.end() && it->second)
      roundStartPlayer_ = it->second->getPlayerId();
    GEN_LOG("ROUND RESULT : NEXT TURN  %d %s", seat, m_currentTurnId.c_str());
  }
  setNextState(next);
  offlineHub_.onRoundResultReceived(std::move(result));
}

void Generator::finalResult() {
  GEN_LOG("<<<<<<<<<<<<<<<<<<<FINAL RESULT>>>>>>>>>>>>>>>>");
  plat::UserDefault* store = plat::UserDefault::getInstance();
  const int sessions = store->getIntegerForKey("TotalSessions", 1);
  store->setIntegerForKey("TotalSessions", sessions + 1);
  store->setIntegerForKey("AverageNumberOfRounds", m_totalRounds / (sessions + 1));

  auto result = std::make_unique<ResultScreenInfo>();
  result->tableId = kTableId;
  result->finalResults.emplace();
  for (const Winners& w : winnersOrEmpty()) {
    FinalResult row;
    row.rank = w.rank;
    row.playerId = w.playerId;
    result->finalResults->push_back(row);
  }
  // The one player who is not among the winners gets the last row with rank 4; the winners keep
  // the ranks they finished with.
  FinalResult loser;
  loser.rank = 4;
  loser.playerId = playerIdNotWinner();
  result->finalResults->push_back(loser);
  result->nextRoundTimerStart = now();
  result->nextRoundStartTime = now() + kFinalResultSec;

  waitFor(kFinalResultSec);
  GEN_LOG("FINAL RESULT WINNERS SIZE %zu", winnersOrEmpty().size());
  reportReplacedAnswers();
  setNextState(GENERATOR_RESTART);
  JsonReadAndWrite::getInstance()->clearData();
  offlineHub_.onFinalResultReceived(std::move(result));
}

void Generator::restart() {
  if (zorva::LuaHelper* brain = script()) callVoid(*brain, "reset_members");
  GEN_LOG("RESTART");
  plat::Scheduler* scheduler = plat::Scheduler::getInstance();
  if (scheduler->isScheduled(this, kTickKey)) {
    GEN_LOG("UNSCHEDULE RESTART");
    scheduler->unschedule(this, kTickKey);
  }
  // The tick has been stopped and nothing in this object starts it again, so the next game depends
  // on the hub's startSchedulerForResync.
  m_generatorState = GENERATOR_START_GAME;
  offlineHub_.startSchedulerForResync();
}

// ---------------------------------------------------------------- the local player's requests

void Generator::refuse(int answerCode) { insertOnIncomingNetworkEvent(makeIncomingEvent(answerCode)); }

bool Generator::applyOutgoingNetworkEvent() {
  // takeNextRequest marks the request as in flight, so each branch below has to lead to an answer
  // or clear the mark. A sender that returns false will bring no answer, and the refusal is then
  // put in front of the queue here.
  std::optional<OutgoingNetworkEvent> next = takeNextRequest();
  if (!next) return false;
  const OutgoingNetworkEvent& request = *next;
  switch (request.getEvent()) {
    case OUT_PLAYER_INFO:
      if (!hub_.SendGetPlayerInfo(request.getstring())) refuse(IN_PLAYER_INFO_REFUSED);
      break;
    case OUT_LEAVE_TABLE:
      if (!hub_.leavegame(tableId_)) refuse(IN_LEAVE_REFUSED);
      break;
    case OUT_CARD_THROW: handleThrow(request); break;
    case OUT_CARD_PICK: refuse(IN_CARD_PICK_REFUSED); break;  // nothing to pick offline
    // An unknown kind gets no answer, so the mark is cleared by hand. Left set, it would keep
    // later requests in the queue.
    default: pendingRequest_ = 0; break;
  }
  return true;
}

void Generator::handleThrow(const OutgoingNetworkEvent& request) {
  const int b = request.getint();
  if (!turnInfo_ || !turnInfo_->getTurn()) {
    offlineHub_.onCardThrownError("You missed your turn");
    return;
  }
  const std::vector<int> hand = handOf(0);
  // The local player's throw passes the same check as a bot's card, but a failed one is refused
  // with a text instead of being replaced.
  switch (offline::checkPlay(hand, b, cardsOnTable(), m_thrownAceOfSpade)) {
    case offline::PlayCheck::NotInHand:
      offlineHub_.onCardThrownError("You do not have that card");
      return;
    case offline::PlayCheck::MustFollowSuit:
      offlineHub_.onCardThrownError("Throw card of valid suit");
      return;
    case offline::PlayCheck::Accepted: break;
  }
  if (b == offline::kAceOfSpades && !m_thrownAceOfSpade) GEN_LOG("SEND_THROW : THREW ACE OF SPADE");
  else if (isAValidThrow(b)) GEN_LOG("SEND_THROW : IS A VALID THROW");
  lastPlayedId_ = myPlayer_ ? myPlayer_->getPlayerId() : m_currentTurnId;
  // announceTurn left a deadline and GENERATOR_TURN_MISSED behind. Both are replaced before the
  // hub is called; otherwise the tick could play another card for the same turn.
  m_waitForDeadline = 0;
  setNextState(GENERATOR_CARD_THROWN_SUCCESS);
  offlineHub_.onCardThrownSuccess(playedCardRecord(b));
}

// ---------------------------------------------------------------- rules over the model

std::vector<int> Generator::handOf(int seat) const {
  std::vector<int> hand;
  auto it = seats_.find(seat);
  // A missing seat, an empty one and a player without a hand all give an empty list, so the rule
  // functions need no null checks.
  if (it == seats_.end() || !it->second || !it->second->getHandCards()) return hand;
  hand.reserve(it->second->getHandCards()->size());
  for (const Card& card : *it->second->getHandCards()) hand.push_back(card.getbaseVal());
  return hand;
}

std::vector<std::vector<int>> Generator::handsBySeat() const {
  std::vector<std::vector<int>> hands;
  for (const auto& [seat, player] : seats_) hands.push_back(handOf(seat));
  return hands;
}

std::vector<offline::SeatHand> Generator::seatHands() const {
  std::vector<offline::SeatHand> seats;
  for (const auto& [seat, player] : seats_) {
    if (!player) continue;
    const auto* hand = player->getHandCards();
    // A player without a hand counts as holding 0 cards, just like one whose hand is empty. An
    // empty seat is not listed at all.
    seats.push_back({player->getPlayerId(), hand ? hand->size() : 0});
  }
  return seats;
}

offline::TableCards Generator::cardsOnTable() const {
  offline::TableCards table;
  // The map runs in the order of player ids and so says nothing about the order of play. That is
  // why roundStartPlayer_ and lastPlayedId_ are kept as fields of their own.
  for (const auto& [playerId, card] : playersCardInfo_) table[playerId] = card.getbaseVal();
  return table;
}

std::vector<Winners> Generator::winnersOrEmpty() const {
  return winners_ ? *winners_ : std::vector<Winners>();
}

std::unique_ptr<PileVector> Generator::playedCardRecord(int b) const {
  auto record = std::make_unique<PileVector>();
  // The record names the player whose turn it is now, so it must be made before the turn moves on.
  record->playerId = m_currentTurnId;
  record->tableId = tableId_;
  PileInfo pile;
  pile.pileId = 1;
  pile.row = -1;
  pile.column = -1;
  pile.shape = 0;
  pile.cards.push_back(Generator::createCardFrombaseVal(b));
  record->piles.push_back(std::move(pile));
  return record;
}

int Generator::decideStartingTurnHavingAceOfSpade() const {
  std::vector<int> seatNumbers;
  for (const auto& entry : seats_) seatNumbers.push_back(entry.first);
  if (seatNumbers.empty()) return 0;
  // handsBySeat and seatNumbers are filled in the same seat order, so the position found in one
  // leads to the seat number in the other.
  return seatNumbers[offline::seatHoldingAceOfSpades(handsBySeat())];
}

int Generator::localFallbackCard(const std::vector<int>& hand) const {
  std::vector<int> legal = offline::legalPlays(hand, cardsOnTable(), m_thrownAceOfSpade);
  // With no legal card the first card of the hand is played, so that the game can go on; -1 means
  // that there was nothing to play.
  if (legal.empty()) return hand.empty() ? -1 : hand.front();
  // The lowest legal card keeps the fallback predictable.
  return *std::min_element(legal.begin(), legal.end(), [](int a, int b) {
    // Cards that do not outrank each other are ordered by base value, so the choice does not
    // depend on how the hand is sorted.
    return offline::outranks(b, a) || (!offline::outranks(a, b) && a < b);
  });
}

int Generator::removeCardFromBotHandCard(int seat) {
  auto it = seats_.find(seat);
  if (it == seats_.end() || !it->second) return -1;
  Player& player = *it->second;
  const std::vector<Card>* cards = player.getHandCards();
  if (!cards || cards->empty()) return -1;

  const std::vector<int> hand = handOf(seat);
  const std::optional<int> choice = botBrainForThrowingCard(player.getPlayerId());
  int b = choice.value_or(0);
  // The script's number is only a proposal. A missing answer, a card that is not in the hand and
  // one that breaks the rules are all replaced by localFallbackCard and counted.
  if (!choice || offline::checkPlay(hand, b, cardsOnTable(), m_thrownAceOfSpade) !=
                     offline::PlayCheck::Accepted) {
    const int fallback = localFallbackCard(hand);
    noteReplacedAnswer(b, player.getPlayerId(), fallback);
    b = fallback;
  }
  // Works on a copy, because cards points at the player's own hand, which setHandCardOfPlayer
  // replaces below.
  std::vector<Card> remaining = *cards;
  for (auto card = remaining.rbegin(); card != remaining.rend(); ++card) {
    if (card->getbaseVal() != b) continue;
    GEN_LOG("delete card from handcard from bot ...%i...%i", seat, card->getCardId());
    // base() of a reverse iterator points one place behind the element it stands on. Stepping on
    // by one first gives the forward iterator to the matched card itself.
    remaining.erase(std::next(card).base());
    break;
  }
  player.setHandCardOfPlayer(std::move(remaining));
  return b;
}

BaseCard Generator::createCardFrombaseVal(int b) {
  // The card's id is its base value, the property that whyNotResumable asks of every card in a
  // save.
  return BaseCard{b, offline::suitOf(b), offline::valueOf(b)};
}

CardInfo Generator::getMyHandCards() const {
  CardInfo hand;
  hand.tableId = tableId_;
  hand.cardShape = CARD_SHAPE_LINEAR;
  for (int b : offline::dealtHand(m_deck, 0)) hand.cards.push_back(createCardFrombaseVal(b));
  return hand;
}

void Generator::setBotsHandCards(int seat) { addCardsToBotHand(seat, offline::dealtHand(m_deck, seat)); }

void Generator::addCardsToBotHand(int seat, const std::vector<int>& baseValues) {
  auto it = seats_.find(seat);
  if (it == seats_.end() || !it->second) return;
  std::vector<BaseCard> cards;
  for (int b : baseValues) cards.push_back(createCardFrombaseVal(b));
  it->second->addHandCardsToPlayer(cardsFromRecords(cards));
}

bool Generator::isLaadSuit(int suit) const {
  auto it = m_laadSuits.find(suit);
  return it != m_laadSuits.end() && it->second;
}

std::string Generator::suitName(int suit) {
  static const char* const kNames[] = {"ENone", "EClubs", "EDiamond", "EHeart", "ESpade"};
  return suit >= 1 && suit <= 4 ? kNames[suit] : kNames[0];
}

std::string Generator::cardValueName(int value) {
  static const char* const kNames[] = {"Joker", "Ace",  "Two",   "Three", "Four",
                                       "Five",  "Six",  "Seven", "Eight", "Nine",
                                       "Ten",   "Jack", "Queen", "King",  "Unknown"};
  // Numbers outside 1 to 13 get a name as well: 0 gives "Joker" and 14 gives "Unknown".
  if (value < 1) return kNames[0];
  return value <= 13 ? kNames[value] : kNames[14];
}

std::string Generator::getPlayerPicture(const std::string& playerId) const {
  auto it = m_playerPictures.find(playerId);
  return it == m_playerPictures.end() ? std::string() : it->second;
}

int Generator::highestCardOfAnySuit(int seat) const { return offline::highestCardOfAnySuit(handOf(seat)); }

int Generator::suitWithFewestCards(int seat) const { return offline::suitWithFewestCards(handOf(seat)); }

int Generator::numberOfCardsOfSuit(int seat, int suit) const {
  return offline::countOfSuit(handOf(seat), suit);
}

int Generator::highestCardOfSuitBelow(int seat, int suit, int value) const {
  return offline::highestCardOfSuitBelow(handOf(seat), suit, value);
}

int Generator::highestCardOfSuit(int seat, int suit) const {
  return offline::highestCardOfSuit(handOf(seat), suit);
}

int Generator::lowestCardOfSuit(int seat, int suit) const {
  return offline::lowestCardOfSuit(handOf(seat), suit);
}

int Generator::getCardSuitOnPile() const { return offline::suitOnTable(cardsOnTable()); }

bool Generator::isAValidThrow(int baseValue, int, int) const {
  // Only the base value counts here; the other two parameters are unnamed and have no influence.
  return offline::followsTable(baseValue, cardsOnTable());
}

bool Generator::doesPlayerHaveHandCardOfSameSuit(const std::string& playerId) const {
  const int seat = getPlayerPos(playerId);
  // The position test comes first, so an unseated player's -1 is not used to look up a hand.
  return seat >= 0 && offline::holdsSuit(handOf(seat), getCardSuitOnPile());
}

bool Generator::areCardsThrownFromSameSuit() const { return offline::allOfOneSuit(cardsOnTable()); }

bool Generator::isCardOfAnyDifferentSuit(int suit) const {
  return offline::isCardOfAnyDifferentSuit(cardsOnTable(), suit);
}

bool Generator::isHavingAceOfSpade(const std::vector<Card>& hand) {
  return std::any_of(hand.begin(), hand.end(),
                     [](const Card& c) { return c.getbaseVal() == offline::kAceOfSpades; });
}

void Generator::setPlayerWhoGotLaad(const std::string& playerId, int suit) {
  // With no card of another suit on the table the result is 0 and m_laadCardSuit keeps its earlier
  // value. The suit passed in is the led one, which is marked in m_laadSuits, while m_laadCardSuit
  // holds the suit that broke from it.
  if (const int other = offline::firstSuitOtherThan(cardsOnTable(), suit)) m_laadCardSuit = other;
  m_laadPlayerId = playerId;
  m_laadSuits[suit] = true;
  m_playerIdWhoGotLaad = playerId;
}

int Generator::identifyDifferentSuit() {
  const offline::TableCards table = cardsOnTable();
  const int suit = offline::identifyDifferentSuit(table);
  if (suit != 0 || table.size() < 2) return suit;
  // Two cards of two suits: the leader's is the only card of the led suit,
  // and the leader takes both.
  return isCaseOfLaad() ? 0 : -1;
}

// A script that gives no playable card usually gives none all game long:
// the first replacement of a game is logged whole, the others are counted
// and reported once, when the game ends (a line per move cost as much as the
// move itself).
void Generator::noteReplacedAnswer(int answer, const std::string& playerId, int replacement) {
  // The counter is read before it goes up, so the full line appears for the first replacement of a
  // game only.
  if (replacedAnswers_++ == 0)
    GEN_ERROR("script card %d for %s is not playable; %d instead (further ones in this game are counted)",
              answer, playerId.c_str(), replacement);
}

void Generator::reportReplacedAnswers() {
  // A single replacement has had its own line already. The number reported includes that first
  // one, and the reset lets the next game count from 0.
  if (replacedAnswers_ > 1)
    GEN_ERROR("%d script cards in this game were not playable and were replaced", replacedAnswers_);
  replacedAnswers_ = 0;
}

bool Generator::isCaseOfLaad() {
  const std::optional<offline::Laad> laad = offline::laadOf(cardsOnTable(), roundStartPlayer_);
  // A no leaves everything unchanged. A yes records the taker and the led suit, and hands the turn
  // to the taker, who leads the next trick. A taker who is not found at the table would give -1,
  // which is raised to seat 0.
  if (!laad) return false;
  setPlayerWhoGotLaad(laad->takerId, laad->ledSuit);
  setNextTurn(std::max(0, getPlayerPos(laad->takerId)));
  GEN_LOG("IDENTIFYING DIFFERENT SUIT,PLAYER GOT LAAD %s", laad->takerId.c_str());
  return true;
}

GeneratorState Generator::evaluateNextState() {
  // Cleared before each evaluation, so that a laad from an earlier trick cannot send the present
  // one into a hand.
  m_wasCaseOfLaad = false;
  const offline::TableCards table = cardsOnTable();
  const std::vector<Winners> winners = winnersOrEmpty();
  // Players who emptied their hands in this trick are not winners yet and still count. With one
  // earlier winner the trick is full at 3 cards.
  const size_t active = offline::kSeats - winners.size();
  auto skipWinner = [&](int s) {
    auto it = seats_.find(s);
    return it == seats_.end() || !it->second || offline::isWinner(winners, it->second->getPlayerId());
  };
  if (table.size() == active) {
    if (areCardsThrownFromSameSuit()) {
      GEN_LOG("ALL CARDS THROWN FROM SAME SUIT");
      // The highest card leads next; the trick goes to the discard pile.
      if (auto owner = offline::highestOfSuit(table, offline::suitOnTable(table)))
        setNextTurn(offline::nextSeatFrom(getPlayerPos(*owner), skipWinner));
      else
        GEN_LOG("ALL THREW CARD OF SAME SUIT EMPTY ID");
      return GENERATOR_ROUND_RESULT;
    }
    if (isCaseOfLaad()) {
      m_wasCaseOfLaad = true;
      return GENERATOR_ROUND_RESULT;
    }
    return GENERATOR_PLAYER_TURN;
  }
  // A laad ends the trick before everyone has played: a heart led and a club laid on it make 2
  // cards of 4, and the judging follows without the other two players.
  if (isCaseOfLaad()) {
    GEN_LOG("IS CASE OF LAAD---2");
    m_wasCaseOfLaad = true;
    return GENERATOR_ROUND_RESULT;
  }
  GEN_LOG("NORMAL TURN FLOW");
  // Once somebody has finished, the search starts one place after the present player and passes
  // over winners: from place 1, with the player at 2 finished, the turn goes to 3. Before that,
  // counting on by one is enough.
  if (winners_)
    setNextTurn(offline::nextSeatFrom(getPlayerPos(m_currentTurnId) + 1, skipWinner));
  else
    setNextTurn(m_nextTurn + 1);
  return GENERATOR_PLAYER_TURN;
}

std::vector<Winners> Generator::getNewWinner() const {
  // Judged from the hand sizes at the end of the trick. The laad flag, the player whose turn it
  // has become and the last one to lay a card are the rest of what the rule needs.
  return offline::trickWinners(seatHands(), winnersOrEmpty(), m_wasCaseOfLaad, m_currentTurnId,
                               lastPlayedId_);
}

bool Generator::checkIfAlreadyWinner(const std::string& playerId) const {
  return offline::isWinner(winnersOrEmpty(), playerId);
}

std::string Generator::playerIdNotWinner() const {
  return offline::playerNotWinner(seatHands(), winnersOrEmpty());
}

// ---------------------------------------------------------------- the bots' script

zorva::LuaHelper* Generator::script() const {
  // Looked up afresh at each use and null without a URL, without a helper or before the script is
  // initialized. Callers then go on without it: the deck is shuffled here and bots play the
  // fallback card.
  const std::string url = offlineHub_.getLuaUrl();
  if (url.empty()) return nullptr;
  zorva::LuaHelper* brain = zorva::LuaManager::getInstance()->getLuaHelper(url);
  return brain && brain->isLuaInitialized() ? brain : nullptr;
}

void Generator::sendHandsToScript(zorva::LuaHelper& brain) {
  for (const auto& [seat, player] : seats_) {
    // Only a missing hand is passed over. A hand that has become empty is still sent, as an empty
    // list, so the script learns that the seat has no cards left.
    if (!player || !player->getHandCards()) continue;
    callVoid(brain, "set_current_hand_cards_of_every_player",
             CardTable{std::to_string(seat), handOf(seat)}, seat);
  }
}

void Generator::setDataRequiredForLuaBrain() {
  if (zorva::LuaHelper* brain = script()) setDataRequiredForLuaBrain(*brain);
}

void Generator::setDataRequiredForLuaBrain(zorva::LuaHelper& brain) {
  GEN_LOG("SET DATA REQUIRED FOR LUA SCRIPT");
  const offline::TableCards table = cardsOnTable();
  if (table.empty()) {
    callVoid(brain, "clear_cards_of_throwable_pile");
  } else {
    std::vector<int> cards;
    cards.reserve(table.size());
    for (const auto& entry : table) cards.push_back(entry.second);
    callVoid(brain, "set_cards_of_throwable_pile", CardTable{kCardsKey, cards});
  }
  callVoid(brain, "was_case_of_laad", m_wasCaseOfLaad);
  if (piles_) {
    for (const PileModel& pile : *piles_) {
      if (pile.getTag() != 2) continue;
      // An empty discard pile is not sent. The loop ends at the first pile with tag 2, as the
      // table has one such pile.
      if (!pile.cards().empty()) {
        std::vector<int> cards;
        cards.reserve(pile.cards().size());
        for (const Card& card : pile.cards()) cards.push_back(card.getbaseVal());
        callVoid(brain, "set_cards_of_discarded_pile", CardTable{kCardsKey, cards});
      }
      break;
    }
  }
  sendHandsToScript(brain);
  // Marked suits go over one call at a time, and the clearing call is made only when none is
  // marked.
  bool anyLaadSuit = false;
  for (const auto& [suit, flagged] : m_laadSuits) {
    if (!flagged) continue;
    anyLaadSuit = true;
    callInt(brain, "set_suits_on_which_laad_was_given", suit);
  }
  if (!anyLaadSuit) callInt(brain, "clear_suits_on_which_laad_was_given");
  callInt(brain, "suit_from_which_laad_was_given", m_laadCardSuit);
  // Until somebody has taken a laad, the script gets an empty id and position -1.
  callString(brain, "player_who_was_given_laad", m_laadPlayerId,
             m_laadPlayerId.empty() ? -1 : getPlayerPos(m_laadPlayerId));
  callInt(brain, "average_number_of_rounds_in_a_session",
          plat::UserDefault::getInstance()->getIntegerForKey("AverageNumberOfRounds", 13));
  callInt(brain, "set_number_of_rounds_in_current_session", m_sessionRounds);
}

std::optional<int> Generator::botBrainForThrowingCard(const std::string& playerId) {
  const Player* player = getPlayerForId(playerId);
  GEN_LOG("botBrainForThrowingCard..%s", offlineHub_.getLuaUrl().c_str());
  zorva::LuaHelper* brain = script();
  if (!brain || !player) {
    offlineHub_.onBotBrainFailed();
    return std::nullopt;
  }
  GEN_LOG("BOT BRAIN FOR THROWING CARD--1");
  // The table, the piles and the hands are sent again before each choice, so the script decides on
  // the model as it stands now and not on what it remembers.
  setDataRequiredForLuaBrain(*brain);
  callVoid(*brain, "initialize");
  GEN_LOG("BOT BRAIN FOR THROWING CARD--2");
  const int b = callInt(*brain, "remove_card_from_player_hand", playerId,
                        std::atoi(player->getCurrentPosition().c_str()))
                    .intResult;
  GEN_LOG("BOT BRAIN :CARD BASE VALUE RETURNED %d", b);
  // Only the range is tested here. Whether the card is in the hand and may be played is for
  // removeCardFromBotHandCard to check. On both failing ways the hub is told and the caller gets
  // no value.
  if (b >= 1 && b <= offline::kDeckSize) return b;
  GEN_LOG("BOT BRAIN FOR THROWING CARD--2.1");
  offlineHub_.onBotBrainFailed();
  return std::nullopt;
}
