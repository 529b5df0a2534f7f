/*
 * Holds the table's state for one player and feeds the scene that draws it. createGame copies the
 * Game into this view with setGame, builds and shows the scene, then queues events that redraw a
 * game in progress. Events wait in animations_ until the table layer takes them, and
 * updateUIOnNetworkEvent prompts that layer at once unless the app is in the background. Seats,
 * piles, turn and result are the view's own copies, while table settings are read through a weak
 * pointer to the Game. The scene is retained here and points back to this view, so detachScene has
 * to cut both links.
 */
#include "Classes/table/MainView.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "Classes/game/Game.h"
#include "Classes/game/Generator.h"
#include "Classes/game/Money.h"
#include "Classes/table/CardSprite.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/PileSprite.h"
#include "Classes/table/TableGeometry.h"
#include "Classes/table/TablePort.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScreenQuery.h"
#include "platform/Check.h"
#include "platform/MainThread.h"

namespace {

constexpr int kResultLayerZ = 10000;
constexpr const char* kDefaultSeatAvatar = "guest_avatar_1.png";
constexpr const char* kSeatBackground = "player_background.png";

zorva::Log* logger() { return zorva::Log::getInstance(); }

void logDebug(const char* text) { logger()->writeLog(zorva::Log::LOG_DEBUG, MainView::kTag, text); }

// Without a hub the answer is false, so callers carry on as if in the foreground.
bool inBackground(const TablePortRef& port) {
  std::shared_ptr<TablePort> hub = port.get();
  TIVOKA_CHECK_OR_RETURN(hub, false);
  return hub->IsApplicationRunningInBackground();
}

}  // namespace

MainView::MainView() = default;

// The engine may keep the scene alive after this view, so its pointer back here is cleared first.
MainView::~MainView() { detachScene(); }

// Null is ignored and the facts already held stay, since setGame reads the table id through facts_
// without a check.
void MainView::showTableOf(std::shared_ptr<TableFacts> facts) {
  if (facts) facts_ = std::move(facts);
}

// ---------------------------------------------------------------- entering

void MainView::createGame(Game* game) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!game) {
    logDebug("RETURNED FROM HERE----1");
    logDebug("RETURNED FROM HERE");
    return;
  }
  if (inBackground(port_)) {
    logDebug("RETURNED FROM HERE");
    return;
  }
  // The model is copied before the scene is built and shown, because GameScene::onEnter reads the
  // table state and type from this view to choose its notice. The redraw events have to come after
  // setGame too, as it empties the queue.
  setTableState(game);
  setGame(game);

  plat::Scene* scene = GameScene::createScene(this);
  setGameScene(dynamic_cast<GameScene*>(plat::screen::mainLayerOf(scene)));
  plat::Director::getInstance()->replaceScene(scene);
  handCardShape_ = game->getHandCardsShape();

  logDebug("CREATE GAME");
  logger()->writeLog(zorva::Log::LOG_DEBUG, kTag, "1-----%s...%i", getTableeState().c_str(),
                     static_cast<int>(tableState_));

  // A game in progress is drawn again from the copy: the hand, the piles,
  // then the result or the turn.
  if (tableState_ == TS_GAME_AIMATION) {
    logDebug("IN TS_GAME_ANIMATION RESYNC");
    queueThroughHub(ANIMATE_HAND_CARDS_REDRAW);
    queueThroughHub(ANIMATE_PILE_INFORMATION_RECEIVED);
    if (game->getResultStruct() && result_) queueHere(ANIMATE_RESULT_SCENE, makeRecord(*result_));
    // setGame leaves turnInfo_ alone when the model has no turn, so this is null only if no turn
    // has been stored in this view so far.
    if (!turnInfo_) {
      if (std::shared_ptr<TableLooks> looks = port_.looks()) looks->showMessageDialog(kWaitingForTurnText, false, true, false);
    }
    return;
  }
  if (tableState_ < TS_GAME_STARTED) return;  // waiting for the game to start

  logger()->writeLog(zorva::Log::LOG_DEBUG, kTag, "IN TS_GAME_STARTED RESYNC----1 %s", getTableeState().c_str());
  if (myPlayer_) {
    queueThroughHub(ANIMATE_HAND_CARDS_REDRAW);
    logDebug("IN TS_GAME_STARTED RESYNC----1 HAND_CARDS");
  }
  if (game->getPiles() && !game->getPiles()->empty()) {
    queueThroughHub(ANIMATE_PILE_INFORMATION_RECEIVED);
    logDebug("IN TS_GAME_STARTED RESYNC----1 PILES");
  }
  // A finished round shows its result and returns, so no turn is announced on top of it. In
  // TS_RESET the game-over event takes the result's place.
  if (game->getResultStruct()) {
    if (tableState_ == TS_RESET) {
      queueHere(ANIMATE_GAME_OVER, OwnedRecord());
    } else {
      if (std::shared_ptr<TablePort> hub = port_.get()) hub->isCaseOfResync(true);
      if (result_) queueHere(ANIMATE_RESULT_SCENE, makeRecord(*result_));
    }
    return;
  }
  const TurnReceivedInfo* turn = game->getTurnInfo();
  // A player with an entry in playersCards_ has already thrown in this trick, and announcing his
  // turn again would be out of date. setGame has just merged the model's cards into that map, so
  // the check covers them.
  if (turn && !hasPlayerThrownCard(turn->getPlayerId())) queueThroughHub(ANIMATE_PLAYER_TURN_RECEIVED);
}

