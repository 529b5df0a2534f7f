/*
 * Plays the hub for an offline table under test and drives that table frame by frame. When the
 * table announces something, the relay logs it, holds a played card against the rules and its last
 * snapshot, then pushes the record back to the table as a network event and takes a new snapshot.
 * The card must be judged before the push, while the snapshot still shows the table as the player
 * found it. Broken rules collect in a list of faults for the test to read. The helpers below build
 * tables from a short description, copy a table's state for comparison and move the engine clock
 * to the next deadline.
 */
#include "tests/Classes/game/OfflineTestSupport.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "GameLib/services/scripting/LuaManager.h"
#include "platform/FileUtils.h"
#include "platform/ScriptEngine.h"
#include "platform/Scheduler.h"

namespace offlinetest {

// The text is a complete Lua list, braces included, so it can be pasted into a chunk as it stands.
// The line breaks inside it are mere white space to Lua.
const char* const kScriptContractFunctions = R"lua({"card_shuffling", "initLogFile", "reset_members",
    "set_current_hand_cards_of_every_player", "init_player_probability",
    "set_cards_of_throwable_pile", "clear_cards_of_throwable_pile", "update_probability_table",
    "was_case_of_laad", "set_cards_of_discarded_pile", "set_suits_on_which_laad_was_given",
    "clear_suits_on_which_laad_was_given", "suit_from_which_laad_was_given",
    "player_who_was_given_laad", "average_number_of_rounds_in_a_session",
    "set_number_of_rounds_in_current_session", "initialize", "remove_card_from_player_hand"})lua";

// The last character is the suit and everything before it the value, so "10H" reads as 10 and H
// and gives 10 + 2 * 13 = 36. A name that is no card gives 0, which is no card id.
int card(const std::string& name) {
  // An empty name has no last character to read, so it must be turned away before the lines below.
  if (name.size() < 2) return 0;
  const std::string value = name.substr(0, name.size() - 1);
  const char suit = name.back();
  int v = 0;
  if (value == "A") v = 1;
  else if (value == "J") v = 11;
  else if (value == "Q") v = 12;
  else if (value == "K") v = 13;
  else v = std::atoi(value.c_str());
  // The place of a letter is its block of thirteen, so this order must match the suit numbers of
  // the offline rules.
  const std::string suits = "CDHS";
  const size_t s = suits.find(suit);
  // atoi gives 0 for text that is no number, which the lower bound catches.
  if (v < 1 || v > 13 || s == std::string::npos) return 0;
  return v + 13 * static_cast<int>(s);
}

// A name that cannot be read stays in the list as 0, so positions match those of the names.
std::vector<int> cards(const std::vector<std::string>& names) {
  std::vector<int> out;
  for (const auto& n : names) out.push_back(card(n));
  return out;
}

// scriptedTable reads the seat number back out of the "bot_" ids, so the two must agree on the
// form.
std::string seatId(int seat) { return seat == 0 ? OfflineRelay::kLocalId : "bot_" + std::to_string(seat); }

// ---------------------------------------------------------------- relay

OfflineRelay::~OfflineRelay() {
  // The timer set for a resync captures this relay and must not fire once it is gone.
  plat::Scheduler::getInstance()->unscheduleAllFor(this);
  // The table was created with a reference to this relay, so it goes first, while the other
  // members still exist.
  table_.reset();
}

void OfflineRelay::setTable(std::unique_ptr<Generator> table) {
  table_ = std::move(table);
  // A resumed table may go on with the saved player's card, unannounced.
  if (table_) {
    // The referee needs whose turn it is and whether the ace is done before the first card falls;
    // on a resumed table no earlier record has told it.
    turnOf_ = table_->getCurrentTurnId();
    aceOfSpadesCompleted_ = table_->hasThrownAceOfSpade();
  }
  // Runs for a null table too, which empties the copied hands and table cards.
  snapshot();
}

