#include "Classes/game/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "Classes/game/GameLog.h"
#include "Classes/game/Money.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/UserDefault.h"
#include "platform/MainThread.h"

namespace {

const char* const kTag = "GAME";
const char* const kInGameTag = "IN GAME";

std::vector<int> cardIdsOf(const std::vector<PileInfo>& pileRecords) {
  std::vector<int> ids;
  for (const PileInfo& pile : pileRecords)
    for (const BaseCard& card : pile.cards) ids.push_back(card.cardId);
  return ids;
}

int seatIndexOf(const std::string& position) { return std::atoi(position.c_str()); }

std::string secondsText(double seconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%g s", seconds);
  return text;
}

// Codes that answer one of the model's request kinds: a refused answer still
// settles its request.
bool answersARequest(int code) {
  for (int kind = OUT_LEAVE_TABLE; kind <= 20; ++kind)
    if (auto codes = Game::answerCodesFor(kind); codes && (code == codes->first || code == codes->second))
      return true;
  return false;
}

// The texts a record shows, cut to what the table shows; the records of
// the other codes show none.
void cutShownTexts(std::vector<PlayerInfoStruct>& seats) {
  for (PlayerInfoStruct& seat : seats) tablelimits::cutShownTexts(seat);
}
void cutShownTexts(TurnReceivedStruct& turn) {
  turn.text = tablelimits::cutText(turn.text, tablelimits::kTextChars);
  turn.text1 = tablelimits::cutText(turn.text1, tablelimits::kTextChars);
}
void cutShownTexts(ResultScreenInfo& result) {
  if (!result.finalResults) return;
  for (FinalResult& row : *result.finalResults) row.resultText = tablelimits::cutText(row.resultText, tablelimits::kTextChars);
}
void cutShownTexts(CheaterClaimedInfo& claim) { tablelimits::cutShownLines(claim.messages); }
void cutShownTexts(GameStartInfo& start) { tablelimits::cutShownLines(start.messages); }
template <class Record>
void cutShownTexts(Record&) {}

// The hub a trial copy reports to: it answers questions as the real hub
// does and drops everything the copy would hand on or send.
class QuietHub : public GameHub {
 public:
  explicit QuietHub(GameHub& hub) : hub_(hub) {}
  void setTableId(const std::string&) override {}
  void setGameMode(int) override {}
  void setGameType(const std::string&) override {}
  bool isMyPlayer(const std::string& playerId) override { return hub_.isMyPlayer(playerId); }
  void updateUIOnNetworkEvent(std::unique_ptr<GameAnimation>) override {}
  bool leavegame(const std::string&) override { return true; }
  bool SendCardPicked(int, int, int) override { return true; }
  bool SendCardThrown(int, int, int) override { return true; }
  bool SendGetPlayerInfo(const std::string&) override { return true; }
  void reSyncGame(const std::string&) override {}
  void askForTableState() override {}
  bool IsApplicationRunningInBackground() override { return false; }
  std::optional<std::string> getMineAddress() override { return hub_.getMineAddress(); }
  std::string getPlayerAvatar(const std::string& userId) override { return hub_.getPlayerAvatar(userId); }
  void ShowActionBarNotification(const std::string&, bool, const std::string&, const std::string&) override {}
  void showChatBubble(const GameMsgStruct&) override {}
  void updateChatTable() override {}
  std::optional<std::string> getFriendNameByNode(const std::string& node) override {
    return hub_.getFriendNameByNode(node);
  }

 private:
  GameHub& hub_;
};

}  // namespace

// ---------------------------------------------------------------- building

Game::Game(GameHub& hub) : hub_(hub) {}

Game::Game(GameHub& hub, const Game& other)
    : hub_(hub),
      replaceWithBot_(other.replaceWithBot_),
      standUpPressed_(other.standUpPressed_),
      showCheatButton_(other.showCheatButton_),
      playingOffline_(other.playingOffline_),
      maxPlayers_(other.maxPlayers_),
      dealer_(other.dealer_),
      rows_(other.rows_),
      columns_(other.columns_),
      gameMode_(other.gameMode_),
      timerRows_(other.timerRows_),
      timerColumns_(other.timerColumns_),
      gameType_(other.gameType_),
      tableAdmin_(other.tableAdmin_),
      currentPlayerId_(other.currentPlayerId_),
      tableId_(other.tableId_),
      privateChat_(other.privateChat_),
      publicChat_(other.publicChat_),
      roundStartPlayer_(other.roundStartPlayer_),
      tableType_(other.tableType_),
      infoAboutTable_(other.infoAboutTable_),
      winners_(other.winners_),
      piles_(other.piles_),
      tableBasicInfo_(other.tableBasicInfo_),
      winningMessages_(other.winningMessages_),
      playersCardInfo_(other.playersCardInfo_),
      keyValueMap_(other.keyValueMap_),
      result_(other.result_),
      handCardsShape_(other.handCardsShape_),
      knownPlayers_(other.knownPlayers_),
      pendingRequest_(other.pendingRequest_),
      gameState_(other.gameState_),
      progress_(other.progress_),
      trial_(true) {
  for (const auto& [seat, player] : other.seats_) {
    if (!player) {
      seats_[seat] = nullptr;
      continue;
    }
    auto copy = std::make_shared<Player>(*player);
    if (player == other.myPlayer_) myPlayer_ = copy;
    seats_[seat] = std::move(copy);
  }
  if (other.myPlayer_ && !myPlayer_) myPlayer_ = std::make_shared<Player>(*other.myPlayer_);
  if (other.turnInfo_) turnInfo_ = std::make_unique<TurnReceivedInfo>(*other.turnInfo_);
}

