// The table layer's side of the view events: the pacing step hands over the
// head of the view controller's queue, one event per call, and the event's
// code says what changes on the table and how long the next event waits.
//
// Why-notes:
// - The event owns its record and goes (with it) once applied; a branch
//   whose later steps need the record works on a copy that its closures
//   share, so nothing outlives its owner and nothing is freed twice.
// - Closures run as actions on the layer or its nodes and die with them: a
//   table left mid-sequence runs nothing late.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "Classes/game/Money.h"
#include "Classes/table/CardSprite.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/table/PileSprite.h"
#include "Classes/table/ResultScene.h"
#include "Classes/table/SpecialFunctionalityPopUp.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "platform/Check.h"
#include "platform/engine/Action.h"

namespace {

constexpr int kTableInfoPopUpTag = 11100;
constexpr int kProfileTag = 1320;
constexpr int kCardsInADeck = 52;
constexpr float kPileUpdateDelaySec = 0.3f;
constexpr float kTurnMissedDelaySec = 0.5f;
constexpr float kGameOverDelaySec = 2.0f;

// A static inside a function is built on first use, so the watcher can be set at any time. One
// watcher serves all table layers.
GamePlayLayer::AppliedEventWatcher& appliedEventWatcher() {
  static GamePlayLayer::AppliedEventWatcher watcher;
  return watcher;
}

}  // namespace

void GamePlayLayer::setAppliedEventWatcher(AppliedEventWatcher watcher) {
  // The new watcher replaces the former one; an empty function switches watching off, since
  // applyAnimatedMoves tests it before calling.
  appliedEventWatcher() = std::move(watcher);
}

ResultScene* GamePlayLayer::shownResult() const {
  // The result is recognised by its type among the direct children, not by a tag, and the first
  // one found is returned.
  for (plat::Node* child : getChildren())
    if (auto* result = dynamic_cast<ResultScene*>(child)) return result;
  return nullptr;
}

bool GamePlayLayer::headEventWaits() const {
  if (!view_ || view_->getAnimationArray().empty()) return false;
  const MainView::AnimationQueue& queue = view_->getAnimationArray();
  // Only a game start can be held back; any other event at the head may go at once.
  if (queue.front()->getEvent() != ANIMATE_GAME_START) return false;
  // While a result is still counting down, the next game's start waits behind it, because
  // applyGameStart would clear that result from the screen.
  if (const ResultScene* result = shownResult(); result && !result->isCountedDown()) return true;
  // The hand's push follows the start's; whatever comes next lets the deal go.
  return queue.size() == 1 && view_->getMyPlayer() && !view_->isUserPlayingOffline();
}