void OfflineRelay::startFreshGame() {
  ++freshGames;
  // The old table is destroyed before the new one is made, so the two never use the relay at the
  // same time.
  table_.reset();
  setTable(Generator::createGenerator(*this));
}

void OfflineRelay::record(const std::string& name, const std::string& playerId, int card) {
  // Stamped with the engine clock, so times between calls follow the frames and clock jumps of the
  // test, not real time.
  calls.push_back(HubCall{name, plat::EngineClock::nowMs(), playerId, card});
}

// Returns copies, which stay valid while the log goes on growing.
std::vector<HubCall> OfflineRelay::callsNamed(const std::string& name) const {
  std::vector<HubCall> out;
  for (const HubCall& c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

template <class T>
void OfflineRelay::push(int code, std::unique_ptr<T> record, const std::string& tableId,
                        bool inFront) {
  // As the hub: a push reaches the table only when it names the current one.
  if (!table_ || (!inFront && table_->getTableId() != tableId)) return;
  // The event takes over the record, so callers copy what they still need before they hand it in.
  auto event = std::make_unique<IncomingNetworkEvent>(code, OwnedRecord(std::move(record)));
  if (inFront) table_->insertOnIncomingNetworkEvent(std::move(event));
  else table_->addOnIncomingNetworkEvent(std::move(event));
  // The snapshot comes before the callback and is what the next card will be judged by.
  snapshot();
  if (afterEveryRecord) afterEveryRecord();
}

// Notes a fault and lets the play go on, so one run can gather several. A card that is both out of
// turn and illegal adds two.
void OfflineRelay::refereePlay(const std::string& playerId, int card) {
  if (playerId != turnOf_)
    faults.push_back(playerId + " played " + offline::cardName(card) + " out of turn (" + turnOf_ + ")");
  // An unknown player id gets an empty hand here, so the card counts as not held.
  const auto check = offline::checkPlay(hands_[playerId], card, onTable_, aceOfSpadesCompleted_);
  if (check != offline::PlayCheck::Accepted)
    faults.push_back(playerId + " played " + offline::cardName(card) + " illegally");
}

void OfflineRelay::snapshot() {
  hands_.clear();
  onTable_.clear();
  if (!table_) return;
  // Keyed by player id, not by seat, because the announcements name players.
  for (const auto& [seat, player] : table_->getSpritesInfo())
    if (player) hands_[player->getPlayerId()] = handOf(*table_, seat);
  for (const auto& [id, c] : table_->getPlayersCardInfo()) onTable_[id] = c.getbaseVal();
}

void OfflineRelay::onGameStart(std::unique_ptr<GameStartInfo> r) {
  record("onGameStart");
  gameStarts.push_back(*r);
  // A new deal brings the Ace of Spades back into a hand, so its freedom to go on any suit starts
  // again.
  aceOfSpadesCompleted_ = false;
  // Copied first because the record is moved away in the same call that needs the id. The other
  // handlers do this for the same reason.
  const std::string id = r->tableId;
  push(IN_GAME_START, std::move(r), id, false);
}

void OfflineRelay::onPlayerTurnReceived(std::unique_ptr<TurnReceivedStruct> r) {
  record("onPlayerTurnReceived", r->playerTurn);
  turns.push_back(*r);
  // Set before the push, so a card announced in answer to it is judged by the new turn.
  turnOf_ = r->playerTurn;
  const std::string id = r->tableId;
  push(IN_PLAYER_TURN, std::move(r), id, false);
}

void OfflineRelay::onUpdatePileModel(std::unique_ptr<PileVector> r) {
  // The id is worked out from value and suit here, while the missed turn and the local throw read
  // cardId. Without a pile or a card it is 0, which no hand holds.
  const int c = r->piles.empty() || r->piles[0].cards.empty()
                    ? 0
                    : CardUtils::ConvertCardInfoToIntValue(static_cast<CardValue>(r->piles[0].cards[0].value),
                                                           static_cast<CardSuit>(r->piles[0].cards[0].suit));
  record("onUpdatePileModel", r->playerId, c);
  refereePlay(r->playerId, c);
  const std::string id = r->tableId;
  push(IN_PILE_UPDATE, std::move(r), id, false);
}

void OfflineRelay::onTurnMiss(std::unique_ptr<PileVector> r) {
  const int c = r->piles.empty() || r->piles[0].cards.empty() ? 0 : r->piles[0].cards[0].cardId;
  record("onTurnMiss", r->playerId, c);
  // A card played for someone whose time ran out must obey the same rules as one played by choice.
  refereePlay(r->playerId, c);
  const std::string id = r->tableId;
  push(IN_TURN_MISSED, std::move(r), id, false);
}

void OfflineRelay::onRoundResultReceived(std::unique_ptr<RoundResult> r) {
  record("onRoundResultReceived", r->toHand);
  roundResults.push_back(*r);
  // The ace loses its freedom only when a finished round contains it. While its own trick is still
  // open the flag stays false.
  for (const PileInfo& pile : r->piles)
    for (const BaseCard& c : pile.cards)
      if (c.cardId == offline::kAceOfSpades) aceOfSpadesCompleted_ = true;
  const std::string id = r->tableId;
  push(IN_ROUND_RESULT, std::move(r), id, false);
}

void OfflineRelay::onFinalResultReceived(std::unique_ptr<ResultScreenInfo> r) {
  record("onFinalResultReceived");
  finalResults.push_back(*r);
  const std::string id = r->tableId;
  push(IN_FINAL_RESULT, std::move(r), id, false);
}

void OfflineRelay::onCardThrownSuccess(std::unique_ptr<PileVector> r) {
  const int c = r->piles.empty() || r->piles[0].cards.empty() ? 0 : r->piles[0].cards[0].cardId;
  record("onCardThrownSuccess", kLocalId, c);
  refereePlay(kLocalId, c);
  // Confirmations and refusals go to the front and carry no table id, so push skips the id check
  // for them.
  push(IN_THROW_CONFIRMED, std::move(r), "", true);
}

void OfflineRelay::onCardThrownError(const std::string& text) {
  record("onCardThrownError");
  // Kept before the push; RandomLocalPlayer expects this list to grow by exactly one for each
  // illegal throw.
  throwErrors.push_back(text);
  push(IN_THROW_REFUSED, std::make_unique<std::string>(text), "", true);
}

std::vector<int> OfflineRelay::getShuffledNumbers(int n) {
  std::vector<int> numbers;
  for (int i = 1; i <= n; ++i) numbers.push_back(i);
  // The generator is a member, so the relay's seed fixes the whole series of shuffles while
  // successive calls still differ.
  std::shuffle(numbers.begin(), numbers.end(), random_);
  return numbers;
}

double OfflineRelay::GetUTCTimeIntervalSince1970() {
  // Seconds from the same clock that runFastUntil sets, so a jump there brings the table's
  // deadlines due: 1500 ms reads as 1.5.
  return static_cast<double>(plat::EngineClock::nowMs()) / 1000.0;
}

void OfflineRelay::startSchedulerForResync() {
  record("startSchedulerForResync");
  // The new game starts three seconds later on the scheduler, not inside this call, which comes
  // from the very table that startFreshGame destroys.
  plat::Scheduler::getInstance()->scheduleOnce(
      this, "startFreshGame", [this](float) { startFreshGame(); }, 3.0f);
}

// ---------------------------------------------------------------- the local player

void RandomLocalPlayer::play(Generator& g, const OfflineRelay& relay) {
  // Tests call this before every frame, so it acts once per announced turn and only when that turn
  // is the local player's.
  if (relay.turns.size() == handledTurns_ || !g.getTurnInfo() || !g.getTurnInfo()->getTurn()) return;
  // Marked before any card is thrown, so a turn left to run out is not taken up again on the next
  // frame.
  handledTurns_ = relay.turns.size();
  const std::vector<int> hand = handOf(g, 0);
  offline::TableCards onTable;
  for (const auto& [id, c] : g.getPlayersCardInfo()) onTable[id] = c.getbaseVal();
  const std::vector<int> legal = offline::legalPlays(hand, onTable, g.hasThrownAceOfSpade());
  std::vector<int> illegal;
  for (int c : hand)
    if (std::find(legal.begin(), legal.end(), c) == legal.end()) illegal.push_back(c);
  // About one turn in four, if the hand has an illegal card, tries it first. The refusal must
  // leave the turn open, since the legal throw below may follow at once.
  if (!illegal.empty() && random_() % 4 == 0) {
    const size_t errors = relay.throwErrors.size();
    const int c = illegal[random_() % illegal.size()];
    g.cardThrowFromHandcard(c, c, 1);
    EXPECT_EQ(relay.throwErrors.size(), errors + 1);
    EXPECT_EQ(g.getNextState(), GENERATOR_TURN_MISSED);
  }
  if (!legal.empty() && random_() % 8 != 0) {  // now and then the turn runs out
    const int c = legal[random_() % legal.size()];
    g.cardThrowFromHandcard(c, c, 1);
    EXPECT_EQ(g.getNextState(), GENERATOR_CARD_THROWN_SUCCESS);
  }
}

// ---------------------------------------------------------------- model checks

std::vector<int> handOf(const Game& game, int seat) {
  std::vector<int> hand;
  auto it = game.getSpritesInfo().find(seat);
  // An absent seat, a null player and a null hand all read as an empty hand.
  if (it == game.getSpritesInfo().end() || !it->second || !it->second->getHandCards()) return hand;
  for (const Card& c : *it->second->getHandCards()) hand.push_back(c.getbaseVal());
  return hand;
}

// Tag 1 is the trick and 2 the discard pile. Piles that share a tag are joined in their order.
std::vector<int> pileCards(const Game& game, int tag) {
  std::vector<int> out;
  if (!game.getPiles()) return out;
  for (const PileModel& pile : *game.getPiles())
    if (pile.getTag() == tag)
      for (const Card& c : pile.cards()) out.push_back(c.getbaseVal());
  return out;
}

::testing::AssertionResult allCardsAccountedFor(const Game& game) {
  std::vector<int> all;
  for (const auto& [seat, player] : game.getSpritesInfo()) {
    std::vector<int> hand = handOf(game, seat);
    all.insert(all.end(), hand.begin(), hand.end());
  }
  const std::vector<int> trick = pileCards(game, 1);
  const std::vector<int> discard = pileCards(game, 2);
  all.insert(all.end(), trick.begin(), trick.end());
  all.insert(all.end(), discard.begin(), discard.end());
  // Hands, trick and discard together must be the full deck, which catches lost and doubled cards
  // alike.
  if (!offline::isFullDeck(all)) {
    std::multiset<int> seen(all.begin(), all.end());
    std::string detail;
    // Names each card not seen exactly once with its count: a lost king of hearts shows as KHx0, a
    // doubled one as KHx2.
    for (int b = 1; b <= 52; ++b)
      if (seen.count(b) != 1) detail += " " + offline::cardName(b) + "x" + std::to_string(seen.count(b));
    return ::testing::AssertionFailure() << all.size() << " cards; wrong:" << detail;
  }
  // The table keeps the open trick twice, by player and as a pile. Multisets compare the two
  // without regard to order.
  std::multiset<int> onTable;
  for (const auto& [id, c] : game.getPlayersCardInfo()) onTable.insert(c.getbaseVal());
  if (onTable != std::multiset<int>(trick.begin(), trick.end()))
    return ::testing::AssertionFailure() << "cards on the table are not the trick pile";
  return ::testing::AssertionSuccess();
}

bool TableState::operator==(const TableState& o) const {
  return std::tie(seats, hands, trickPile, discardPile, onTable, turn, roundStart, laadTaker, laad, state,
                  winners, trickWinners) ==
         std::tie(o.seats, o.hands, o.trickPile, o.discardPile, o.onTable, o.turn, o.roundStart, o.laadTaker,
                  o.laad, o.state, o.winners, o.trickWinners);
}

TableState stateOf(const Generator& g) {
  TableState s;
  // A null player still adds an empty id, so the list keeps one entry per seat listed.
  for (const auto& [seat, player] : g.getSpritesInfo()) s.seats.push_back(player ? player->getPlayerId() : "");
  for (int seat = 0; seat < 4; ++seat) s.hands.push_back(handOf(g, seat));
  s.trickPile = pileCards(g, 1);
  s.discardPile = pileCards(g, 2);
  for (const auto& [id, c] : g.getPlayersCardInfo()) s.onTable[id] = c.getbaseVal();
  s.turn = g.getCurrentTurnId();
  s.roundStart = g.getRoundStartPlayer();
  s.laad = g.wasCaseOfLaad();
  s.laadTaker = g.getPlayerIdWhoGotLaad();
  s.state = g.getNextState();
  if (g.getWinners())
    for (const Winners& w : *g.getWinners()) s.winners.emplace_back(w.rank, w.playerId);
  // The names from the judging are read only in this state. In others the list stays empty and
  // cannot make two tables differ.
  if (s.state == GENERATOR_ROUND_RESULT)
    for (const Winners& w : g.getNewWinner()) s.trickWinners.emplace_back(w.rank, w.playerId);
  return s;
}

// GoogleTest finds this through the namespace of TableState and uses it when a comparison fails.
// Hands and piles appear as sizes, not as cards.
void PrintTo(const TableState& s, std::ostream* os) {
  *os << "state " << Generator::getGeneratorStateStringFormat(s.state) << ", turn " << s.turn << ", round start "
      << s.roundStart << ", hands";
  for (const auto& hand : s.hands) *os << " " << hand.size();
  *os << ", trick " << s.trickPile.size() << " (" << s.onTable.size() << " on the table), discard "
      << s.discardPile.size() << ", laad " << s.laad << " " << s.laadTaker << ", winners";
  for (const auto& [rank, id] : s.winners) *os << " " << rank << ":" << id;
  *os << ", named by the judging";
  for (const auto& [rank, id] : s.trickWinners) *os << " " << rank << ":" << id;
}

// ---------------------------------------------------------------- scripted tables

TableInfo scriptedTable(const ScriptedTable& spec) {
  // Starts from a copy of the generator's own table, so fields not set below keep the values it
  // gives.
  TableInfo table = *Generator::getTableInfo();
  table.tableState = spec.state;
  // Cards named in a hand or the trick. The rest go to the discard pile, so 10 in hands and 2 in
  // the trick leave 40 there.
  std::set<int> used;
  for (const auto& hand : spec.hands) used.insert(hand.begin(), hand.end());
  for (const auto& [id, c] : spec.trick) used.insert(c);
  for (int seat = 0; seat < 4; ++seat) {
    PlayerInfoStruct player;
    player.playerId = seatId(seat);
    player.seatIndex = player.index = std::to_string(seat);
    player.name = seat == 0 ? "You" : "bot" + std::to_string(seat);
    for (int c : spec.hands[seat]) player.cards.push_back(BaseCard{c, offline::suitOf(c), offline::valueOf(c)});
    player.cardCount = static_cast<int>(player.cards.size());
    table.players.push_back(player);
  }
  table.handCards = CardInfo{};
  PileVector piles;
  PileInfo trick;
  trick.pileId = 1;
  trick.shape = 2;
  PileInfo discard;
  discard.pileId = 2;
  // The trick pile in the order of play: round the seats from the starter.
  const std::string& starter = spec.roundStart.empty() ? spec.toMove : spec.roundStart;
  // "bot_2" gives 2 and the local player 0. From starter 2 the loop visits seats 2, 3, 0, 1.
  const int first = starter.rfind("bot_", 0) == 0 ? std::atoi(starter.c_str() + 4) : 0;
  for (int k = 0; k < 4; ++k) {
    auto laid = spec.trick.find(seatId((first + k) % 4));
    if (laid == spec.trick.end()) continue;
    const int c = laid->second;
    trick.cards.push_back(BaseCard{c, offline::suitOf(c), offline::valueOf(c)});
    // The same card goes into the map by player, as allCardsAccountedFor demands that pile and map
    // agree.
    table.playersCardMap[laid->first] = BaseCard{c, offline::suitOf(c), offline::valueOf(c)};
  }
  for (int c = 1; c <= 52; ++c)
    if (!used.count(c)) discard.cards.push_back(BaseCard{c, offline::suitOf(c), offline::valueOf(c)});
  piles.piles = {trick, discard};
  table.pileVector = piles;
  table.currentTurnId = spec.toMove;
  table.roundStartPlayer = spec.roundStart.empty() ? spec.toMove : spec.roundStart;
  table.winners = spec.winners;
  table.wasCaseOfLaad = spec.wasLaad;
  table.playerIdWhoGotLaad = spec.laadTaker;
  return table;
}

// ---------------------------------------------------------------- fixture

void OfflineTest::SetUp() {
  home = std::make_unique<testsupport::TestHome>();
  plat::FileUtils::getInstance()->addSearchPath(std::string(TIVOKA_SOURCE_DIR) + "/Resources/scripts/");
  // Drops the shared Lua manager, so a script loaded by an earlier test does not carry over.
  zorva::LuaManager::destruct();
  relay = std::make_unique<OfflineRelay>();
}

void OfflineTest::TearDown() {
  // The reverse of the setup: the relay and its table go before the script manager and the test
  // home.
  relay.reset();
  zorva::LuaManager::destruct();
  home.reset();
}

bool OfflineTest::loadOwnScript() {
  // Stays false if the callback is not run. The callback writes to this local, so it has to run
  // before initializeLua returns.
  bool ok = false;
  zorva::LuaManager::getInstance()->initializeLua(zorva::LuaHelper::kOwnScriptName,
                                                  [&](bool result) { ok = result; });
  if (ok) relay->luaUrl = zorva::LuaHelper::kOwnScriptName;
  return ok;
}

void OfflineTest::runLua(const std::string& text) {
  lua_State* L = plat::ScriptEngine::getInstance()->getLuaState();
  // A failing chunk leaves its message on the stack; going back to this height removes it along
  // with any results.
  const int top = lua_gettop(L);
  if (luaL_dostring(L, text.c_str()) != 0) ADD_FAILURE() << lua_tostring(L, -1);
  lua_settop(L, top);
}

// Seeds Lua's own random numbers, which are separate from the relay's shuffles. A repeatable game
// needs both seeds.
void OfflineTest::seedScript(uint32_t seed) { runLua("math.randomseed(" + std::to_string(seed) + ")"); }

void OfflineTest::runFrames(int frames) {
  for (int i = 0; i < frames; ++i) plat::Director::getInstance()->runFrame(0.01f);
}

// The condition is tested before each frame and once more after the last, so one already true runs
// no frame at all.
bool OfflineTest::runUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    plat::Director::getInstance()->runFrame(0.01f);
  }
  return done();
}

bool OfflineTest::runFastUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    if (Generator* g = relay->table(); g && g->isWaitingForDeadline()) {
      // Rounded up, since a clock cut to whole milliseconds could stop just short: a deadline at
      // 12.3456 s needs 12346 ms, not 12345.
      const auto deadlineMs = static_cast<int64_t>(std::ceil(g->getNextItemProcessTime() * 1000.0));
      // The clock only moves forward; a deadline already past is left to the next frame.
      if (deadlineMs > plat::EngineClock::nowMs()) plat::EngineClock::setMs(deadlineMs);
    }
    plat::Director::getInstance()->runFrame(0.01f);
  }
  return done();
}

}  // namespace offlinetest