Game::Game(GameHub& hub, const TableInfo& record) : hub_(hub) {
  tableId_ = record.tableId;
  gameEngineLog("GAME TABLE ID %s", tableId_.c_str());
  hub_.setTableId(tableId_);

  maxPlayers_ = record.maxPlayers;
  rows_ = record.rows;
  columns_ = record.columns;
  timerRows_ = record.timerRow;
  timerColumns_ = record.timerColumn;
  privateChat_ = record.privateChat;
  publicChat_ = record.publicChat;
  roundStartPlayer_ = record.roundStartPlayer;
  replaceWithBot_ = record.replaceWithBot;
  tableAdmin_ = record.admin;
  gameMode_ = record.gameMode;
  gameType_ = record.gameType;
  hub_.setGameMode(gameMode_);
  hub_.setGameType(gameType_);

  dealer_ = record.dealer;
  handCardsShape_ = static_cast<CardShape>(record.handCardShape);
  currentPlayerId_ = record.playerTurn;
  tableType_ = record.tableType;
  infoAboutTable_ = record.info;
  standUpPressed_ = record.standUpNextRound;
  showCheatButton_ = record.showCheatButtons;

  if (record.pileVector && !record.pileVector->piles.empty()) {
    piles_.emplace();
    for (const PileInfo& pile : record.pileVector->piles) piles_->emplace_back(pile);
  }
  for (const auto& [playerId, card] : record.playersCardMap)
    if (card) playersCardInfo_.insert_or_assign(playerId, Card(*card));
  if (!record.winners.empty()) winners_ = record.winners;
  result_ = record.resultScreenInfo;

  for (const PlayerInfoStruct& seat : record.players) createAndAddPlayerInGameWithInfo(&seat);
  if (!record.players.empty() && record.handCards) {
    if (myPlayer_ && !myPlayer_->getHandCards()) {
      handCardsShape_ = static_cast<CardShape>(record.handCards->cardShape);
      myPlayer_->addHandCardsToPlayer(cardsFromRecords(record.handCards->cards));
    }
    handCardsShape_ = static_cast<CardShape>(record.handCards->cardShape);
  }

  if (!currentPlayerId_.empty()) {
    turnInfo_ = std::make_unique<TurnReceivedInfo>();
    turnInfo_->setPlayerId(currentPlayerId_);
    turnInfo_->setStartTime(record.turnStartTime);
    turnInfo_->setEndTime(record.turnEndTime);
    turnInfo_->setTableId(tableId_);
    turnInfo_->setTurn(false);
  }
  if (!roundStartPlayer_.empty()) fillPlayersCardInfoFromTrickPile();

  gameState_ = getTableStateFromString(record.tableState, false);
  if (myPlayer_ && !playersCardInfo_.empty()) {
    gameState_ = playersCardInfo_.count(myPlayer_->getPlayerId()) ? GAMESTATE_CARD_THROWN
                                                                  : GAMESTATE_THROW_CARD;
  }
  if (replaceWithBot_) maxPlayers_ = static_cast<int>(record.players.size());
  if (record.gameStartInfo) setTableBasicInfo(record.gameStartInfo->messages);

  // Where the state's game stands. It is in play while two seats still
  // play (hold cards, or have laid one in this trick), and it claims to be
  // when it names a turn or a step of play with no seat playing (it must then
  // hold the game's cards); with one seat left playing it is over by the
  // rules, its result still to come. A result or a reset ends it.
  progress_.onTurn = currentPlayerId_;
  size_t playing = 0;
  size_t sitting = 0;
  for (const auto& [seat, player] : seats_) {
    if (!player || player->getPlayerId().empty()) continue;
    ++sitting;
    if (isPlayerPresentInwinner(player->getPlayerId())) continue;
    if (cardsHeldBy(*player) > 0 || playersCardInfo_.count(player->getPlayerId())) ++playing;
  }
  const bool over = gameState_ == GAMESTATE_RESULT || gameState_ == GAMESTATE_RESET;
  const bool playStep = gameState_ == GAMESTATE_THROW_CARD || gameState_ == GAMESTATE_CARD_THROWN;
  progress_.inPlay = !over && (playing >= 2 || (playing == 0 && (playStep || !currentPlayerId_.empty())));
  progress_.resultDue = !over && playing == 1 && !result_;
  if (progress_.inPlay) {
    // Dealt to the seats that sit: what does not share out among them stays undealt.
    const int64_t most = static_cast<int64_t>(tablelimits::kCardsInDeck) * decks();
    progress_.dealt = sitting > 0 ? most - most % static_cast<int64_t>(sitting) : most;
  }
  // Some trick of this game has ended when cards lie beside the trick or a seat has finished.
  bool trickEnded = winners_.has_value();
  if (piles_)
    for (const PileModel& pile : *piles_)
      trickEnded |= pile.getShape() != PILE_SHAPE_HEARTS && !pile.cards().empty();
  progress_.tricksInGame = trickEnded ? 1 : 0;
}

tablelimits::Verdict Game::checkTableState(GameHub& hub, const TableInfo& record,
                                           const std::set<std::string>& knownPlayers, const Game* open) {
  QuietHub quiet(hub);
  Game table(quiet, record);
  table.addKnownPlayers(knownPlayers);
  const bool sameTable = open && open->getTableId() == record.tableId;
  return tablelimits::checkTable(table, sameTable ? open : nullptr, tablelimits::Step::TableState);
}

int64_t Game::cardsHeldBy(const Player& seated) const {
  const Player& player = myPlayer_ && seated.getPlayerId() == myPlayer_->getPlayerId() ? *myPlayer_ : seated;
  const std::vector<Card>* hand = player.getHandCards();
  const bool awaited = &player == myPlayer_.get() && progress_.handAwaited;
  return hand && !awaited ? static_cast<int64_t>(hand->size()) : player.getCardCount();
}

Game::~Game() = default;

// The trick pile (the first pile laid out as a trick that holds cards) lists
// the cards of the current trick in the order they were played. The first
// was played by the round's starter, the next ones by the following seats in
// seat order, going round and passing over players who have finished. Cards
// the table record already assigned keep their owner.
void Game::fillPlayersCardInfoFromTrickPile() {
  if (!piles_) return;
  const PileModel* trick = nullptr;
  for (const PileModel& pile : *piles_) {
    if (pile.getShape() == PILE_SHAPE_HEARTS && !pile.cards().empty()) {
      trick = &pile;
      break;
    }
  }
  if (trick == nullptr) return;

  std::vector<const Player*> order;
  for (const auto& [seat, player] : seats_)
    if (player && !isPlayerPresentInwinner(player->getPlayerId())) order.push_back(player.get());
  auto start = std::find_if(order.begin(), order.end(), [&](const Player* p) {
    return p->getPlayerId() == roundStartPlayer_;
  });
  if (start == order.end()) return;
  std::rotate(order.begin(), start, order.end());

  const std::vector<Card>& cards = trick->cards();
  const size_t n = std::min(cards.size(), order.size());
  for (size_t i = 0; i < n; ++i) playersCardInfo_.emplace(order[i]->getPlayerId(), cards[i]);
}

void Game::createAndAddPlayerInGameWithInfo(const PlayerInfoStruct* record) {
  if (record == nullptr) return;
  auto player = std::make_shared<Player>(*record);
  player->setLevel(record->level);
  player->setPlayerBackground("sit_here.png");
  knownPlayers_.insert(record->playerId);
  if (hub_.isMyPlayer(record->playerId)) {
    player->setType(Player::TYPE_MINE);
    myPlayer_ = player;
  } else {
    player->setType(Player::TYPE_OTHER);
  }
  seats_[seatIndexOf(player->getCurrentPosition())] = std::move(player);
}

