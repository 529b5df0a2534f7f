// The end of a trick and the final result, played as timed sequences on the
// table layer: the trick flies to the discard pile or into the taker's hand
// (a laad, marked by its icon), finished players get their rank, and at the
// end the loser's composition flies to his seat, the winner's badge pops up
// and the result screen opens.
//
// Why-notes:
// - Each step holds its own copies of the trick's cards and winners; the
//   sequence runs on the layer, so a layer that goes takes it along.
// - The next event waits the trick's delay (a laad 1.4 s, or 1.8 s online
//   with a finished player, though those sequences run 2.0 s and 2.8 s) and
//   for the sequence itself (tag 7002), so it never starts before the trick
//   has landed.
#include <algorithm>

#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/table/PileSprite.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/Mask.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/engine/Action.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Scale9Sprite.h"

namespace {

// The picture names are split by scene: the laad icon serves a trick taken into a hand, the four
// loser pictures make up one composition, and the last two make up the winner's badge.
constexpr const char* kLaadIconPicture = "laad_icon.png";
constexpr const char* kLoserTextPicture = "laddo_dorumi_text.png";
constexpr const char* kLoserImagePicture = "laddo_dorumi_img.png";
constexpr const char* kLoserFlairPicture = "laddo_dorumi_flair.png";
constexpr const char* kLoserGlowPicture = "laddo_dorumi_glow.png";
constexpr const char* kWinnerBadgePicture = "winner_animationImage.png";
constexpr const char* kWinnerRingPicture = "winner_playerRank.png";
// Pacing time handed to the view with the final result. The sequence opens the result screen after
// 3.0 + 0.5 = 3.5 s, so about 8.5 s of it are left once that screen is up.
constexpr float kResultDelaySec = 12.0f;

plat::FiniteTimeAction* wait(float seconds) { return plat::DelayTime::create(seconds); }

// Runs one ScaleTo per entry, one after another, so the total time is step times the number of
// entries: 0.3 with {1.0, 0.9, 1.0} lasts 0.9 s. The entries are absolute target scales and not
// factors on the previous one, so the last entry is the scale the node keeps.
plat::Action* scaleSteps(float step, std::initializer_list<float> scales) {
  std::vector<plat::FiniteTimeAction*> steps;
  for (float scale : scales) steps.push_back(plat::ScaleTo::create(step, scale));
  return plat::Sequence::create(steps);
}

// Works on a copy because the result is const, and a result without a list gives an empty vector,
// which callers must check before front() or back(). After the sort front() has the lowest rank
// number, read as the winner, and back() the highest, read as the loser. Rows with equal ranks
// come in no guaranteed order.
std::vector<FinalResult> rowsByRank(const ResultScreenInfo& result) {
  std::vector<FinalResult> rows = result.finalResults.value_or(std::vector<FinalResult>());
  std::sort(rows.begin(), rows.end(), [](const FinalResult& a, const FinalResult& b) { return a.rank < b.rank; });
  return rows;
}

}  // namespace

// ---------------------------------------------------------------- trick end