// Takes one event off the queue and applies it. The answer is 1 whenever an event was taken, even
// if it had nothing to show, and 0 when there was no view or no event.
int GamePlayLayer::applyAnimatedMoves() {
  if (!view_ || view_->getAnimationArray().empty()) return 0;
  // The event leaves the queue before it is applied, so nothing it sets off
  // can apply it again; it goes (with the record it still holds) at the end.
  std::unique_ptr<GameAnimation> event = view_->removeAnimationArrayFirstElem();
  const int code = static_cast<int>(event->getEvent());
  const events::AnimationFacts* row = events::animationRow(code);
  if (row && row->logged) zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "%s", row->name);
  // The watcher is called before the record test below, so it also sees events that are then
  // dropped.
  if (const AppliedEventWatcher& watcher = appliedEventWatcher()) watcher(*this, *event);
  // An event whose row needs a record has nothing to show without one.
  if (!row || (row->rule == events::RecordRule::Required && !event->hasRecord())) return 1;

  switch (code) {
    case ANIMATE_AVATAR_DOWNLOADED:
      updateWithDownloadedAvatar(*event->record<ANIMATE_AVATAR_DOWNLOADED>());
      break;
    case ANIMATE_TABLE_UPDATE_RECEIVED:
      // The player map is filled first because the loop below makes one seat per entry of it; the
      // positions are worked out last, when the seats exist.
      view_->createPlayerMap(*event->record<ANIMATE_TABLE_UPDATE_RECEIVED>());
      for (const auto& [seat, player] : view_->getSpritesInfo()) addSprite(seat);
      replaceLeaveButton();
      spritePosition();
      break;
    // A redraw shares the branch of the received event and reads the same record type. Without a
    // record, applyTurn falls back on the turn the view controller already holds.
    case ANIMATE_PLAYER_TURN_REDRAW:
    case ANIMATE_PLAYER_TURN_RECEIVED:
      applyTurn(event->record<ANIMATE_PLAYER_TURN_RECEIVED>());
      break;
    case ANIMATE_HAND_CARDS:
    case ANIMATE_HAND_CARDS_REDRAW:
      applyHand(event->record<ANIMATE_HAND_CARDS>());
      break;
    case ANIMATE_CARD_THROWN_SUCCESS:
      applyThrowAccepted(event->record<ANIMATE_CARD_THROWN_SUCCESS>());
      break;
    case ANIMATE_WINNER_TURN:
      applyTrickEnd(*event->record<ANIMATE_WINNER_TURN>());
      break;
    case ANIMATE_PILE_INFORMATION_RECEIVED:
      // With a record the held piles are replaced; without one they stay. In both cases the
      // sprites are then set from what the view controller holds.
      if (const auto* record = event->record<ANIMATE_PILE_INFORMATION_RECEIVED>()) {
        std::vector<PileModel> piles;
        for (const PileInfo& pile : record->piles) piles.emplace_back(pile);
        view_->setvectorOfPile(std::move(piles));
      }
      if (view_->getPiles()) setPileSpritesWithPile(view_->getPiles());
      break;
    case ANIMATE_PILE_UPDATE:
      GameSoundManager::getInstance()->playCardMomentSound();
      if (const auto* record = event->record<ANIMATE_PILE_UPDATE>()) applyPileUpdate(*record);
      break;
    case ANIMATE_TURN_MISSED:
      applyTurnMissed(*event->record<ANIMATE_TURN_MISSED>());
      break;
    case ANIMATE_RESULT_SCENE:
      applyFinalResult(event->record<ANIMATE_RESULT_SCENE>());
      break;
    case AMIMATE_CHEAT_INFORMATION:
      applyCheatVerdict(*event->record<AMIMATE_CHEAT_INFORMATION>());
      break;
    case ANIMATE_GAME_START:
      applyGameStart(event->record<ANIMATE_GAME_START>());
      break;
    case ANIMATE_PLAYER_INFO_SUCCESS:
      getPlayerInfo(event->record<ANIMATE_PLAYER_INFO_SUCCESS>()->playerId);
      break;
    case ANIMATE_CHAT_ACTION:
      onGameChatSetAction(*event->record<ANIMATE_CHAT_ACTION>());
      break;
    case ANIMATE_GAME_OVER:
      // The lobby opens two seconds later through an action on this layer, and the closure needs
      // only a copy of the port.
      runAction(plat::Sequence::create(plat::DelayTime::create(kGameOverDelaySec), plat::CallFunc::create([port = port_]() {
                                         if (std::shared_ptr<TableLooks> looks = port.looks()) looks->createMainScene();
                                       })));
      break;
    default:
      break;
  }
  return 1;
}

// ---------------------------------------------------------------- the turn