// ---------------------------------------------------------------- state

int Game::getTableStateFromString(const std::string& state, bool declared) {
  if (state == "wait_for_players") return GAMESTATE_TABLECREATED;
  if (state == "mcg_winner_animation_tivoka") return GAMESTATE_ANIMATION;
  if (state == "starting_game") return GAMESTATE_GAME_STARTED;
  if (state == "dealing_cards") return GAMESTATE_DEALING_CARDS;
  if (state == "sending_initial_cards") return GAMESTATE_SENDING_INITIAL_CARDS;
  if (state == "mcg_response_from_client" || state == "mcg_player_turn") return GAMESTATE_THROW_CARD;
  if (state == "card_thrown") return GAMESTATE_CARD_THROWN;
  if (state == "rematch") return GAMESTATE_RESULT;
  if (state == "declare") return declared ? GAMESTATE_DECLARED : GAMESTATE_DECLARE;
  if (state == "reset_table") return GAMESTATE_RESET;
  gameEngineLog("GAME STATE DEFAULT");
  return GAMESTATE_TABLECREATED;
}

std::string Game::getStateOfGame() {
  switch (gameState_) {
    case GAMESTATE_TABLECREATED: stateName_ = "GAMESTATE_TABLECREATED"; break;
    case GAMESTATE_ANIMATION: stateName_ = "GAMESTATE_ANIMATION"; break;
    case GAMESTATE_GAME_STARTED: stateName_ = "GAMESTATE_GAME_STARTED"; break;
    case GAMESTATE_THROW_CARD: stateName_ = "GAMESTATE_THROW_CARD"; break;
    case GAMESTATE_CARD_THROWN: stateName_ = "GAMESTATE_CARD_THROWN"; break;
    case GAMESTATE_OTHER_PLAYER_TURN: stateName_ = "GAMESTATE_OTHER_PLAYER_TURN"; break;
    case GAMESTATE_DECLARED: stateName_ = "GAMESTATE_DECLARED"; break;
    default: stateName_ = "default"; break;
  }
  return stateName_;
}

// ---------------------------------------------------------------- seats

Player* Game::getPlayerForId(const std::string& playerId) const {
  for (const auto& [seat, player] : seats_)
    if (player && player->getPlayerId() == playerId) return player.get();
  return nullptr;
}

bool Game::isPlayerPresentInwinner(const std::string& playerId) const {
  if (!winners_) return false;
  return std::any_of(winners_->begin(), winners_->end(),
                     [&](const Winners& w) { return w.playerId == playerId; });
}

void Game::removePlayerAndUpdatePlayersInfo(const std::string& playerId) {
  Seats kept;
  for (auto& [seat, player] : seats_)
    if (!player || player->getPlayerId() != playerId) kept.emplace(seat, std::move(player));
  seats_ = std::move(kept);
}

// ---------------------------------------------------------------- table information

void Game::setTableBasicInfo(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  keyValueMap_.clear();
  keyValueMap_.max_load_factor(1.0f);
  for (const std::string& line : lines) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
      keyValueMap_[line] = line;
    else
      keyValueMap_[line.substr(0, colon)] = line.substr(colon + 1);
  }
  tableBasicInfo_ = lines;
}

std::string Game::valueFor(const std::string& key) const {
  auto it = keyValueMap_.find(key);
  return it == keyValueMap_.end() ? std::string() : it->second;
}

// ---------------------------------------------------------------- table chat

bool Game::handleMessageReceived(const std::string& senderAddress, const std::string& text) {
  const size_t slash = senderAddress.find('/');
  const std::string conversationId = senderAddress.substr(0, slash);
  const std::string nick = slash == std::string::npos ? "" : senderAddress.substr(slash + 1);

  GameMsgStruct entry;
  entry.tableId = conversationId;
  entry.sender = nick;
  std::string displayName = "Player";

  const bool relayedByTable = conversationId == tableId_;
  if (const Player* seated = getPlayerForId(relayedByTable ? nick : conversationId)) {
    displayName = seated->getName();
    entry.sender = seated->getPlayerId();
  } else if (!relayedByTable) {
    return false;  // neither this table nor a seated player
  } else if (auto friendName = hub_.getFriendNameByNode(nick)) {
    displayName = *friendName;
    entry.sender = conversationId;
  }
  entry.senderName = displayName;
  entry.content = text;
  entry.msgReceivedType = GameMsgStruct::RECEIVED;
  hub_.showChatBubble(entry);

  entry.content = displayName + " says : " + text;
  addMessageToTableChatVector(std::move(entry));
  return true;
}

void Game::addMessageToTableChatVector(GameMsgStruct entry) {
  tableChat_.push_back(std::move(entry));
  hub_.updateChatTable();
}

// ---------------------------------------------------------------- incoming events

void Game::addOnIncomingNetworkEvent(std::unique_ptr<IncomingNetworkEvent> event) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!event) return;
  incoming_.push_back(std::move(event));
  applyIncomingNetworkEvent();
}

void Game::insertOnIncomingNetworkEvent(std::unique_ptr<IncomingNetworkEvent> event) {
  if (!event) return;
  incoming_.push_front(std::move(event));
  applyIncomingNetworkEvent();
}

std::optional<std::pair<int, int>> Game::answerCodesFor(int requestKind) {
  switch (requestKind) {
    case 1: return std::make_pair(18, 19);
    case 2: return std::make_pair(22, 23);
    case 3: return std::make_pair(20, 21);
    case 4: return std::make_pair(1, 2);
    case 5: return std::make_pair(6, 7);
    case 6: return std::make_pair(25, 26);
    case 7: return std::make_pair(28, 29);
    case 8: return std::make_pair(31, 32);
    case 9: return std::make_pair(35, 36);
    case 10: return std::make_pair(39, 40);
    case 11: return std::make_pair(42, 43);
    case 18: return std::make_pair(47, 48);
    case 20: return std::make_pair(52, 53);
    default: return std::nullopt;
  }
}

bool Game::responseReceived() const {
  if (incoming_.empty()) return false;
  const auto codes = answerCodesFor(pendingRequest_);
  if (!codes) return false;
  const int front = incoming_.front()->getEvent();
  return front == codes->first || front == codes->second;
}