// The event goes to the hub without a record, so whoever handles it has to read the data from the
// view or model. With no hub it is dropped.
void MainView::queueThroughHub(GameAnimationEvent event) {
  if (std::shared_ptr<TablePort> hub = port_.get())
    hub->updateUIOnNetworkEvent(std::make_unique<GameAnimation>(event, OwnedRecord()));
}

// Goes straight into this view's queue, and the event owns the record passed along, so a later
// change to result_ does not alter what it shows.
void MainView::queueHere(GameAnimationEvent event, OwnedRecord record) {
  updateUIOnNetworkEvent(std::make_unique<GameAnimation>(event, std::move(record)));
}

// ---------------------------------------------------------------- the model it shows

template <class T>
T MainView::fromModel(T (Game::*read)() const) const {
  // The lock keeps the Game alive for the length of the read. Once the Game is gone the getters
  // give an empty text, 0 or false; getMaxPlayers then returns 0, and seatIndexOf refuses seat 0
  // and above.
  const std::shared_ptr<const Game> shown = model_.lock();
  return shown ? (shown.get()->*read)() : T();
}

std::string MainView::getTableType() const { return fromModel(&Game::getTableType); }
std::string MainView::getPrivateChat() const { return fromModel(&Game::getPrivatechatButton); }
std::string MainView::getPublicChat() const { return fromModel(&Game::getPublicchatButton); }
std::string MainView::getPrivateTableAdmin() const { return fromModel(&Game::getTableAdmin); }
int MainView::getMaxPlayers() const { return fromModel(&Game::getMaxPlayers); }
bool MainView::getDealer() const { return fromModel(&Game::getDealer); }
int MainView::getRows() const { return fromModel(&Game::getRows); }
int MainView::getColumns() const { return fromModel(&Game::getColumns); }
int MainView::getTimerRows() const { return fromModel(&Game::getTimerRows); }
int MainView::getTimerColumns() const { return fromModel(&Game::getTimerColumns); }
bool MainView::isUserPlayingOffline() const { return fromModel(&Game::isUserPlayingOffline); }

template <class T>
void MainView::toModel(void (Game::*write)(T), T value) {
  // A write after the Game is gone is silently lost; the view keeps no copy of these settings.
  if (const std::shared_ptr<Game> shown = model_.lock()) (shown.get()->*write)(value);
}