void GamePlayLayer::applyTrickEnd(const RoundResult& record) {
  // From here to the turn flag the state changes at once, before any animation. The steps built
  // further down run later from the sequence.
  cardThrow_ = true;
  removeglowOnPlayerIfAny();
  view_->clearPlayersCardInfo();
  view_->setStateCanThrowCard();
  if (TurnReceivedInfo* turn = view_->getTurnInfo()) turn->setTurn(false);
  const std::vector<Winners> winners = record.winners;
  // An empty list leaves the winners already held by the view as they are.
  if (!winners.empty()) view_->setWinners(winners);
  // Just the first pile of the record supplies the trick's cards. With no pile the list is empty:
  // clearTrickPile then takes no images away and showTrickOnPile logs and returns.
  const std::vector<Card> cards =
      record.piles.empty() ? std::vector<Card>() : getVectorOfCardsFromBaseCard(record.piles.front().cards);
  const int from = record.fromPile;
  // A target of 0 means the trick goes into a player's hand, named by toHand; a nonzero value is
  // the tag of the pile that receives it.
  const int to = record.toPile;
  const std::string taker = record.toHand;
  const int count = record.cardCount;

  // The steps are built once as callbacks, and the branches below pick and time those they need.
  // They capture by value because the record is a reference that may be gone by the time they run.
  auto rank = plat::CallFunc::create([this, winners]() { rankFinishedPlayers(winners); });
  auto move = plat::CallFunc::create([this, from, to, cards]() {
    GameSoundManager::getInstance()->playButtonTapSound();
    animationOfCardFromPile(getPileSprite(to), getPileSprite(from), cards);
  });
  auto clear = plat::CallFunc::create([this, from, cards]() { clearTrickPile(from, cards.size()); });
  auto show = plat::CallFunc::create([this, to, taker, cards]() { showTrickOnPile(to, taker, cards); });
  auto fly = plat::CallFunc::create([this, taker, from, cards]() { animationOnWinner(taker, from, cards); });
  auto laad = plat::CallFunc::create([this, taker]() { flyLaadIcon(taker); });
  // Card sprites are added only when the taker is the local player; another taker just gets a
  // higher count from countUp. The view is tested here as well, since this runs well after the
  // sequence was started.
  auto intoHand = plat::CallFunc::create([this, taker, cards]() {
    const Player* mine = view_ ? view_->getMyPlayer() : nullptr;
    if (mine && mine->getPlayerId() == taker) drawCardSprite(cards);
  });
  auto countUp = plat::CallFunc::create([this, taker, count]() {
    updateDeckCountOfPlayer(taker, count);
    if (SpriteProperty* seat = getSpriteInfoOfPlayer(taker)) seat->addCardToPlayer(count);
  });

  const bool finished = !winners.empty();
  const bool offline = view_->isUserPlayingOffline();
  plat::Action* sequence = nullptr;
  float delay = 0;
  // For a pile target the delay equals the sum of the waits: 1.1 + 0.1 + 0.5 = 1.7 s here, and 1.1
  // + 0.5 = 1.6 s with a finished player, where clear follows move without a pause. The pile is
  // emptied before show fills the target.
  if (to != 0 && !finished) {
    sequence = plat::Sequence::create(wait(1.1f), move, wait(0.1f), clear, wait(0.5f), show);
    delay = 1.7f;
  } else if (to != 0) {
    sequence = plat::Sequence::create(rank, wait(1.1f), move, clear, wait(0.5f), show);
    delay = 1.6f;
  } else if (!finished) {
    sequence = plat::Sequence::create(wait(1.0f), fly, laad, wait(0.1f), clear, wait(0.7f), intoHand, wait(0.2f), countUp);
    delay = 1.4f;
  } else if (offline) {
    // The shortest variant: the waits add up to 0.01 + 0.1 + 0.3 + 0.2 = 0.61 s. Ranks come first
    // here too, so the badge animation starts before the cards fly.
    sequence = plat::Sequence::create(rank, wait(0.01f), fly, laad, wait(0.1f), clear, wait(0.3f), intoHand, wait(0.2f),
                                      countUp);
    delay = kShortestTrickEndSec;
  } else {
    sequence = plat::Sequence::create(rank, wait(1.0f), fly, laad, wait(0.1f), clear, wait(0.7f), intoHand, wait(1.0f),
                                      countUp);
    delay = 1.8f;
  }
  // The pacing step waits for this too: a delay as long as the sequence
  // could otherwise apply the next event a frame before its last step.
  sequence->setTag(kTrickEndActionTag);
  runAction(sequence);
  view_->setnextItemProcessTime(delay);
}

// Walks the seats and looks each player up among the winners, so a winner who has no seat on this
// table is passed over. For the local player it also hides the sort button and, when playing
// online, shows the winner messages.
void GamePlayLayer::rankFinishedPlayers(const std::vector<Winners>& winners) {
  for (const auto& [index, seat] : seats_) {
    const Player* player = seat ? seat->getPlayer() : nullptr;
    if (!player) continue;
    const std::string id = player->getPlayerId();
    for (const Winners& winner : winners) {
      if (winner.playerId != id) continue;
      animateRankOfPlayer(winner.rank, winner.playerId);
      if (port_.isMyPlayer(winner.playerId)) {
        if (view_ && !view_->isUserPlayingOffline()) createInGameWinnerMsgs();
        if (plat::Node* sort = getChildByTag(kSortButtonTag)) sort->setVisible(false);
      }
    }
  }
}