bool Game::applyIncomingNetworkEvent() {
  if (!incoming_.empty())
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "INCOMING NETWORK EVENT %d",
                                        incoming_.front()->getEvent());
  bool applied = false;
  while (!incoming_.empty()) {
    if (pendingRequest_ != 0 && !responseReceived()) break;
    // Taken off the queue before it is applied: a handler may call back into
    // the hub, which may queue further events.
    std::unique_ptr<IncomingNetworkEvent> event = std::move(incoming_.front());
    incoming_.pop_front();
    applyEvent(*event);
    applied = true;
  }
  applyOutgoingNetworkEvent();
  return applied;
}

void Game::addGameAnimationEvent(GameAnimationEvent event, OwnedRecord item) {
  if (item.empty()) gameEngineLog("data empty");
  hub_.updateUIOnNetworkEvent(std::make_unique<GameAnimation>(event, std::move(item)));
}

// What the code's row says (events::kIncoming) frames what its handler
// changes: the rule for a missing record, settling the request in flight
// before anything the handler sets off may send the next one, and the
// animation that follows.
void Game::applyEvent(IncomingNetworkEvent& event) {
  const int code = event.getEvent();
  const events::IncomingFacts* row = events::incomingRow(code);
  if (!row) {
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "UNHANDLED NETWORK EVENT %d", code);
    return;
  }
  if (tablelimits::Verdict refusal = checkIncoming(event)) {
    tablelimits::logRefusal(row->name, *refusal);
    if (answersARequest(code)) pendingRequest_ = 0;
    // What the server made of the refused record is not known here now.
    progress_.unbroken = false;
    hub_.askForTableState();
    return;
  }
  if (!event.hasRecord()) {
    if (row->rule == events::RecordRule::IfPresent) return;
    if (row->rule == events::RecordRule::Required) {
      // Changes nothing, but still settles the request it answers, so the
      // queue moves on.
      zorva::Log::getInstance()->writeLog(zorva::Log::LOG_WARNING, kTag, "event %d without its record", code);
      if (row->settlesRequest()) pendingRequest_ = 0;
      return;
    }
  }
  if (row->settlesRequest()) pendingRequest_ = 0;

  switch (code) {
    case IN_PLAYERS_SEATED: onPlayersSeated(*event.record<IN_PLAYERS_SEATED>()); break;
    case IN_PLAYER_TURN: onPlayerTurn(*event.record<IN_PLAYER_TURN>()); break;
    case IN_HAND_CARDS: onHandCards(*event.record<IN_HAND_CARDS>()); break;
    case IN_PILE_INFORMATION: onPileInformation(*event.record<IN_PILE_INFORMATION>()); break;
    case IN_PILE_UPDATE: onPileUpdate(*event.record<IN_PILE_UPDATE>()); break;
    case IN_TURN_MISSED: onTurnMissed(event.takeRecord<IN_TURN_MISSED>()); break;
    case IN_ROUND_RESULT: onRoundResult(*event.record<IN_ROUND_RESULT>()); break;
    case IN_FINAL_RESULT: onFinalResult(*event.record<IN_FINAL_RESULT>()); break;
    case IN_CHEAT_JUDGED: onCheatJudged(*event.record<IN_CHEAT_JUDGED>()); break;
    case IN_GAME_START: onGameStart(*event.record<IN_GAME_START>()); break;
    case IN_STAND_UP_CONFIRMED: standUpPressed_ = event.record<IN_STAND_UP_CONFIRMED>()->standUp; break;
    case IN_CARD_PICK_CONFIRMED: onCardPickConfirmed(*event.record<IN_CARD_PICK_CONFIRMED>()); break;
    case IN_THROW_CONFIRMED: onThrowConfirmed(event.takeRecord<IN_THROW_CONFIRMED>()); break;
    case IN_THROW_REFUSED: onThrowRefused(event.record<IN_THROW_REFUSED>()); break;
    case IN_CHAT_ACTION_DONE: onChatAction(event.record<IN_CHAT_ACTION_DONE>()); break;
    case IN_PLAYER_LEFT: onPlayerLeft(event.takeRecord<IN_PLAYER_LEFT>()); break;
    default: break;  // the row says it all
  }
  if (row->animation == events::kNoAnimation || row->handing == events::Handing::ByHandler) return;
  addGameAnimationEvent(static_cast<GameAnimationEvent>(row->animation),
                        row->handing == events::Handing::Record ? std::move(event.getItem()) : OwnedRecord());
}

// ---------------------------------------------------------------- what the table can hold

tablelimits::Verdict Game::checkIncoming(IncomingNetworkEvent& event) {
  // The offline engine's records are its own, made from a checked save and
  // from script answers it checks against the rules: nothing from outside.
  if (trial_ || playingOffline_) return std::nullopt;
  event.visitRecord([](auto& record) { cutShownTexts(record); });
  if (tablelimits::Verdict refusal = checkRecord(event)) return refusal;
  return checkAfterApplying(event);
}

// Seats and ranks are judged against the table's size; a model of no valid
// size (one built in a test, say) is judged against the most any table seats.
int Game::seatLimit() const {
  return maxPlayers_ >= 1 && maxPlayers_ <= tablelimits::kMaxPlayers ? maxPlayers_ : tablelimits::kMaxPlayers;
}

tablelimits::Verdict Game::checkSeated(const std::string& playerId, const std::string& field) const {
  if (!getPlayerForId(playerId)) return tablelimits::Refusal{field, playerId, "not seated at this table"};
  return std::nullopt;
}

tablelimits::Verdict Game::checkPileTags(const std::vector<PileInfo>& records, const std::string& field) const {
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string at = field + "[" + std::to_string(i) + "]";
    // Cards land on a pile of this table.
    if (!records[i].cards.empty() && !firstPileWithTag(records[i].pileId))
      return tablelimits::Refusal{at + "/topile", std::to_string(records[i].pileId), "no such pile at this table"};
    if (tablelimits::Verdict v = tablelimits::checkCards(records[i].cards, at + "/card", decks())) return v;
  }
  return std::nullopt;
}