// T is spelled out for the text setters because it would otherwise be deduced as a reference from
// the setter and as a plain string from the value, which does not compile.
void MainView::setTableType(const std::string& v) { toModel<const std::string&>(&Game::setTableType, v); }
void MainView::setPrivateChat(const std::string& v) { toModel<const std::string&>(&Game::setPrivatechatButton, v); }
void MainView::setPublicChat(const std::string& v) { toModel<const std::string&>(&Game::setPublicchatButton, v); }
void MainView::setMaxPlayers(int v) { toModel(&Game::setMaxPlayers, v); }
void MainView::setDealer(bool v) { toModel(&Game::setDealer, v ? 1 : 0); }
void MainView::setRows(int v) { toModel(&Game::setRows, v); }
void MainView::setColumns(int v) { toModel(&Game::setColumns, v); }
void MainView::setTimerRows(int v) { toModel(&Game::setTimerRows, v); }
void MainView::setTimerColumns(int v) { toModel(&Game::setTimerColumns, v); }

void MainView::setGame(Game* game) {
  TIVOKA_MAIN_THREAD_ONLY();
  // In the background nothing is copied, not even the model pointer, so the view goes on showing
  // what it held before.
  if (!game || inBackground(port_)) return;
  logDebug("IN SET GAME");
  // The pointer is weak, so this view does not keep the Game alive. A Game not owned by a
  // shared_ptr gives an empty pointer, and the getters above then return their defaults.
  model_ = game->weak_from_this();

  if (const std::vector<PileModel>* modelPiles = game->getPiles()) {
    if (!piles_ && !modelPiles->empty()) piles_.emplace();
    // Appended while the lengths differ, replaced once they agree: copying
    // the same model twice keeps one copy of each pile.
    for (size_t k = 0; piles_ && k < modelPiles->size(); ++k) {
      // With no piles held and three in the model, the sizes 0, 1 and 2 all differ from 3, so
      // three are appended. On the next copy the sizes agree and each pile is replaced in its
      // place.
      if (piles_->size() != modelPiles->size())
        piles_->push_back((*modelPiles)[k]);
      else
        (*piles_)[k] = (*modelPiles)[k];
    }
  }

  standUpPressed_ = game->isStandUpPressed();

  // Pending events describe the table before this copy and would replay old steps over the new
  // state.
  animations_.clear();

  // No list and an empty list mean different things to getWinnigMsgs, so winners_ is set only when
  // the model has a list, even an empty one.
  winners_.reset();
  if (const std::vector<Winners>* modelWinners = game->getWinners()) {
    winners_.emplace();
    for (const Winners& winner : *modelWinners) {
      winners_->push_back(winner);
      logger()->writeLog(zorva::Log::LOG_DEBUG, kTag, "SET GAME....%d", winner.rank);
    }
  }

  const std::map<std::string, Card> cards = game->getPlayersCardInfo();
  logger()->writeLog(zorva::Log::LOG_DEBUG, kTag, "SIZE OF PLAYER CARDS MAP %zu", cards.size());
  for (const auto& [playerId, card] : cards) {
    logger()->writeLog(zorva::Log::LOG_DEBUG, kTag, "CARD INFO OF PLAYE MAP %s", playerId.c_str());
    logger()->writeLog(zorva::Log::LOG_DEBUG, kTag, "CARD INFO OF PLAYE MAP VAUE OF CARD %d", card.getCardId());
    // Cards are merged over those held: a player the model does not name keeps his entry until
    // gatherLastGame clears the map.
    playersCards_.insert_or_assign(playerId, card);
  }

  setTableState(game);
  handCardShape_ = game->getHandCardsShape();

  for (const auto& [key, player] : game->getSpritesInfo()) {
    if (!player) continue;
    const std::optional<int> seat = seatIndexOf(player->getCurrentPosition(), game->getMaxPlayers());
    if (!seat) continue;
    auto shown = seats_.find(*seat);
    // A seat still held by the same player keeps its record, so pointers given out by
    // getPlayerInfo stay valid and values changed on it here survive. A different player gets a
    // new record, and the old one is freed.
    if (shown == seats_.end() || !shown->second || shown->second->getPlayerId() != player->getPlayerId())
      seats_[*seat] = std::make_unique<Player>(*player);
  }

  // A missing turn leaves the last one in place, whereas a missing result clears the one held.
  if (const TurnReceivedInfo* turn = game->getTurnInfo()) turnInfo_ = std::make_unique<TurnReceivedInfo>(*turn);
  if (const ResultScreenInfo* result = game->getResultStruct())
    result_ = *result;
  else
    result_.reset();

  const std::vector<std::string> lines = game->getTableBasicInfo();
  if (!lines.empty()) setTableBasicInfo(lines);
  if (const Player* mine = game->getMyPlayer()) myPlayer_ = std::make_unique<Player>(*mine);

  logger()->writeLog(zorva::Log::LOG_DEBUG, kTag, "MAIN VIEW TABLE ID %s", facts_->tableId().c_str());
  logger()->writeLog(zorva::Log::LOG_DEBUG, kTag, "SPRITES INFO SIZE %zu", seats_.size());
}