// Empties the model completely but takes away at most count images, starting from the back. With 5
// images and a trick of 4, the first image stays. An unknown tag or a pile without a model changes
// nothing.
void GamePlayLayer::clearTrickPile(int pileTag, size_t count) {
  PileSprite* pile = getPileSprite(pileTag);
  PileModel* model = pile ? pile->getPileModel() : nullptr;
  if (!model) return;
  model->setPileOfCards({});
  std::vector<plat::Sprite*> images = pile->getImagesOfPileCard();
  // The second condition ends the loop when the pile has fewer images than the trick has cards,
  // since back() on an empty vector is undefined.
  for (size_t n = 0; n < count && !images.empty(); ++n) {
    images.back()->removeFromParentAndCleanup(true);
    images.pop_back();
  }
  // The loop shortened a local vector, so it has to be stored again; otherwise the pile would keep
  // pointers to sprites that were just removed.
  pile->setImagesOfPileCard(std::move(images));
}

// Looks the pile up by the tag in its model, replaces the model's cards with the trick and then
// draws from it. With no matching pile, or an empty trick, the pile keeps its present cards and a
// debug line is logged.
void GamePlayLayer::showTrickOnPile(int pileTag, const std::string& taker, const std::vector<Card>& cards) {
  PileSprite* pile = nullptr;
  for (PileSprite* candidate : piles_) {
    const PileModel* model = candidate->getPileModel();
    if (model && model->getTag() == pileTag) {
      pile = candidate;
      break;
    }
  }
  PileModel* model = pile ? pile->getPileModel() : nullptr;
  if (!model || cards.empty()) {
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "SOMETHING WAS NULL-----2");
    return;
  }
  // The discard pile holds the last trick only.
  model->setPileOfCards(cards);
  // The model holds the whole trick, yet only its last card is handed to drawCard: of four cards,
  // the fourth. The pointer refers to the card in the model and not to the callback's own copy.
  drawCard(&model->cards().back(), pile, taker);
}

// Sends the icon from the table's centre to the taker's seat. It is a child of the table and
// removes itself at the end of its sequence, so nobody has to keep a pointer to it. Without a
// table, a seat or the picture it is left out and the rest of the trick's sequence goes on.
void GamePlayLayer::flyLaadIcon(const std::string& taker) {
  SpriteProperty* seat = getSpriteInfoOfPlayer(taker);
  if (!table_ || !seat) return;
  plat::Sprite* icon = plat::Sprite::create(kLaadIconPicture);
  if (!icon) return;
  const plat::Size table = tableBox().size;
  icon->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  icon->setPosition(table.width / 2, table.height / 2);
  const plat::Vec2 target = seat->getPosition();
  // The exact comparisons pick out seats lying on the top or bottom edge. At the top, an anchor of
  // 0.7 puts 70% of the icon's height below the target; at the bottom, an anchor of 0 puts all of
  // it above, so the icon stays mostly over the table.
  if (target.y == table.height)
    icon->setAnchorPoint(plat::Vec2(0.5f, 0.7f));
  else if (target.y == 0.0f)
    icon->setAnchorPoint(plat::Vec2(0.5f, 0.0f));
  icon->setScale(0);
  table_->addChild(icon, kCompositionZ);
  // The flight is started from inside a callback, so it runs alongside the outer sequence instead
  // of holding it up. It lands after 0.4 s and grows to 1.5, which leaves 0.3 s of the 0.7 s wait
  // to see it at the seat.
  icon->runAction(plat::Sequence::create(plat::CallFuncN::create([target](plat::Node* node) {
                                           node->setScale(1.0f);
                                           node->runAction(plat::Sequence::create(
                                               plat::MoveTo::create(0.4f, target),
                                               plat::CallFuncN::create([](plat::Node* n) { n->setScale(1.5f); })));
                                         }),
                                         wait(0.7f), plat::RemoveSelf::create(true)));
}

// ---------------------------------------------------------------- final result