// What the record itself says, against the table as it stands.
tablelimits::Verdict Game::checkRecord(IncomingNetworkEvent& event) const {
  using tablelimits::Refusal;
  switch (event.getEvent()) {
    case IN_PLAYERS_SEATED:
      if (const auto* seats = event.record<IN_PLAYERS_SEATED>())
        return tablelimits::checkSeats(*seats, seatLimit(), "player");
      return std::nullopt;
    case IN_PLAYER_TURN: {
      const auto* turn = event.record<IN_PLAYER_TURN>();
      if (!turn) return std::nullopt;
      if (tablelimits::Verdict v = checkSeated(turn->playerTurn, "playerturn")) return v;
      // A card the message names, or none.
      if (turn->cardValue != -1 && turn->cardValue != 0 &&
          (turn->cardValue < 1 || turn->cardValue > tablelimits::kCardsInDeck))
        return Refusal{"msg/cardval", std::to_string(turn->cardValue), "not a card (1 to 52)"};
      if (turn->timeout < 0 || turn->timeout > tablelimits::kMaxWaitSeconds * 1000)
        return Refusal{"timeout", std::to_string(turn->timeout) + " ms", "not a turn's length"};
      return tablelimits::checkWait(turn->turnStartTime, turn->turnEndTime, "timeout");
    }
    case IN_HAND_CARDS:
      if (const auto* hand = event.record<IN_HAND_CARDS>()) {
        if (hand->cards.size() > static_cast<size_t>(tablelimits::kCardsInDeck))
          return Refusal{"handcards/card", std::to_string(hand->cards.size()) + " cards", "more than a hand holds"};
        return tablelimits::checkCards(hand->cards, "handcards/card", decks());
      }
      return std::nullopt;
    case IN_PILE_INFORMATION:
      if (const auto* piles = event.record<IN_PILE_INFORMATION>()) {
        for (size_t i = 0; i < piles->piles.size(); ++i)
          if (tablelimits::Verdict v = tablelimits::checkCards(
                  piles->piles[i].cards, "pile[" + std::to_string(i) + "]/pileofcards/card", decks()))
            return v;
        return std::nullopt;
      }
      return std::nullopt;
    case IN_PILE_UPDATE:
    case IN_TURN_MISSED:
      if (const auto* update = event.record<IN_PILE_UPDATE>()) {
        // A pile update without a player is the table's own move (no seat
        // loses a card); a missed turn always names the player.
        if (!update->playerId.empty() || event.getEvent() == IN_TURN_MISSED)
          if (tablelimits::Verdict v = checkSeated(update->playerId, "playerid")) return v;
        return checkPileTags(update->piles, "pile");
      }
      return std::nullopt;
    case IN_THROW_CONFIRMED:
      if (const auto* thrown = event.record<IN_THROW_CONFIRMED>()) return checkPileTags(thrown->piles, "pile");
      return std::nullopt;
    case IN_ROUND_RESULT: {
      const auto* result = event.record<IN_ROUND_RESULT>();
      if (!result) return std::nullopt;
      if (!result->toHand.empty())
        if (tablelimits::Verdict v = checkSeated(result->toHand, "winner/tohand")) return v;
      // A trick's cards leave a pile of this table, for another one or a hand.
      const bool trickCards = !result->piles.empty() && !result->piles.front().cards.empty();
      if (trickCards && !firstPileWithTag(result->fromPile))
        return Refusal{"winner/frompile", std::to_string(result->fromPile), "no such pile at this table"};
      if (trickCards && result->toHand.empty() && !firstPileWithTag(result->toPile))
        return Refusal{"winner/topile", std::to_string(result->toPile), "no such pile at this table"};
      if (tablelimits::Verdict v = tablelimits::checkCardCount(result->cardCount, "winner/cardcount")) return v;
      for (size_t i = 0; i < result->winners.size(); ++i) {
        const std::string at = "winner/players/playerid[" + std::to_string(i) + "]";
        if (tablelimits::Verdict v = checkSeated(result->winners[i].playerId, at)) return v;
        if (tablelimits::Verdict v = tablelimits::checkRank(result->winners[i].rank, seatLimit(),
                                                            "winner/players/rank[" + std::to_string(i) + "]"))
          return v;
      }
      for (size_t i = 0; i < result->piles.size(); ++i)
        if (tablelimits::Verdict v =
                tablelimits::checkCards(result->piles[i].cards, "winner/pile[" + std::to_string(i) + "]/card", decks()))
          return v;
      return std::nullopt;
    }
    case IN_FINAL_RESULT: {
      const auto* result = event.record<IN_FINAL_RESULT>();
      if (!result) return std::nullopt;
      if (result->finalResults) {
        for (size_t i = 0; i < result->finalResults->size(); ++i) {
          const FinalResult& row = (*result->finalResults)[i];
          const std::string at = "result/player[" + std::to_string(i) + "]";
          if (!knownPlayers_.count(row.playerId))
            return Refusal{at + "/playerid", row.playerId, "never seated at this table"};
          if (tablelimits::Verdict v = tablelimits::checkRank(row.rank, seatLimit(), at + "/rank")) return v;
        }
      }
      return tablelimits::checkWait(result->nextRoundTimerStart, result->nextRoundStartTime, "newroundstarttimer");
    }
    case IN_CHEAT_JUDGED:
      if (const auto* claim = event.record<IN_CHEAT_JUDGED>()) return checkCheatVerdict(*claim);
      return std::nullopt;
    case IN_GAME_START:
      if (const auto* start = event.record<IN_GAME_START>()) {
        if (tablelimits::Verdict v = tablelimits::checkMoney(start->bootValue, "boot")) return v;
        return tablelimits::checkMoney(start->potMoney, "pot_money");
      }
      return std::nullopt;
    case IN_CARD_PICK_CONFIRMED:
      if (const auto* pick = event.record<IN_CARD_PICK_CONFIRMED>()) {
        if (tablelimits::Verdict v = tablelimits::checkCards(pick->handCards, "handcards/card", decks())) return v;
        for (size_t i = 0; i < pick->piles.size(); ++i)
          if (tablelimits::Verdict v =
                  tablelimits::checkCards(pick->piles[i].cards, "pile[" + std::to_string(i) + "]/card", decks()))
            return v;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// A verdict comes from a seated claimer, is shown no longer than a table
// shows one, and charges what a table can: a whole amount, not below 0 and,
// from a claimer who was wrong (who pays it), not more than he holds.
tablelimits::Verdict Game::checkCheatVerdict(const CheaterClaimedInfo& claim) const {
  using tablelimits::Refusal;
  if (tablelimits::Verdict v = checkSeated(claim.claimer, "msg/claimer")) return v;
  if (!std::isfinite(claim.displayTime) || claim.displayTime < 0 || claim.displayTime > tablelimits::kMaxShowSeconds)
    return Refusal{"msg/cheatdisplaytime", secondsText(claim.displayTime),
                   "not a time to show (0 to " + secondsText(tablelimits::kMaxShowSeconds) + ")"};
  if (claim.cheatAmount < -1) return Refusal{"msg/cheatamount", std::to_string(claim.cheatAmount), "below 0"};
  if (tablelimits::Verdict v = tablelimits::checkMoney(claim.potMoney, "msg/potmoney")) return v;
  // The amount charged is the table's "Cheat Amount" once the verdict's lines replaced its own.
  const std::string charged =
      claim.messages.empty() ? getCheatAmount() : tablelimits::lineValue(claim.messages, "Cheat Amount").value_or("");
  if (charged.empty()) return std::nullopt;
  if (tablelimits::Verdict v = tablelimits::checkMoney(charged, "msg/msg Cheat Amount")) return v;
  const int64_t amount = money::parse(charged).value_or(0);
  if (amount < 0) return Refusal{"msg/msg Cheat Amount", charged, "below 0"};
  if (claim.result) return std::nullopt;
  const std::string& holds = getPlayerForId(claim.claimer)->getMoney();
  if (const std::optional<int64_t> balance = money::parse(holds); !balance || amount > *balance)
    return Refusal{"msg/msg Cheat Amount", charged, "more than the claimer holds (" + holds + ")"};
  return std::nullopt;
}

// A record that changes the table is applied to a copy first: the table it
// leaves behind must still hold as a whole, and follow from this one
// (TableLimits.h's checkTable).
tablelimits::Verdict Game::checkAfterApplying(IncomingNetworkEvent& event) const {
  const int code = event.getEvent();
  const events::IncomingFacts* row = events::incomingRow(code);
  if (!row || !row->triedOnACopy()) return std::nullopt;
  OwnedRecord copy;
  event.visitRecord([&](const auto& record) { copy = makeRecord(record); });
  if (copy.empty()) return std::nullopt;  // the event's own rule for a missing record applies
  // A model that does not hold already (only one not built from a checked
  // table can be) refuses nothing for it.
  if (tablelimits::checkTable(*this)) return std::nullopt;
  QuietHub quiet(hub_);
  Game trial(quiet, *this);
  IncomingNetworkEvent applied(code, std::move(copy));
  trial.applyEvent(applied);
  return tablelimits::checkTable(trial, this);
}

void Game::onPlayersSeated(const std::vector<PlayerInfoStruct>& seats) {
  // My player is left as it was, even when one of these is the own seat.
  for (const PlayerInfoStruct& seat : seats) {
    knownPlayers_.insert(seat.playerId);
    auto player = std::make_shared<Player>(seat);
    player->setImage("guest_avatar_1.png");
    player->setType(Player::TYPE_OTHER);
    player->setPlayerBackground("player_background.png");
    seats_[seatIndexOf(player->getCurrentPosition())] = std::move(player);
  }
}

void Game::onPlayerTurn(const TurnReceivedStruct& turn) {
  turnInfo_ = std::make_unique<TurnReceivedInfo>(turn);
  progress_.onTurn = turn.playerTurn;
  if (myPlayer_ && turn.playerTurn == myPlayer_->getPlayerId()) {
    turnInfo_->setTurn(true);
    gameState_ = GAMESTATE_THROW_CARD;
  } else {
    turnInfo_->setTurn(false);
    gameState_ = GAMESTATE_OTHER_PLAYER_TURN;
  }
  if (hub_.IsApplicationRunningInBackground()) showTurnNotification(turn);
}

void Game::showTurnNotification(const TurnReceivedStruct& turn) {
  const Player* player = getPlayerForId(turn.playerTurn);
  if (player == nullptr) return;
  const std::optional<std::string> mine = hub_.getMineAddress();
  if (!mine) return;
  const bool ownTurn = player->getPlayerId() == *mine;
  if (ownTurn) {
    const std::string userId =
        plat::UserDefault::getInstance()->getStringForKey("FB_AccountUserIdIdKey");
    hub_.ShowActionBarNotification("Its your turn", true, tableId_, hub_.getPlayerAvatar(userId));
  } else {
    hub_.ShowActionBarNotification("Its " + player->getName() + "'s turn", false, tableId_,
                                   player->getPlayerImageURL());
  }
}

void Game::onHandCards(const CardInfo& hand) {
  handCardsShape_ = static_cast<CardShape>(hand.cardShape);
  if (myPlayer_) myPlayer_->addHandCardsToPlayer(cardsFromRecords(hand.cards));
  progress_.handAwaited = false;
  // Between games the hand is the next deal's, come before its start.
  if (!progress_.inPlay) progress_.handDealt = true;
  gameState_ = GAMESTATE_DEALING_CARDS;
}

void Game::onPileInformation(const PileVector& piles) {
  if (!piles_) piles_.emplace();
  // A pile the table already has is described anew (each game sends its
  // piles again): it replaces the first pile with that tag, the one every
  // pile operation finds, instead of piling up beside it.
  for (const PileInfo& pile : piles.piles) {
    if (PileModel* existing = firstPileWithTag(pile.pileId))
      *existing = PileModel(pile);
    else
      piles_->emplace_back(pile);
  }
  gameState_ = GAMESTATE_GAME_STARTED;
}

void Game::onPileUpdate(const PileVector& update) {
  applyPileRecords(update.piles);
  changeCardCount(update.playerId, -1);
  // Cards the table itself lays (no player) leave nobody's turn.
  if (!update.playerId.empty()) progress_.onTurn.clear();
  if (!piles_ || update.playerId.empty()) return;
  for (const PileModel& pile : *piles_) {
    for (const PileInfo& record : update.piles) {
      if (record.pileId == pile.getTag() && !pile.cards().empty())
        playersCardInfo_.insert_or_assign(update.playerId, pile.cards().back());
    }
  }
}

void Game::onTurnMissed(std::unique_ptr<PileVector> missed) {
  if (turnInfo_) turnInfo_->setTurn(false);
  progress_.onTurn.clear();
  changeCardCount(missed->playerId, -1);

  const size_t matches = appendToEveryPileWithTag(missed->piles, nullptr);
  const std::string playerId = missed->playerId;
  if (myPlayer_ && playerId == myPlayer_->getPlayerId()) {
    if (Player* seated = getPlayerForId(playerId)) {
      gameState_ = GAMESTATE_CARD_THROWN;
      seated->removeHandCardsWithIds(cardIdsOf(missed->piles));
    }
  }
  if (piles_ && !piles_->empty() && !piles_->front().cards().empty())
    playersCardInfo_.insert_or_assign(playerId, piles_->front().cards().back());
  emitPerMatchingPile(ANIMATE_TURN_MISSED, std::move(missed), matches);
}

void Game::onRoundResult(const RoundResult& result) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kInGameTag, "ROUND RESULT RECIEVED");
  if (turnInfo_) turnInfo_->setTurn(false);
  gameState_ = GAMESTATE_THROW_CARD;
  ++progress_.tricks;
  ++progress_.tricksInGame;
  progress_.onTurn.clear();

  appendToPile(result.toPile, result.piles);
  if (!result.toHand.empty()) {
    // Laad: the taker must pick the whole trick up.
    if (Player* taker = getPlayerForId(result.toHand)) {
      if (taker->getHandCards() && !result.piles.empty())
        taker->addHandCardsToPlayer(cardsFromRecords(result.piles.front().cards));
      changeCardCount(result.toHand, result.cardCount);
    }
  }
  removeFromPile(result.fromPile, result.piles);
  for (const Winners& winner : result.winners) {
    if (!winners_) winners_.emplace();
    winners_->push_back(winner);
  }
  playersCardInfo_.clear();
  rebuildWinningMessages();
}

void Game::onCheatJudged(const CheaterClaimedInfo& claim) {
  if (turnInfo_) {
    turnInfo_->setStartTime(turnInfo_->getStartTime() + claim.displayTime);
    turnInfo_->setEndTime(turnInfo_->getEndTime() + claim.displayTime);
  }
  auto copy = std::make_unique<CheaterClaimedInfo>(claim);
  setTableBasicInfo(copy->messages);
  if (copy->result)
    gameState_ = GAMESTATE_ANIMATION;
  else
    updateMoney(copy->claimer, getCheatAmount());  // a wrong claim costs the claimer
  addGameAnimationEvent(AMIMATE_CHEAT_INFORMATION, OwnedRecord(std::move(copy)));
}

void Game::onGameStart(const GameStartInfo& start) {
  setTableBasicInfo(start.messages);
  // Between games the deal gathers every card of the last game first: a new
  // hand added to the last game's leftovers, or its finished list kept, is a
  // table no game holds. The offline engine plays each game on a table of
  // its own and deals into its hands before the start.
  if (!progress_.inPlay && !playingOffline_) gatherLastGame();
  ++progress_.deals;
  progress_.inPlay = true;
  progress_.resultDue = false;
  progress_.tricksInGame = 0;
  progress_.dealt = 0;
  progress_.unbroken = true;
  progress_.onTurn.clear();
  progress_.handAwaited = myPlayer_ != nullptr && !progress_.handDealt;
  progress_.handDealt = false;
  // A seat nobody sits at is dealt nothing.
  size_t taken = 0;
  for (const auto& [seat, player] : seats_)
    if (player && !player->getPlayerId().empty()) ++taken;
  if (taken > 0) {
    std::optional<int> perPlayer;
    if (auto decks = money::parse(getDeckCount()))
      if (auto cards = money::multiply(*decks, 52)) {
        const int64_t deal = *cards / static_cast<int64_t>(taken);
        if (deal >= std::numeric_limits<int>::min() && deal <= std::numeric_limits<int>::max())
          perPlayer = static_cast<int>(deal);
      }
    if (!perPlayer)
      zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, kTag,
                                          "deck count out of range: %s", getDeckCount().c_str());
    const std::string boot = getBootValue();
    for (const auto& [seat, player] : seats_) {
      if (!player || player->getPlayerId().empty()) continue;
      updateMoney(player->getPlayerId(), boot);
      if (perPlayer) player->setCardCount(*perPlayer);
    }
    if (perPlayer && *perPlayer > 0) progress_.dealt = static_cast<int64_t>(*perPlayer) * static_cast<int64_t>(taken);
  }
  gameState_ = GAMESTATE_GAME_STARTED;
}