void GamePlayLayer::applyTurn(const TurnReceivedStruct* record) {
  // What belongs to the moment before the turn goes first: temporary items, the table information
  // popup and the leave button of the start.
  removeItemsWithTemporaryItemTag();
  removeChildByTag(kTableInfoPopUpTag, true);
  if (table_) table_->removeChildByTag(kStartLeaveButtonTag, true);
  // Without a record the turn already held is shown again, and if none is held the method ends
  // here.
  if (!record) {
    showCountDownTimer();
    if (!view_ || !view_->getTurnInfo()) return;
  } else {
    if (!record->text.empty()) showMessageOnTable(record->text, record->cardValue);
    // The turn is stored before showCountDownTimer runs, because that method reads it from the
    // view controller and not from the record.
    view_->setTurnInfo(std::make_unique<TurnReceivedInfo>(*record));
    const Player* mine = view_->getMyPlayer();
    if (mine && record->playerTurn == mine->getPlayerId()) view_->setStateCanThrowCard();
    showCountDownTimer();
  }
  // The pointer is fetched only now, since starting the timer may have replaced the stored turn.
  TurnReceivedInfo* turn = view_ ? view_->getTurnInfo() : nullptr;
  if (!turn) return;
  std::shared_ptr<TablePort> hub = port_.get();
  TIVOKA_CHECK_OR_RETURN(hub);
  GameSoundManager* sounds = GameSoundManager::getInstance();
  if (hub->isMyPlayer(turn->getPlayerId())) {
    // On the user's own turn, whatever could cover the table is taken away: an open dialog, the
    // profile and the chat layer.
    ScreenHelpers::removePopUpDialogifAny();
    removeChildByTag(kProfileTag, true);
    hub->removeChatLayer();
    turn->setTurn(true);
    const Player* mine = view_->getMyPlayer();
    // The sound and the vibration also need a seated player with this id, so being known to the
    // hub as the user is not enough.
    if (mine && mine->getPlayerId() == turn->getPlayerId()) {
      view_->setStateCanThrowCard();
      sounds->playTurnSound();
      sounds->playVibration();
    }
  } else {
    // Another player's turn silences what may still be playing from the user's own and clears the
    // turn flag.
    sounds->stopPlayerTurnSound();
    sounds->stopAllEffects();
    turn->setTurn(false);
  }
}

// ---------------------------------------------------------------- the hand

void GamePlayLayer::applyHand(const CardInfo* record) {
  // applyCheatVerdict adds up popup times in this field; every hand event starts the sum again.
  m_cheatPopupTime = 0;
  Player* mine = view_->getMyPlayer();
  if (!mine) return;
  // A record brings new cards and a shape; without one the hand already held is drawn again.
  if (record) {
    mine->addHandCardsToPlayer(cardsFromRecords(record->cards));
    // Any shape other than the flower is taken as linear, so an unknown value still gives a usable
    // layout.
    view_->setHandCardShape(record->cardShape == CARD_SHAPE_FLOWER ? CARD_SHAPE_FLOWER : CARD_SHAPE_LINEAR);
  }
  setCardSpriteWithCard(mine->getHandCards());
  addSortButton();
  if (const std::vector<Winners>* winners = view_->getWinners()) {
    for (const Winners& winner : *winners) {
      if (port_.isMyPlayer(winner.playerId)) {
        // The messages are made after the hand sprites because they sit in the hand's holder,
        // which setting the hand anew takes away. The loop stops at the first entry that is the
        // user, so the row is made once.
        if (!view_->isUserPlayingOffline()) createInGameWinnerMsgs();
        break;
      }
    }
  }
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "HAND CARDS %zu", handCards_.size());
}

void GamePlayLayer::bindPile(PileSprite* pile, size_t index) {
  const std::vector<PileModel>* held = view_ ? view_->getPiles() : nullptr;
  // Sprite and view pile are matched by index alone, so piles_ must keep the order of the view
  // controller's piles. An index past the end leaves the sprite unbound.
  if (pile && held && index < held->size()) pile->bindToViewPile(static_cast<int>(index));
}

void GamePlayLayer::applyThrowAccepted(const PileVector* record) {
  GameSoundManager* sounds = GameSoundManager::getInstance();
  sounds->stopPlayerTurnSound();
  sounds->stopAllEffects();
  // The user's turn ends here whether or not a record came; the record matters only for the piles
  // below.
  if (TurnReceivedInfo* turn = view_->getTurnInfo()) {
    if (turn->getTurn()) turn->setTurn(false);
  }
  if (!record) return;
  for (size_t i = 0; i < piles_.size(); ++i) {
    const PileModel* model = piles_[i]->getPileModel();
    if (!model) continue;
    // Only piles named in the record are touched; the others keep their binding.
    const bool named = std::any_of(record->piles.begin(), record->piles.end(),
                                   [&](const PileInfo& pile) { return pile.pileId == model->getTag(); });
    if (!named) continue;
    const Player* mine = view_->getMyPlayer();
    if (!model->cards().empty() && mine) view_->setPlayersCadsInfo(mine->getPlayerId(), model->cards().back());
    bindPile(piles_[i], i);
  }
}