void GamePlayLayer::applyFinalResult(const ResultScreenInfo* record) {
  // Sounds are stopped before the result is looked up, so this happens even when there is no
  // result to show.
  GameSoundManager* sounds = GameSoundManager::getInstance();
  sounds->stopPlayerTurnSound();
  sounds->stopCurrentSound();
  sounds->stopAllEffects();
  // A null record falls back to the result the view already holds. If that is missing too, no
  // sequence starts and no pacing time is set.
  const ResultScreenInfo* source = record ? record : view_->getResultStruct();
  if (!source) return;
  // One shared copy serves all three callbacks, the last of which runs 3.5 s later, when the
  // source may have changed or gone.
  auto result = std::make_shared<const ResultScreenInfo>(*source);
  removeglowOnPlayerIfAny();
  ScreenHelpers::removePopUpDialogifAny();
  // The loser's scene starts at 0 s, the winner's badge at 3.0 s and the result screen at 3.5 s.
  // The times depend on the lengths inside showLoser and showWinner, so change them together.
  runAction(plat::Sequence::create(plat::CallFunc::create([this, result]() { showLoser(*result); }), wait(3.0f),
                                   plat::CallFunc::create([this, result]() { showWinner(*result); }), wait(0.5f),
                                   plat::CallFunc::create([this, result]() {
                                     if (view_) view_->resultScene(*result);
                                   })));
  view_->setnextItemProcessTime(kResultDelaySec);
}

// The text is the parent of the whole composition: image, flair and glow hang on it at depths -1,
// -2 and -3, so they lie behind it and follow when it scales or flies. A missing child picture is
// left out, but without the text there is no scene.
void GamePlayLayer::showLoser(const ResultScreenInfo& result) {
  const std::vector<FinalResult> rows = rowsByRank(result);
  if (rows.empty() || !table_) return;
  const plat::Size table = tableBox().size;
  plat::Scale9Sprite* text = plat::Scale9Sprite::create(kLoserTextPicture);
  if (!text) return;
  text->setPosition(0.5f * table.width, 0.35f * table.height);
  const plat::Size size = text->getContentSize();
  plat::Sprite* image = plat::Sprite::create(kLoserImagePicture);
  plat::Sprite* flair = plat::Sprite::create(kLoserFlairPicture);
  plat::Sprite* glow = plat::Sprite::create(kLoserGlowPicture);
  if (image) {
    image->setAnchorPoint(plat::Vec2(0.5f, 0.0f));
    image->setPosition(0.5f * size.width, size.height);
    image->setScale(0);
    text->addChild(image, -1);
  }
  if (flair) {
    flair->setPosition(0.5f * size.width, size.height + 0.3f * flair->getContentSize().height);
    flair->setScale(0);
    text->addChild(flair, -2);
  }
  if (glow) {
    glow->setPosition(0.5f * size.width, size.height);
    glow->setScale(0);
    text->addChild(glow, -3);
  }
  // Everything starts at scale 0 and is therefore invisible until the step of the sequence that
  // brings it in.
  text->setScale(0);
  table_->addChild(text, kCompositionZ);
  GameSoundManager::getInstance()->playLadhoDorumiSound();

  plat::Vec2 target;
  if (SpriteProperty* seat = getSpriteInfoOfPlayer(rows.back().playerId)) {
    target = seat->getPosition();
    // For seats on the left, right or top edge the target drops by 40% of the seat's height: a
    // seat 200 high moves it 80 down. A seat on the bottom edge away from the corners keeps its
    // own position.
    if (target.x == 0.0f || target.x == table.width || target.y == table.height)
      target.y -= 0.4f * seat->getBoundingBox().size.height;
  }
  // Counted references keep the child sprites valid until their callbacks run. Any of them can be
  // null when its picture failed to load, hence the tests inside.
  plat::RefPtr<plat::Sprite> imageRef(image), flairRef(flair), glowRef(glow);
  // Timeline: the text pops from 0 to 0.9 s, the image starts at 0.5 s, glow and flair at 1.0 s,
  // the flight at 1.8 s. It lands at 2.1 s and shrinks to half size, before the winner's badge
  // starts at 3.0 s.
  text->runAction(plat::Sequence::create(
      plat::CallFuncN::create([](plat::Node* node) {
        node->setScale(0);
        node->runAction(scaleSteps(0.3f, {1.0f, 0.9f, 1.0f}));
      }),
      wait(0.5f), plat::CallFunc::create([imageRef]() {
        if (!imageRef) return;
        imageRef->setScale(0);
        imageRef->runAction(scaleSteps(0.3f, {0.1f, 0.9f, 1.0f}));
      }),
      wait(0.5f), plat::CallFunc::create([glowRef, flairRef]() {
        if (glowRef) glowRef->setScale(1.0f);
        if (!flairRef) return;
        flairRef->setScale(1.0f);
        // Turns the flair by 6 degrees every 0.3 s, which is 20 degrees a second or a full turn in
        // 18 s. It has no end of its own and lasts as long as the flair stays on the scene.
        flairRef->runAction(plat::RepeatForever::create(plat::Sequence::create(
            wait(0.3f), plat::CallFuncN::create([](plat::Node* n) { n->setRotation(n->getRotation() + 6.0f); }))));
      }),
      wait(0.8f), plat::CallFuncN::create([target](plat::Node* node) {
        node->runAction(plat::Sequence::create(plat::MoveTo::create(0.3f, target), plat::CallFuncN::create([](plat::Node* n) {
                                                 n->setScale(0.5f);
                                               })));
      })));
}