void Game::gatherLastGame() {
  winners_.reset();
  result_.reset();
  playersCardInfo_.clear();
  turnInfo_.reset();
  if (piles_)
    for (PileModel& pile : *piles_) pile.setPileOfCards({});
  // A hand of the next deal that came before its start is kept.
  auto gather = [this](Player& player) {
    if (&player == myPlayer_.get() && progress_.handDealt) return;
    if (player.getHandCards()) player.setHandCardOfPlayer({});
  };
  for (const auto& [seat, player] : seats_)
    if (player) gather(*player);
  if (myPlayer_) gather(*myPlayer_);
}

void Game::onCardPickConfirmed(const HandcardOrPileUpdate& pick) {
  removeFromPile(pick.fromPile, pick.piles);
  // A named target pile receives the picked cards.
  if (pick.toPile != -1) appendToPile(pick.toPile, pick.piles);
  if (pick.toHand && myPlayer_) myPlayer_->addHandCardsToPlayer(cardsFromRecords(pick.handCards));
  gameState_ = GAMESTATE_THROW_CARD;
}

void Game::onThrowConfirmed(std::unique_ptr<PileVector> thrown) {
  if (turnInfo_) turnInfo_->setTurn(false);
  progress_.onTurn.clear();
  const size_t matches = appendToEveryPileWithTag(thrown->piles, [this](const std::vector<Card>& cards) {
    // A throw is only ever in flight while the local user is seated.
    if (!myPlayer_) return;
    for (const Card& card : cards) playersCardInfo_.insert_or_assign(myPlayer_->getPlayerId(), card);
  });
  if (myPlayer_) myPlayer_->removeHandCardsWithIds(cardIdsOf(thrown->piles));
  gameState_ = GAMESTATE_CARD_THROWN;
  emitPerMatchingPile(ANIMATE_CARD_THROWN_SUCCESS, std::move(thrown), matches);
}