// ---------------------------------------------------------------- other players' cards

void GamePlayLayer::countCardLeaving(const std::string& playerId) {
  SpriteProperty* seat = getSpriteInfoOfPlayer(playerId);
  // A player without a seat here changes nothing, not even the count.
  if (!seat) return;
  const Player* player = seat->getPlayer();
  const int before = player ? player->getCardCount() : 0;
  updateDeckCountOfPlayer(playerId);
  // Redrawn with the count read before the drop.
  seat->redrawBackgroundCards(before, seat->getPosition());
}

void GamePlayLayer::applyPileUpdate(const PileVector& record) {
  const std::string player = record.playerId;
  countCardLeaving(player);
  const TurnReceivedInfo* turn = view_->getTurnInfo();
  if (turn && turn->getPlayerId() == player) removeglowOnPlayerIfAny();
  // The cards are added to the view controller's piles before the loop, so bindPile below links
  // each sprite to a pile that already holds them.
  if (!record.piles.empty()) updatePile(record.piles);
  auto copy = std::make_shared<const PileVector>(record);
  for (size_t i = 0; i < piles_.size(); ++i) {
    PileSprite* pile = piles_[i];
    const PileModel* model = pile->getPileModel();
    if (!model) continue;
    const bool named = std::any_of(record.piles.begin(), record.piles.end(),
                                   [&](const PileInfo& info) { return info.pileId == model->getTag(); });
    if (!named) continue;
    bindPile(pile, i);
    // The counted reference keeps the sprite alive until both closures have run, even if the piles
    // are set anew in between.
    plat::RefPtr<PileSprite> target(pile);
    // The throw is animated at once, and the cards are drawn on the pile 0.3 seconds later.
    runAction(plat::Sequence::create(
        plat::CallFunc::create([this, target, player]() { animationOnThrowCard(target.get(), player); }),
        plat::DelayTime::create(kPileUpdateDelaySec), plat::CallFunc::create([this, target, player, copy]() {
          for (const PileInfo& info : copy->piles) {
            // The pile is looked up again at drawing time: if no pile has this tag by then, its
            // cards are skipped.
            if (!getPileSprite(info.pileId)) continue;
            for (const BaseCard& card : info.cards) {
              const Card shown(card);
              drawCard(&shown, target.get(), player);
            }
          }
        })));
    // The model is asked for again after the binding, so its last card is the one noted for the
    // player.
    if (const PileModel* now = pile->getPileModel(); now && !now->cards().empty())
      view_->setPlayersCadsInfo(player, now->cards().back());
    // The next event is held back for the same 0.3 seconds, so that it is not applied while the
    // throw is still on its way.
    view_->setnextItemProcessTime(kPileUpdateDelaySec);
  }
}