void MainView::setTableState(Game* game) {
  if (!game) return;
  const int gameState = game->getGameState();
  logger()->writeLog(zorva::Log::LOG_DEBUG, kTag, "STATE OF GAME IS...%s...%i", game->getStateOfGame().c_str(),
                     gameState);
  // The offline engine's own steps say that a game is running.
  if (game->isUserPlayingOffline()) {
    // These steps take priority over the game state: with GENERATOR_BOT_CARD next, the table
    // counts as started whatever getGameState returns. Other steps fall through to the switch
    // below.
    if (auto* engine = dynamic_cast<Generator*>(game)) {
      switch (engine->getNextState()) {
        case GENERATOR_PLAYER_TURN:
        case GENERATOR_BOT_CARD:
        case GENERATOR_TURN_MISSED:
        case GENERATOR_ROUND_RESULT:
          tableState_ = TS_GAME_STARTED;
          return;
        default:
          break;
      }
    }
  }
  switch (gameState) {
    case GAMESTATE_TABLECREATED: tableState_ = TS_TABLE_CREATED; break;
    case GAMESTATE_WAITING_GAME_START: tableState_ = TS_WAITING_GAME_START; break;
    case GAMESTATE_ANIMATION: tableState_ = TS_GAME_AIMATION; break;
    case GAMESTATE_DEALING_CARDS: tableState_ = TS_DEALING_CARDS; break;
    case GAMESTATE_SENDING_INITIAL_CARDS:
    case GAMESTATE_GAME_STARTED: tableState_ = TS_GAME_STARTED; break;
    case GAMESTATE_THROW_CARD: tableState_ = TS_THROW_CARD; break;
    case GAMESTATE_CARD_THROWN: tableState_ = TS_CARD_THROWN; break;
    case GAMESTATE_OTHER_PLAYER_TURN: tableState_ = TS_OTHER_PLAYER_TURN; break;
    case GAMESTATE_DECLARE: tableState_ = TS_DECLARING; break;
    case GAMESTATE_DECLARED: tableState_ = TS_DECLARED; break;
    case GAMESTATE_RESULT: tableState_ = TS_RESULTS; break;
    case GAMESTATE_RESET: tableState_ = TS_RESET; break;
    default: return;  // the table state stays
  }
  logger()->writeLog(zorva::Log::LOG_DEBUG, kTag, "STATE OF GAME IS....%s", game->getStateOfGame().c_str());
}

// The position in the list is the state's number, so the names have to stay in that order: 4 gives
// "TS_GAME_STARTED", 17 gives "TS_RESET", and 18 or -1 gives "default state".
std::string MainView::tableStateName(int state) {
  static const char* const kNames[] = {
      "TS_TABLE_CREATED",     "TS_SEAT_SELECTED",     "TS_WAITING_GAME_START", "TS_DEALING_CARDS",
      "TS_GAME_STARTED",      "TS_GAME_AIMATION",     "TS_MY_TURN",            "TS_TABLE_CARD_PICKED",
      "TS_DECK_CARD_CLICKED", "TS_DECK_CARD_RECEIVED", "TS_THROW_CARD",        "TS_CARD_THROWING",
      "TS_CARD_THROWN",       "TS_OTHER_PLAYER_TURN", "TS_DECLARING",          "TS_DECLARED",
      "TS_RESULTS",           "TS_RESET"};
  if (state < 0 || state >= static_cast<int>(std::size(kNames))) return "default state";
  return kNames[state];
}