void Game::onFinalResult(const ResultScreenInfo& result) {
  result_ = result;
  gameState_ = GAMESTATE_RESULT;
  ++progress_.results;
  progress_.inPlay = false;
  progress_.resultDue = false;
  progress_.onTurn.clear();
}

void Game::onThrowRefused(const std::string* text) {
  gameState_ = GAMESTATE_THROW_CARD;
  hub_.reSyncGame(text ? *text : std::string());
}

void Game::onPlayerLeft(std::unique_ptr<PlayerLeftInfo> left) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kInGameTag, "GAME OVER AFTER RESULT");
  // Another player leaving in the middle of a game ends nothing: the server
  // plays that seat on (its time-outs, or a bot), and the leaver stays in the
  // seat map. The game is over for this table when I leave, or between games.
  const bool mine = myPlayer_ && left->playerId == myPlayer_->getPlayerId();
  if (progress_.inPlay && !mine) return;
  gameState_ = GAMESTATE_RESET;
  progress_.inPlay = false;
  progress_.onTurn.clear();
  addGameAnimationEvent(ANIMATE_GAME_OVER, OwnedRecord(std::move(left)));
}

void Game::onChatAction(const GameChatActionStruct* action) {
  if (action == nullptr) return;
  if (Player* player = getPlayerForId(action->playerId))
    player->setBlocked(action->action == "block");
}