void GamePlayLayer::applyTurnMissed(const PileVector& record) {
  if (table_) table_->removeChildByTag(kTapHintTag, true);
  // A card the user had picked goes back to its stored place and to hand scale, and the pointer is
  // cleared because that choice no longer counts.
  if (selectedCard_) {
    selectedCard_->setScale(CardSprite::kHandScale);
    selectedCard_->setPos(selectedCardX_, selectedCardY_);
    selectedCard_ = nullptr;
  }
  const std::string player = record.playerId;
  countCardLeaving(player);
  Player* mine = view_->getMyPlayer();
  // Decided once and used throughout: only for the user's own missed turn are the hand changed and
  // the turn sounds stopped.
  const bool minePlayed = mine && mine->getPlayerId() == player;
  GameSoundManager* sounds = GameSoundManager::getInstance();
  if (minePlayed) {
    cardThrow_ = false;
    sounds->stopPlayerTurnSound();
    sounds->stopAllEffects();
  }
  sounds->playCardMomentSound();
  view_->setPositionOfHandCard(0);
  const TurnReceivedInfo* turn = view_->getTurnInfo();
  if (turn && turn->getPlayerId() == player) removeglowOnPlayerIfAny();

  std::vector<PileModel>* held = view_->getPiles();
  // Empty means that no pile matched; no tag value has to be set aside for that. If several piles
  // match, the last one is kept.
  std::optional<int> matchedTag;
  for (size_t k = 0; held && k < held->size(); ++k) {
    PileModel& pile = (*held)[k];
    auto info = std::find_if(record.piles.begin(), record.piles.end(),
                             [&](const PileInfo& p) { return p.pileId == pile.getTag(); });
    if (info == record.piles.end()) continue;
    // This method adds the cards to the view controller's piles itself and does not go through
    // updatePile, because it must also take them out of the user's hand.
    pile.appendCards(cardsFromRecords(info->cards));
    matchedTag = pile.getTag();
    if (minePlayed) {
      view_->setCardThrown();
      std::vector<int> ids;
      for (const BaseCard& card : info->cards) ids.push_back(card.cardId);
      // The hand loses exactly the cards that the record put on the pile, matched by their ids.
      mine->removeHandCardsWithIds(ids);
    }
  }
  // The card count, the sound and the glow are already dealt with here; only the drawing needs a
  // pile. Past this line the held piles cannot be null, since a tag was found among them.
  if (!matchedTag) return;
  const PileModel* last = nullptr;
  for (const PileModel& pile : *held)
    if (pile.getTag() == *matchedTag) last = &pile;
  if (minePlayed && last && !last->cards().empty()) {
    // The card is copied and given a sprite of its own, which removeCardFromHandsOnMiss takes to
    // clear the card from the hand.
    const Card played = last->cards().back();
    if (CardSprite* card = CardSprite::create(&played)) removeCardFromHandsOnMiss(card);
  }
  PileSprite* lastSprite = nullptr;
  for (size_t i = 0; i < piles_.size(); ++i) {
    PileSprite* pile = piles_[i];
    const PileModel* model = pile->getPileModel();
    if (!model || model->getTag() != *matchedTag) continue;
    bindPile(pile, i);
    lastSprite = pile;
    plat::RefPtr<PileSprite> target(pile);
    runAction(plat::Sequence::create(
        plat::CallFunc::create([this, target, player]() { animationOnThrowCard(target.get(), player); }),
        plat::DelayTime::create(kPileUpdateDelaySec), plat::CallFunc::create([this, target, player]() {
          // The pile is read when the card is drawn, not when the sequence is set up, and only its
          // top card is shown; applyPileUpdate draws each card of its record instead.
          const PileModel* shown = target->getPileModel();
          if (shown && !shown->cards().empty()) drawCard(&shown->cards().back(), target.get(), player);
        })));
    // The wait is 0.5 seconds, longer than the 0.3 before the card is drawn, so the next event
    // finds the card on the pile.
    view_->setnextItemProcessTime(kTurnMissedDelaySec);
  }
  const PileModel* lastModel = lastSprite ? lastSprite->getPileModel() : nullptr;
  if (lastModel && !lastModel->cards().empty()) view_->setPlayersCadsInfo(player, lastModel->cards().back());
}

// ---------------------------------------------------------------- cheat verdict and game start

void GamePlayLayer::applyCheatVerdict(const CheaterClaimedInfo& verdict) {
  // Only a false result changes the table's lines and the claimer's money; the popup and the
  // resync below follow either verdict.
  if (!verdict.result) {
    view_->setTableBasicInfo(verdict.messages);
    // Read as the table model reads it; digits beyond 64 bits change nothing.
    if (std::optional<int64_t> amount = money::parse(view_->getCheatAmount()))
      updatePlayerMoney(verdict.claimer, *amount);
  }
  // Verdicts that follow each other within one hand wait longer each time: if both show for 3
  // seconds, the first waits 3 and the second 6. applyHand sets the sum back to zero.
  m_cheatPopupTime += SpecialFunctionalityPopUp::showSeconds(verdict.displayTime);
  const float total = m_cheatPopupTime;
  view_->setnextItemProcessTime(total);
  auto copy = std::make_shared<const CheaterClaimedInfo>(verdict);
  // The order matters: running animations stop, the popup opens, its time passes, and only then is
  // the game synchronised anew, so the verdict can be read before the table changes. The closures
  // share a copy of the verdict because the record goes with its event.
  runAction(plat::Sequence::create(
      plat::CallFunc::create([this]() { stopAllAnimations(this); }),
      plat::CallFunc::create([copy, port = port_]() { SpecialFunctionalityPopUp::createLayer(copy.get(), port); }),
      plat::DelayTime::create(total), plat::CallFunc::create([port = port_]() {
        std::shared_ptr<TablePort> hub = port.get();
        TIVOKA_CHECK_OR_RETURN(hub);
        // The flag is set before the resync is asked for, so it already stands when that call
        // runs.
        hub->setReSyncDueToError(true);
        hub->reSyncGame("");
      })));
}