// Assembles the badge completely, with ring and masked player picture, before it goes on the
// table. Offline the picture is loaded from the player's own image path, online it comes from the
// looks by player id. A missing ring or picture still leaves a usable badge.
void GamePlayLayer::showWinner(const ResultScreenInfo& result) {
  const std::vector<FinalResult> rows = rowsByRank(result);
  if (rows.empty() || !table_) return;
  plat::Sprite* badge = plat::Sprite::create(kWinnerBadgePicture);
  if (!badge) return;
  const float width = badge->getBoundingBox().size.width;
  const float height = badge->getContentSize().height;
  const std::string winner = rows.front().playerId;
  std::shared_ptr<TableLooks> looks = port_.looks();
  plat::Sprite* picture = nullptr;
  if (view_ && view_->isUserPlayingOffline()) {
    if (const Player* player = view_->getPlayerInfo(winner)) picture = plat::Sprite::create(player->getPlayerImageURL());
  } else if (looks) {
    picture = looks->getSpriteForId(winner);
  }
  // This default matches the size the ring is scaled to, so the player picture is sized sensibly
  // even when the ring's picture cannot be loaded.
  float ringWidth = 0.56f * width;
  if (plat::Sprite* ring = plat::Sprite::create(kWinnerRingPicture)) {
    const plat::Size own = ring->getContentSize();
    // Both axes are scaled to 56% of the badge's width, which makes the ring square whatever its
    // picture's proportions. The test avoids a division by zero.
    if (own.width > 0 && own.height > 0) ring->setScale(0.56f * width / own.width, 0.56f * width / own.height);
    ring->setPosition(0.5f * width, 0.49f * height);
    badge->addChild(ring);
    ringWidth = ring->getBoundingBox().size.width;
  }
  // The picture becomes a square of 90% of the ring, and the mask gets half of that cut to a whole
  // number. A badge 200 wide gives a ring of 112, r = 100.8 and a mask of 50.
  const float r = 0.9f * ringWidth;
  if (picture) {
    const plat::Size own = picture->getContentSize();
    if (own.width > 0 && own.height > 0) picture->setScale(r / own.width, r / own.height);
    if (plat::ClippingNode* mask = Mask::getInstance()->getCircularMask(static_cast<float>(static_cast<int>(0.5f * r)))) {
      mask->addChild(picture);
      mask->setPosition(0.5f * width, 0.492f * height);
      badge->addChild(mask);
    }
  }
  const plat::Size table = tableBox().size;
  badge->setPosition(table.width / 2, table.height / 2);
  badge->setScale(0);
  table_->addChild(badge, kCompositionZ);
  // Five steps of 0.1 s make 0.5 s, exactly the wait before the result screen opens, and the badge
  // then removes itself.
  badge->runAction(plat::Sequence::create(plat::ScaleTo::create(0.1f, 1.2f), plat::ScaleTo::create(0.1f, 1.3f),
                                          plat::ScaleTo::create(0.1f, 1.4f), plat::ScaleTo::create(0.1f, 1.5f),
                                          plat::ScaleTo::create(0.1f, 1.55f), plat::RemoveSelf::create(true)));
}