std::string MainView::getTableeState() const { return tableStateName(tableState_); }

// ---------------------------------------------------------------- view events

void MainView::updateUIOnNetworkEvent(std::unique_ptr<GameAnimation> event) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!event) return;
  // The code is read before the move below, which leaves event null.
  const int code = static_cast<int>(event->getEvent());
  animations_.push_back(std::move(event));
  // In the background the event stays queued but the table layer is not prompted to handle it.
  if (inBackground(port_)) {
    logger()->writeLog(zorva::Log::LOG_DEBUG, kTag, "updateUIOnNetworkEvent AppInBackground %d", code);
    return;
  }
  // An event arriving while nothing is pending applies without waiting for
  // the next tick.
  if (scene_) {
    if (GamePlayLayer* layer = scene_->getGamePlayLayer()) layer->updateGame(0.0f);
  }
}

// Ownership passes to the caller, in order of arrival; null means that nothing is pending.
std::unique_ptr<GameAnimation> MainView::removeAnimationArrayFirstElem() {
  TIVOKA_MAIN_THREAD_ONLY();
  if (animations_.empty()) return nullptr;
  std::unique_ptr<GameAnimation> head = std::move(animations_.front());
  animations_.pop_front();
  return head;
}

// Stores a moment, not a delay: at 1000.0 seconds a delay of 1.5 gives 1001.5. Whoever compares
// against it needs the same clock.
void MainView::setnextItemProcessTime(double delaySec) {
  nextItemTime_ = ScreenHelpers::GetUTCTimeIntervalSince1970() + delaySec;
}

// ---------------------------------------------------------------- seats

std::optional<int> MainView::seatIndexOf(const std::string& position, int maxPlayers) const {
  // Seats count from 0, so at a table for four "3" is accepted and "4" is refused. A refused
  // record is logged and skipped, and the others still get their seats.
  const std::optional<int> seat = tablegeometry::seatIndexFromText(position);
  if (!seat || *seat >= maxPlayers) {
    logger()->writeLog(zorva::Log::LOG_WARNING, kTag, "a seat record names no seat of the table (%s); skipped",
                       position.c_str());
    return std::nullopt;
  }
  return seat;
}

void MainView::createPlayerMap(const std::vector<PlayerInfoStruct>& records) {
  for (const PlayerInfoStruct& record : records) {
    const std::optional<int> seat = seatIndexOf(record.seatIndex, getMaxPlayers());
    if (!seat) continue;
    auto player = std::make_unique<Player>(record);
    player->setImage(kDefaultSeatAvatar);
    // The local player's own record stays his: a seat drawn from it must not
    // look like a stranger's (with a CHEAT button to report himself).
    const bool mine = port_.isMyPlayer(record.playerId);
    player->setType(mine ? Player::TYPE_MINE : Player::TYPE_OTHER);
    player->setPlayerBackground(kSeatBackground);
    // The record is replaced even when the same player sits there, unlike in setGame, so earlier
    // pointers to this seat's player are dead after this call.
    seats_[*seat] = std::move(player);
  }
}

// The map is a fresh copy, but its players still belong to seats_: a pointer lasts only until that
// seat's record is replaced.
std::map<int, Player*> MainView::getSpritesInfo() const {
  std::map<int, Player*> seats;
  for (const auto& [seat, player] : seats_) seats[seat] = player.get();
  return seats;
}

int MainView::getPlayerIndexById(const std::string& playerId) const {
  for (const auto& [seat, player] : seats_)
    if (player && player->getPlayerId() == playerId) return seat;
  return -1;
}