void GamePlayLayer::clearLastGame() {
  while (ResultScene* result = shownResult()) result->removeFromParentAndCleanup(true);
  // Leftovers are found by their z-order, so anything else put at these orders on the same parent
  // goes with them.
  auto removeAt = [](plat::Node* parent, std::initializer_list<int> orders) {
    if (!parent) return;
    // The loop walks over a copy of the children, because removing one changes the parent's own
    // list.
    for (plat::Node* child : std::vector<plat::Node*>(parent->getChildren()))
      if (std::find(orders.begin(), orders.end(), child->getLocalZOrder()) != orders.end())
        child->removeFromParentAndCleanup(true);
  };
  removeAt(table_, {kCompositionZ, kRankBadgeZ});
  for (const auto& [index, seat] : seats_) removeAt(seat, {kRankBadgeZ});
  removeglowOnPlayerIfAny();
  // The view controller gathers its own state first; the pile sprites are then set from what it
  // holds afterwards.
  view_->gatherLastGame();
  if (view_->getPiles()) setPileSpritesWithPile(view_->getPiles());
  // The winners' quick messages sit in the hand's holder and go with it.
  setCardSpriteWithCard(nullptr);
}

void GamePlayLayer::applyGameStart(const GameStartInfo* record) {
  std::shared_ptr<TableLooks> looks = port_.looks();
  if (looks) looks->removeMessageDialog();
  if (table_) table_->removeChildByTag(kStartLeaveButtonTag, true);
  // Even without a record the message dialog and the leave button are gone by now; the rest needs
  // the record.
  if (!record) return;
  // The next deal at this table: what the screen shows of the last game
  // goes first, or the new game would be dealt on top of it.
  if (shownResult() || view_->getResultStruct() || view_->getWinners()) clearLastGame();
  // Stored before showBasicInfo is called, because the popup takes its lines from the view
  // controller.
  view_->setTableBasicInfo(record->messages);
  view_->setGameStarted();
  // The seats that sit share the decks, as the table model deals them; a
  // seat nobody sits at is dealt nothing.
  std::vector<Player*> dealtTo;
  for (const auto& [index, player] : view_->getSpritesInfo())
    if (player && !player->getPlayerId().empty()) dealtTo.push_back(player);
  // No seats, no shares: nothing is divided by zero.
  if (!dealtTo.empty()) {
    // Read as the table model reads them; digits beyond 64 bits deal no
    // cards and take no boot.
    const std::optional<int64_t> decks = money::parse(view_->getDeckCount());
    // Two decks among four players are 104 / 4 = 26 cards each; three decks among five are 156 / 5
    // = 31, and the one card left over is not counted. A product too large for 64 bits gives no
    // value, and so no cards.
    const std::optional<int64_t> cards = decks ? money::multiply(*decks, kCardsInADeck) : std::nullopt;
    const long long perPlayer = cards ? *cards / static_cast<long long>(dealtTo.size()) : 0;
    const std::optional<int64_t> boot = money::parse(view_->getBootValue());
    for (Player* player : dealtTo) {
      if (boot) updatePlayerMoney(player->getPlayerId(), *boot);
      // The share is brought into the range of an int before the cast: a negative share becomes 0
      // and a huge one stops at the largest 32-bit value.
      player->setCardCount(static_cast<int>(std::clamp(perPlayer, 0LL, static_cast<long long>(INT32_MAX))));
    }
  }
  if (!view_->isUserPlayingOffline()) showBasicInfo(*record);
  // Last, because the fans are drawn from the card counts set above.
  drawBackgroundCards();
}