void Game::emitPerMatchingPile(GameAnimationEvent event, std::unique_ptr<PileVector> record,
                               size_t matches) {
  if (matches == 0) return;  // nothing to animate: the record goes with the event
  for (size_t i = 1; i < matches; ++i)
    addGameAnimationEvent(event, OwnedRecord(std::make_unique<PileVector>(*record)));
  addGameAnimationEvent(event, OwnedRecord(std::move(record)));
}

// ---------------------------------------------------------------- pile and seat operations

PileModel* Game::firstPileWithTag(int tag) {
  return const_cast<PileModel*>(static_cast<const Game*>(this)->firstPileWithTag(tag));
}

const PileModel* Game::firstPileWithTag(int tag) const {
  if (!piles_) return nullptr;
  for (const PileModel& pile : *piles_)
    if (pile.getTag() == tag) return &pile;
  return nullptr;
}

void Game::appendToPile(int tag, const std::vector<PileInfo>& pileRecords) {
  if (pileRecords.empty()) return;
  if (PileModel* pile = firstPileWithTag(tag))
    pile->appendCards(cardsFromRecords(pileRecords.front().cards));
}

size_t Game::appendToEveryPileWithTag(
    const std::vector<PileInfo>& pileRecords,
    const std::function<void(const std::vector<Card>&)>& onAppended) {
  size_t matches = 0;
  if (!piles_) return matches;
  for (const PileInfo& record : pileRecords) {
    const std::vector<Card> cards = cardsFromRecords(record.cards);
    for (PileModel& pile : *piles_) {
      if (pile.getTag() != record.pileId) continue;
      pile.appendCards(cards);
      if (onAppended) onAppended(cards);
      ++matches;
    }
  }
  return matches;
}

void Game::applyPileRecords(const std::vector<PileInfo>& pileRecords) {
  for (const PileInfo& record : pileRecords)
    if (PileModel* pile = firstPileWithTag(record.pileId))
      pile->appendCards(cardsFromRecords(record.cards));
}

void Game::removeFromPile(int tag, const std::vector<PileInfo>& pileRecords) {
  if (!piles_ || pileRecords.empty()) return;
  std::vector<int> ids;
  for (const BaseCard& card : pileRecords.front().cards) ids.push_back(card.cardId);
  for (PileModel& pile : *piles_)
    if (pile.getTag() == tag) pile.removeCardsWithIds(ids);
}

void Game::removeFromPile(const std::vector<PileInfo>& pileRecords) {
  for (const PileInfo& record : pileRecords) removeFromPile(record.pileId, {record});
}

void Game::changeCardCount(const std::string& playerId, int64_t delta) {
  Player* player = getPlayerForId(playerId);
  if (player == nullptr) return;
  if (auto count = money::addToCount(player->getCardCount(), delta))
    player->setCardCount(*count);
  else
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, kTag,
                                        "card count of %s out of range", playerId.c_str());
}

void Game::updateMoney(const std::string& playerId, const std::string& amountText) {
  Player* player = getPlayerForId(playerId);
  if (player == nullptr) return;
  const auto balance = money::parse(player->getMoney());
  const auto amount = money::parse(amountText);
  const auto result = balance && amount ? money::subtract(*balance, *amount) : std::nullopt;
  if (!result) {
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, kTag,
                                        "money of %s not changed: %s - %s out of range",
                                        playerId.c_str(), player->getMoney().c_str(),
                                        amountText.c_str());
    return;
  }
  player->setMoney(std::to_string(*result));
}

void Game::rebuildWinningMessages() {
  winningMessages_ = {"Hurray!I finished" "first", "I'm pro", "Lol laddo dorumi",
                      "Please play fast"};
}

// ---------------------------------------------------------------- outgoing requests

void Game::queueRequest(OutgoingNetworkEvent request) {
  outgoing_.push_back(std::move(request));
  applyOutgoingNetworkEvent();
}

void Game::cardThrowFromHandcard(int cardId, int baseValue, int pileId) {
  OutgoingNetworkEvent request;
  request.setEvent(OUT_CARD_THROW);
  request.setint(baseValue);
  request.setInt1(pileId);
  request.setInt2(cardId);
  queueRequest(std::move(request));
}

void Game::cardPickFromPile(int first, int second, int third) {
  OutgoingNetworkEvent request;
  request.setEvent(OUT_CARD_PICK);
  request.setint(second);
  request.setInt1(third);
  request.setInt2(first);
  queueRequest(std::move(request));
}

void Game::sendGetPlayerInfo(const std::string& playerId) {
  OutgoingNetworkEvent request;
  request.setEvent(OUT_PLAYER_INFO);
  request.setstring(playerId);
  queueRequest(std::move(request));
}

void Game::leaveTable() {
  OutgoingNetworkEvent request;
  request.setEvent(OUT_LEAVE_TABLE);
  queueRequest(std::move(request));
}

std::optional<OutgoingNetworkEvent> Game::takeNextRequest() {
  gameEngineLog("outgoing event : %lu", static_cast<unsigned long>(outgoing_.size()));
  if (!outgoing_.empty()) gameEngineLog("outgoing event : %d", outgoing_.front().getEvent());
  if (outgoing_.empty() || pendingRequest_ != 0) return std::nullopt;

  // Off the queue before sending: a sender may answer at once (offline play)
  // and so re-enter the model.
  OutgoingNetworkEvent request = std::move(outgoing_.front());
  outgoing_.pop_front();
  pendingRequest_ = request.getEvent();
  return request;
}

bool Game::applyOutgoingNetworkEvent() {
  std::optional<OutgoingNetworkEvent> next = takeNextRequest();
  if (!next) return false;
  const OutgoingNetworkEvent& request = *next;
  const int kind = request.getEvent();

  // A request the session drops (signed out) stays pending like any other:
  // the model then waits until a new table model replaces it.
  switch (kind) {
    case OUT_LEAVE_TABLE: hub_.leavegame(tableId_); break;
    case OUT_CARD_PICK: hub_.SendCardPicked(request.getint(), request.getInt1(), request.getInt2()); break;
    case OUT_CARD_THROW: hub_.SendCardThrown(request.getint(), request.getInt1(), request.getInt2()); break;
    case OUT_PLAYER_INFO: hub_.SendGetPlayerInfo(request.getstring()); break;
    default: break;  // not a request this model sends; it stays pending all the same
  }
  return true;
}

// The request in flight stays pending: only its answer is applied from here
// on, until the table that comes with the next login replaces this model.
void Game::clearOutgoingNetworkEventsOnNetworkDisconnect() {
  outgoing_.clear();
  progress_.unbroken = false;
}

bool GameObjOffline::applyOutgoingNetworkEvent() {
  gameEngineLog("offline table object: outgoing event");
  return Game::applyOutgoingNetworkEvent();
}