Player* MainView::getPlayerInfo(const std::string& playerId) const {
  for (const auto& [seat, player] : seats_)
    if (player && player->getPlayerId() == playerId) return player.get();
  return nullptr;
}

// The amount is taken off: a seat with "500" and an amount of 120 ends at "380". Money that does
// not parse, or a difference out of range, leaves the text as it was.
void MainView::updatePlayerMoney(const std::string& playerId, money::Amount amount) {
  Player* player = getPlayerInfo(playerId);
  if (!player) return;
  const std::optional<int64_t> money = money::parse(player->getMoney());
  const std::optional<int64_t> left = money ? money::subtract(*money, amount.value()) : std::nullopt;
  if (!left) {
    logger()->writeLog(zorva::Log::LOG_ERROR, kTag, "money of a seat out of range; unchanged");
    return;
  }
  player->setMoney(std::to_string(*left));
}

// Takes one card off the count and stops at 0.
void MainView::updateDeckCountOfPlayer(const std::string& playerId) {
  Player* player = getPlayerInfo(playerId);
  if (player && player->getCardCount() > 0) player->setCardCount(player->getCardCount() - 1);
}

void MainView::updateDeckCountOfPlayer(const std::string& playerId, int32_t count) {
  logger()->writeLog(zorva::Log::LOG_DEBUG, kTag, "HANDCARDS ADDED TO PLAYER %d", count);
  Player* player = getPlayerInfo(playerId);
  if (!player) return;
  // The count is added to the cards held; when addToCount gives no value the old count stays.
  if (const std::optional<int> held = money::addToCount(player->getCardCount(), count))
    player->setCardCount(*held);
}

// ---------------------------------------------------------------- piles, trick, winners

void MainView::setvectorOfPile(std::vector<PileModel> piles) {
  if (!piles_) piles_.emplace();
  for (PileModel& pile : piles) {
    // Piles are matched by tag: a known one is replaced where it stands, so the order holds, and a
    // new one goes to the end. Held piles that are not in the argument stay.
    auto same = std::find_if(piles_->begin(), piles_->end(),
                             [&](const PileModel& held) { return held.getTag() == pile.getTag(); });
    if (same != piles_->end())
      *same = std::move(pile);
    else
      piles_->push_back(std::move(pile));
  }
}

void MainView::setPlayersCadsInfo(const std::string& playerId, const Card& card) {
  playersCards_.insert_or_assign(playerId, card);
}

// The map holds a card for a player once he has thrown, so having an entry is the whole test.
// gatherLastGame empties it for the next game.
bool MainView::hasPlayerThrownCard(const std::string& playerId) const {
  return playersCards_.count(playerId) != 0;
}

void MainView::setWinners(std::vector<Winners> winners) { winners_ = std::move(winners); }

std::vector<std::string> MainView::getWinnigMsgs() const {
  std::string rankWord;
  if (!winners_) {
    rankWord = "first";
  } else if (winners_->empty()) {
    rankWord = "second";
  } else {
    for (const Winners& winner : *winners_) {
      if (!port_.isMyPlayer(winner.playerId)) continue;
      switch (winner.rank) {
        case 1: rankWord = "first"; break;
        case 2: rankWord = "second"; break;
        case 3: rankWord = "third"; break;
        case 4: rankWord = "fourth"; break;
        default: rankWord.clear(); break;
      }
    }
  }
  return {"Hurray!I finished " + rankWord, "I'm pro", "Lol laddo dorumi", "Please play fast"};
}

// ---------------------------------------------------------------- turn, result, drops

void MainView::setTurnInfo(const TurnReceivedInfo* turn) {
  // Passing back the record already held changes nothing, so the caller's pointer stays valid
  // instead of being freed by the replacement.
  if (turn == turnInfo_.get()) return;
  turnInfo_ = turn ? std::make_unique<TurnReceivedInfo>(*turn) : nullptr;
}

void MainView::setTurnInfo(std::unique_ptr<TurnReceivedInfo> turn) { turnInfo_ = std::move(turn); }

void MainView::setResultStruct(const ResultScreenInfo* result) {
  if (result_ && result == &*result_) return;
  if (result)
    result_ = *result;
  else
    result_.reset();
}

// Piles and seats themselves stay and only their cards go. Hands are emptied only where one
// exists, so a player without a hand is not given an empty one.
void MainView::gatherLastGame() {
  winners_.reset();
  result_.reset();
  playersCards_.clear();
  if (piles_)
    for (PileModel& pile : *piles_) pile.setPileOfCards({});
  for (auto& [seat, player] : seats_)
    if (player && player->getHandCards()) player->setHandCardOfPlayer({});
  if (myPlayer_ && myPlayer_->getHandCards()) myPlayer_->setHandCardOfPlayer({});
}

void MainView::resultScene(const ResultScreenInfo& info) {
  plat::Node* result = createResultLayer(info);
  logDebug("RESUlT SCENE...1");
  if (!result) return;
  // The result goes on the table now running, which need not be scene_; if another screen is
  // showing, it is not added.
  if (GamePlayLayer* layer = GameScene::runningTableLayer()) {
    layer->addChild(result, kResultLayerZ);
    logDebug("RESUlT SCENE...2");
  }
}

bool MainView::checkTouchEnd(CardSprite* card) const {
  GamePlayLayer* layer = GameScene::runningTableLayer();
  if (!layer || !card) return false;
  const plat::Rect box = card->getBoundingBox();
  for (PileSprite* pile : layer->getVectorofPileSprite()) {
    const PileModel* model = pile ? pile->getPileModel() : nullptr;
    // The card may overlap several piles: one that takes no cards is passed over, and the first
    // addable or magnetic one is enough to accept the drop.
    if (!model || !pile->getBoundingBox().intersectsRect(box)) continue;
    if (model->isAddable() || model->isMagnetic()) return true;
  }
  return false;
}

// ---------------------------------------------------------------- table information

void MainView::setTableBasicInfo(const std::vector<std::string>& lines) {
  // Lines split at the first colon only, so "Time:10:30" gives the key "Time" and the value
  // "10:30"; a line without a colon is its own key and value. An empty list keeps the old keys but
  // still empties tableBasicInfo_.
  if (!lines.empty()) {
    keyValue_.clear();
    for (const std::string& line : lines) {
      const size_t colon = line.find(':');
      if (colon == std::string::npos)
        keyValue_[line] = line;
      else
        keyValue_[line.substr(0, colon)] = line.substr(colon + 1);
    }
  }
  tableBasicInfo_ = lines;
}

std::string MainView::valueOf(const std::string& key) const {
  auto it = keyValue_.find(key);
  return it != keyValue_.end() ? it->second : std::string();
}

// Unlike valueOf, this adds an empty entry when the key is absent, which is why it is not const.
std::string MainView::getPotBalance() { return keyValue_.try_emplace("Pot Balance", "").first->second; }

// ---------------------------------------------------------------- the scene

void MainView::setGameScene(GameScene* scene) {
  if (scene == scene_) return;
  // The new scene is retained before the old one is let go, so it cannot be freed while
  // detachScene runs. Null just detaches.
  if (scene) scene->retain();
  detachScene();
  scene_ = scene;
}

void MainView::detachScene() {
  if (!scene_) return;
  GameScene* scene = scene_;
  // Cleared before the calls below, so a call back into this view finds no scene and a second
  // detach does nothing.
  scene_ = nullptr;
  // A scene already given to another view keeps its timers and its pointer; only the reference
  // held here is released.
  if (scene->getGameViewController() == this) {
    // What the scene's exit would stop: the invite prompt and the pacing.
    scene->unschedule(GameScene::kInvitePromptKey);
    if (GamePlayLayer* layer = scene->getGamePlayLayer()) layer->unschedule(GamePlayLayer::kPacingKey);
    scene->setGameViewController(nullptr);
  }
  // Balances the retain in setGameScene and comes last, since it may free the scene.
  scene->release();
}

void MainView::refreshLeaderboard() {
  if (scene_) scene_->refreshLeaderboard();
}
