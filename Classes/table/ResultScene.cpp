// The result screen's layer: the copies and their order, the left and right
// views, the column, the count-down and progress bar, the stand-up toggle
// and back.
#include "Classes/table/ResultScene.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Classes/game/TableObjects.h"
#include "Classes/table/MainView.h"
#include "Classes/table/StandUpToggle.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "platform/Check.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

namespace {

constexpr plat::Color4B kBackgroundColour{4, 17, 110, 230};
constexpr plat::Color3B kGreen{0, 255, 118};
constexpr plat::Color3B kRed{255, 0, 0};
constexpr const char* kBackPicture = "backgame.png";
constexpr const char* kTransparentPicture = "transparentbg_new.png";
constexpr const char* kGlowPicture = "tvka_glowbg.png";
constexpr const char* kChipsPicture = "xp.png";
constexpr const char* kTimerFramePicture = "tvka_result_timerbg.png";
constexpr const char* kTimerFillPicture = "tvka_result_timerfill.png";
constexpr const char* kStandUpPicture = "tvka_result_standup1.png";
constexpr float kNameLength = 16.0f;
// The right column stays between these fractions of the visible height (the
// stand-up toggle stands below the lower one).
constexpr float kColumnMargin = 0.02f;
// With a visible height of 1000 the column may fill 130 to 980: fitColumnOnScreen takes 0.13 from
// the bottom and leaves 0.02 free at the top.
constexpr float kColumnFloor = 0.13f;

plat::Label* label(const std::string& text, float size) {
  return plat::Label::createWithTTF(text, ResultScene::kFont, size);
}

// Scales a node so that its box is `factor` x `reference` wide; a zero size
// leaves it as it is.
void scaleToWidth(plat::Node* node, float reference, float factor) {
  // The measured width includes the node's present scale, while setScale replaces that scale, so
  // the node must come in unscaled. A box 200 wide with reference 120 and factor 0.8 gets scale
  // 0.48 and ends 96 wide.
  const float width = node->getBoundingBox().size.width;
  if (width <= 0 || reference <= 0) return;
  node->setScale(factor * reference / width);
}

}  // namespace

ResultScene* ResultScene::createScene(const ResultScreenInfo& info) {
  TIVOKA_MAIN_THREAD_ONLY();
  return createScene(info, TablePortRef());
}

ResultScene* ResultScene::createScene(const ResultScreenInfo& info, TablePortRef port) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* layer = new (std::nothrow) ResultScene();
  // The port has to be in place before setUp, which asks view() for the table at once. On failure
  // the layer is still owned here and is deleted; on success the autorelease pool holds it, so the
  // caller must add or retain it.
  if (layer) layer->port_ = std::move(port);
  if (!layer || !layer->setUp(info)) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

MainView* ResultScene::view() const {
  // The hub is held only for the length of this call. Callers test the returned pointer for null
  // and use it within their own call; no member keeps it.
  std::shared_ptr<TablePort> hub = port_.get();
  return hub ? hub->getGameViewController() : nullptr;
}

std::string ResultScene::myId() const {
  MainView* current = view();
  const Player* mine = current ? current->getMyPlayer() : nullptr;
  // An empty id matches no ordinary row, so without a local player createRightView puts that
  // player's row in the column like the others.
  return mine ? mine->getPlayerId() : std::string();
}

plat::Node* ResultScene::tileOf(const std::string& playerId) const {
  auto it = tiles_.find(playerId);
  // Null has two sources: the id has no entry, or its entry holds null because the tile builder
  // failed.
  return it != tiles_.end() ? it->second.get() : nullptr;
}

bool ResultScene::setUp(const ResultScreenInfo& info) {
  if (!plat::Layer::init()) return false;
  MainView* current = view();
  // Read once and kept, because the view may be gone later while backButtonPressed and the
  // stand-up toggle still need the answer.
  offline_ = current && current->isUserPlayingOffline();
  visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  arrivalTime_ = info.nextRoundTimerStart;
  nextRoundTime_ = info.nextRoundStartTime;

  background_ = plat::LayerColor::create(kBackgroundColour, visibleSize_.width, visibleSize_.height);
  addChild(background_);
  showMenuButtons();

  if (info.finalResults) {
    for (auto it = info.finalResults->rbegin(); it != info.finalResults->rend(); ++it)
      results_.push_back(std::make_unique<FinalResult>(*it));
  }
  // Equal ranks keep no defined order.
  std::sort(results_.begin(), results_.end(),
            [](const std::unique_ptr<FinalResult>& a, const std::unique_ptr<FinalResult>& b) {
              return a->rank < b->rank;
            });

  // The order matters. The map step builds the tiles and sets the two reference sizes, the left
  // view then takes the local player's tile, and the right view takes the others. They all draw
  // into background_, so it exists before them.
  createIdAndResultMap();
  createLeftViewOfMyPlayer();
  createRightView();
  // Without a view there is neither bar nor count, and isCountedDown then goes by the clock alone.
  // The zero delay lets the first count run from the scheduler instead of inside the set-up.
  if (current) {
    showProgressTimer(0);
    scheduleOnce([this](float dt) { shownextRoundStartTime(dt); }, 0.0f, kFirstCountKey);
  }
  return true;
}

void ResultScene::onEnter() {
  plat::Layer::onEnter();
  acceptTouchesOnPopUp();
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, this);
  // Built on entering and not in setUp, so the check box shows the stand-up state the table has at
  // this moment.
  showStandUpForNextRound();
}

void ResultScene::onExit() {
  plat::Layer::onExit();
  unscheduleUpdate();
}

void ResultScene::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  // Stopped for each key, not just for back, so that the table under the screen does not react to
  // it.
  if (event) event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) backButtonPressed(nullptr);
}

void ResultScene::acceptTouchesOnPopUp() {
  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  // Returning true claims the touch, and with swallowing on it goes no further down. The menus are
  // children of this layer and drawn above it, so they are offered the touch first.
  touches->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
  touches->onTouchEnded = [](plat::Touch*, plat::Event*) {};
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, this);
}

// ---------------------------------------------------------------- back button

void ResultScene::showMenuButtons() {
  // The normal and the selected state need a picture each, since a node can have only one parent.
  // The transparent frame widens the area that takes the touch: a back picture of 80 x 60 gets a
  // frame of 120 x 90 and sits at its centre (60, 45). If a picture does not load there is no
  // button, but the back key still works.
  plat::Node* pictures[2] = {};
  for (plat::Node*& picture : pictures) {
    plat::Sprite* back = plat::Sprite::create(kBackPicture);
    plat::Scale9Sprite* frame = plat::Scale9Sprite::create(kTransparentPicture);
    if (!back || !frame) return;
    const plat::Size size = back->getBoundingBox().size;
    frame->setContentSize(plat::Size(1.5f * size.width, 1.5f * size.height));
    back->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
    frame->addChild(back);
    picture = frame;
  }
  auto* item = plat::MenuItemSprite::create(pictures[0], pictures[1], [this](plat::Ref* sender) {
    backButtonPressed(sender);
  });
  item->setTag(kBackButtonTag);
  item->setPosition(0.05f * visibleSize_.width, 0.94f * visibleSize_.height);
  plat::Menu* menu = plat::Menu::create(item);
  // With the menu at the origin, the item's position above counts in the layer's own coordinates.
  menu->setPosition(0, 0);
  addChild(menu, kBackButtonTag, kBackButtonTag);
}

// ---------------------------------------------------------------- tiles

void ResultScene::createIdAndResultMap() {
  if (results_.empty()) return;
  const std::string mine = myId();
  // First and last are taken by place in the sorted list, not by the rank value. A builder that
  // fails leaves a null entry in the map, which the views have to skip.
  FinalResult* winner = results_.front().get();
  FinalResult* loser = results_.back().get();
  tiles_[winner->playerId] = createWinner(winner);
  // With a single row the loser tile replaces the winner tile.
  tiles_[loser->playerId] = createLoser(loser);
  // Only the rows strictly between first and last: five rows give k = 1 to 3, two rows give none.
  for (size_t k = 1; k + 1 < results_.size(); ++k) {
    FinalResult* row = results_[k].get();
    plat::Node* tile = createOtherPlayers(row);
    tiles_[row->playerId] = tile;
    if (tile && row->playerId != mine) otherSize_ = tile->getBoundingBox().size;
  }
  // No middle tile of another player was built, as with two players, or with three when the local
  // one is in the middle. The reference is then a square of 9.8% of the width, about 125 on a
  // width of 1280. The right column scales its tiles by it.
  if (otherSize_.width == 0 && otherSize_.height == 0) {
    const float side = 0.098f * visibleSize_.width;
    otherSize_ = plat::Size(side, side);
  }
}

std::string ResultScene::moneyText(int amount) { return moneyText(amount, TablePortRef()); }

std::string ResultScene::moneyText(int amount, const TablePortRef& port) {
  std::shared_ptr<TableLooks> hub = port.looks();
  const std::string text = std::to_string(amount);
  TIVOKA_CHECK_OR_RETURN(hub, text);
  if (amount >= 0) return hub->getMoneyInShortFormat(text);
  // The short form is made from the digits alone and the sign is put back in front: -1500 is
  // passed on as "1500". Cutting the text instead of negating the number also holds for the
  // smallest int, which has no positive counterpart. Without a hub the plain number was returned
  // above.
  return "-" + hub->getMoneyInShortFormat(text.substr(text.find('-') + 1));
}

std::string ResultScene::rankHeading(int rank) {
  if (rank == 2) return "2nd";
  if (rank == 3) return "3rd";
  return std::to_string(rank) + "th";
}

// ---------------------------------------------------------------- left view

void ResultScene::createLeftViewOfMyPlayer() {
  // Everything here is centred on a quarter of the width and stacked from the name upwards: the
  // chips strip sits on the name and the note on the strip. It needs the tiles and sorted rows
  // from createIdAndResultMap.
  MainView* current = view();
  if (!current || !current->getMyPlayer()) return;
  // The offline engine seats the local player under the device's id.
  const std::string mine =
      offline_ ? zorva::DeviceHelper::getInstance()->getAndroidId() : current->getMyPlayer()->getPlayerId();
  auto found = tiles_.find(mine);
  if (found == tiles_.end() || !found->second) {
    // An entry without a tile is dropped and the left side stays empty.
    if (found != tiles_.end()) tiles_.erase(found);
    return;
  }
  const Player* seat = current->getPlayerInfo(mine);
  if (!seat) return;
  plat::Node* tile = found->second.get();
  // tileAround stored this pointer. The row belongs to results_ and lives as long as the layer
  // keeps it.
  const auto* row = static_cast<const FinalResult*>(tile->getUserData());
  const float width = visibleSize_.width;
  const float height = visibleSize_.height;

  plat::Sprite* glow = plat::Sprite::create(kGlowPicture);
  if (glow) {
    glow->setPosition(0.25f * width, 0.63f * height);
    background_->addChild(glow);
  }
  tile->setPosition(0.25f * width, 0.63f * height);
  background_->addChild(tile);
  // The tile's first child is the picture, and its rank badge goes because the heading below tells
  // the rank. The winner's badge carries no such tag; createWinner hides it itself.
  if (!tile->getChildren().empty()) tile->getChildren().front()->removeChildByTag(kRankBadgeTag);

  // A found tile means results_ has rows, so front() and back() may be read. Loser is tested
  // first: with a single row both are true, and the heading then agrees with the loser tile that
  // took the winner's entry.
  const bool loser = mine == results_.back()->playerId;
  const bool winner = mine == results_.front()->playerId;
  std::string heading;
  if (loser) {
    scaleToWidth(tile, winnerSize_.width, 1.0f);
    // The background held the glow, so the pointer must not be used after this.
    if (glow) glow->removeFromParentAndCleanup(true);
    heading = "LOSER";
  } else if (winner) {
    heading = "WINNER";
    scaleToWidth(tile, winnerSize_.width, 1.0f);
  } else {
    // With a winner reference 300 wide, first and last place are shown 300 wide and a middle place
    // 240. If no winner tile was built the reference is zero and scaleToWidth leaves the tile
    // alone.
    scaleToWidth(tile, winnerSize_.width, 0.8f);
    heading = rankHeading(row->rank);
  }
  plat::Label* title = label(heading, ScreenHelpers::GET_FONT_SIZE_VERY_VERY_LARGE());
  title->setColor(plat::Color3B::WHITE);
  title->setPosition(0.25f * width, 0.9f * height);
  background_->addChild(title);

  std::shared_ptr<TableLooks> looks = port_.looks();
  const std::string name = looks ? ScreenHelpers::convertStringToUpperCase(seat->getName()) : seat->getName();
  plat::Label* nameLabel =
      label(looks ? looks->getTrimmedStringWithRange(name, kNameLength) : name, ScreenHelpers::GET_FONT_SIZE_LARGER());
  nameLabel->setColor(kGreen);
  nameLabel->setPosition(0.25f * width, 0.2f * height);
  background_->addChild(nameLabel);

  plat::Sprite* icon = plat::Sprite::create(kChipsPicture);
  plat::Label* chips = label(moneyText(row->wonMoney, port_), ScreenHelpers::GET_FONT_SIZE_LARGER());
  chips->setAnchorPoint(plat::Vec2(0, 0.5f));
  const plat::Size iconSize = icon ? icon->getContentSize() : plat::Size();
  // The strip has alpha 0 and serves only to lay out icon and text as one block. With an icon 40
  // wide and text 90 wide it is 170 wide: the icon fills 0 to 40, the text starts at 60 and 20
  // stay free on the right.
  auto* strip = plat::LayerColor::create(plat::Color4B(255, 0, 0, 0),
                                         2 * iconSize.width + chips->getContentSize().width, iconSize.height);
  // A layer by default ignores its anchor when placed; without this the strip would start at the
  // quarter line instead of being centred on it.
  strip->setIgnoreAnchorPointForPosition(false);
  strip->setAnchorPoint(plat::Vec2(0.5f, 0));
  strip->setPosition(0.25f * width, nameLabel->getPositionY() + nameLabel->getContentSize().height / 2 + 0.01f * height);
  if (icon) {
    icon->setPosition(iconSize.width / 2, strip->getContentSize().height / 2);
    strip->addChild(icon);
  }
  chips->setPosition(iconSize.width / 2 + iconSize.width, strip->getContentSize().height / 2);
  strip->addChild(chips);
  // Hidden rather than left out, so the strip keeps its size and the note above it keeps its
  // place.
  if (offline_) {
    if (icon) icon->setVisible(false);
    chips->setVisible(false);
  }
  background_->addChild(strip);

  plat::Label* note = nullptr;
  if (!row->resultText.empty()) {
    note = label(row->resultText, ScreenHelpers::GET_FONT_SIZE_LARGE());
    note->setAnchorPoint(plat::Vec2(0.5f, 0));
    note->setPosition(strip->getPositionX(),
                      strip->getPositionY() + strip->getContentSize().height + 0.03f * height);
    note->setColor(loser ? kRed : kGreen);
    background_->addChild(note);
  }
}

// ---------------------------------------------------------------- right view

void ResultScene::createRightView() {
  const std::string mine = myId();
  std::vector<plat::Node*> rows;
  for (const std::unique_ptr<FinalResult>& row : results_) {
    if (row->playerId == mine) continue;
    plat::Node* tile = tileOf(row->playerId);
    if (!tile) continue;
    // First and last rank stand out: with a reference of 125 their tiles become 150 wide, the
    // others 125.
    const bool emphasised = row->rank == 1 || row->rank == rowCount();
    // Must come before the line is built, because createResultWithFullInfo takes the line's height
    // from the tile's scaled box.
    scaleToWidth(tile, otherSize_.width, emphasised ? 1.2f : 1.0f);
    plat::Node* line = createResultWithFullInfo(tile);
    if (!line) continue;
    line->setScale(1.1f);
    background_->addChild(line);
    rows.push_back(line);
  }
  // The rows come in rank order, so index 0 ends at the top. The halves measure the rows with the
  // 1.1 scale already set, and the fit needs the positions both halves have given.
  createUpperHalf(rows);
  createLowerHalf(rows);
  fitColumnOnScreen(rows);
}

namespace {

// Everything of `root` that draws (visible nodes with a size), in the
// space of `space`.
plat::Rect drawnBox(const plat::Node* root, const plat::Node* space) {
  // A node's own bounding box leaves out children that stick out of it, such as a note above its
  // line, so the whole visible tree is walked and each corner is carried through world space.
  // Hidden nodes are skipped with their children. If nothing qualifies, the default box is
  // returned.
  plat::Rect box;
  bool any = false;
  std::function<void(const plat::Node*)> visit = [&](const plat::Node* n) {
    if (!n->isVisible()) return;
    const plat::Size& size = n->getContentSize();
    if (size.width > 0 && size.height > 0) {
      for (const plat::Vec2& corner : {plat::Vec2(0, 0), plat::Vec2(size.width, 0), plat::Vec2(0, size.height),
                                       plat::Vec2(size.width, size.height)}) {
        const plat::Vec2 at = space->convertToNodeSpace(n->convertToWorldSpace(corner));
        const plat::Rect point(at.x, at.y, 0, 0);
        // The first corner starts the box; joining it with the default one would pull the origin
        // into the result.
        box = any ? box.unionWithRect(point) : point;
        any = true;
      }
    }
    for (const plat::Node* child : n->getChildren()) visit(child);
  };
  visit(root);
  return box;
}

float rowHeight(const std::vector<plat::Node*>& rows, size_t i) { return rows[i]->getBoundingBox().size.height; }

void anchorInColumn(plat::Node* row, float x, float y) {
  // The rows are layers, which ignore the anchor until told otherwise. With the anchor at the
  // middle of the left edge, y is the row's centre and later scaling leaves the left edge where it
  // is.
  row->setIgnoreAnchorPointForPosition(false);
  row->setAnchorPoint(plat::Vec2(0, 0.5f));
  row->setPosition(x, y);
}

}  // namespace

void ResultScene::createUpperHalf(const std::vector<plat::Node*>& rows) {
  const size_t n = rows.size();
  if (n == 0) return;
  const float x = 0.55f * visibleSize_.width;
  const float gap = 0.1f * visibleSize_.height;
  const float centre = 0.57f * visibleSize_.height;
  // The middle row (odd) or the one above the middle (even), then upwards.
  const size_t first = n % 2 == 0 ? n / 2 - 1 : (n - 1) / 2;
  // With height 1000 and rows 100 high, the gap is 100 and the centre 570. Five rows start with
  // row 2 at 570; four rows start with row 1 at 670, half a gap and half a row above the centre.
  float y = n % 2 == 0 ? centre + gap / 2 + rowHeight(rows, first) / 2 : centre;
  // Testing before the decrement lets the unsigned index reach 0 without wrapping: for first = 2
  // it visits 2, 1, 0. Inside the loop i + 1 is the row placed just before.
  for (size_t i = first + 1; i-- > 0;) {
    // In the same example rows 1 and 0 of five land at 770 and 970, and row 0 of four at 820.
    if (i != first) y += gap + (n % 2 == 0 ? rowHeight(rows, i + 1) / 2 : rowHeight(rows, i + 1));
    anchorInColumn(rows[i], x, y);
  }
}

void ResultScene::createLowerHalf(const std::vector<plat::Node*>& rows) {
  const size_t n = rows.size();
  // A single row is already placed by the upper half, and the start index below would lie past the
  // end.
  if (n < 2) return;
  const float x = 0.55f * visibleSize_.width;
  const float gap = 0.1f * visibleSize_.height;
  const float centre = 0.57f * visibleSize_.height;
  // One past the row the upper half starts from (3 of five, 2 of four), so no row is left out or
  // placed twice.
  const size_t first = n % 2 == 0 ? n / 2 : (n + 1) / 2;
  float y = n % 2 == 0 ? centre - gap / 2 - rowHeight(rows, first) / 2 : centre - gap / 2 - rowHeight(rows, first);
  for (size_t i = first; i < n; ++i) {
    // Both half heights count, so rows of different height keep the full gap between their edges.
    // With rows 100 high, five rows put 3 and 4 at 420 and 220; four rows put 2 and 3 at 470 and
    // 270.
    if (i != first) y -= gap + rowHeight(rows, i - 1) / 2 + rowHeight(rows, i) / 2;
    anchorInColumn(rows[i], x, y);
  }
}

void ResultScene::fitColumnOnScreen(const std::vector<plat::Node*>& rows) {
  if (rows.empty()) return;
  // Between the top edge and the stand-up toggle, with a small margin.
  const float top = (1.0f - kColumnMargin) * visibleSize_.height;
  const float bottom = kColumnFloor * visibleSize_.height;
  plat::Rect box = drawnBox(rows.front(), background_);
  for (plat::Node* row : rows) box = box.unionWithRect(drawnBox(row, background_));
  if (box.getMaxY() <= top && box.getMinY() >= bottom) return;
  // The scale only ever shrinks. On a height of 1000 the band is 850 high: a column from 100 to
  // 1100 gets 0.85 and its middle moves from 600 to 555, while one from 220 to 1020 fits, keeps
  // its size and moves down by 40.
  const float scale = std::min(1.0f, (top - bottom) / box.size.height);
  const float middle = box.getMidY();
  float target = middle;
  if (scale < 1.0f) target = (top + bottom) / 2;
  else if (box.getMaxY() > top) target = middle - (box.getMaxY() - top);
  else target = middle + (bottom - box.getMinY());
  for (plat::Node* row : rows) {
    // Scale and distance from the middle shrink alike, so the gaps keep their proportion to the
    // rows. In the first case a row at 1050 goes to 555 + 450 * 0.85 = 937.5.
    row->setScale(row->getScale() * scale);
    row->setPositionY(target + (row->getPositionY() - middle) * scale);
  }
}

// ---------------------------------------------------------------- count-down

double ResultScene::remainingSec() const { return ScreenHelpers::GetUTCTimeIntervalSinceCurrent(nextRoundTime_); }

bool ResultScene::isCountedDown() const {
  // Clock and label can disagree, since the label starts from whole seconds and falls by one per
  // tick. Both must be through: a label still at 2 after the time has come gives false.
  if (remainingSec() > 0) return false;
  const auto* count = background_ ? background_->getChildByTag<plat::Label*>(kCountLabelTag) : nullptr;
  return !count || std::atoi(count->getString().c_str()) <= 0;
}

void ResultScene::showProgressTimer(float) {
  plat::Sprite* frame = plat::Sprite::create(kTimerFramePicture);
  plat::LoadingBar* bar = plat::LoadingBar::create(kTimerFillPicture);
  if (!frame || !bar) return;
  frame->setPosition(0.25f * visibleSize_.width, 0.06f * visibleSize_.height);
  background_->addChild(frame, 0, kProgressFrameTag);
  bar->setScale9Enabled(true);
  // Stretched, the bar keeps the size it is given: the frame's.
  bar->setContentSize(frame->getContentSize());
  bar->setDirection(plat::LoadingBar::Direction::RIGHT);
  bar->setFlippedX(true);
  bar->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  bar->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
  frame->addChild(bar, 0, kProgressBarTag);
  totalSec_ = nextRoundTime_ - arrivalTime_;
  // A next-round time not after the arrival gives a full bar that stays.
  if (totalSec_ <= 0) {
    bar->setPercent(100);
    return;
  }
  // The bar starts at the share already gone, not at zero: of 20 seconds with 15 left it starts at
  // 25.
  bar->setPercent(static_cast<float>((totalSec_ - remainingSec()) / totalSec_ * 100.0));
  schedule([this](float dt) { updateTimer(dt); }, kProgressIntervalSec, kProgressKey);
}

void ResultScene::updateTimer(float) {
  plat::Node* frame = background_->getChildByTag(kProgressFrameTag);
  if (!frame) return;
  auto* bar = frame->getChildByTag<plat::LoadingBar*>(kProgressBarTag);
  if (bar && totalSec_ > 0 && remainingSec() > 0) {
    // Each tick adds 2 / totalSec_ percent. For 20 seconds that is 0.1, and at 50 ticks a second 5
    // percent a second, so the bar fills in the 20 seconds. It adds to its own value; the clock
    // only decides when to stop.
    bar->setPercent(bar->getPercent() + static_cast<float>(0.2 / (totalSec_ / 10)));
    return;
  }
  unschedule(kProgressKey);
}

void ResultScene::shownextRoundStartTime(float) {
  unschedule(kFirstCountKey);
  // The count label marks that the count-down is already up; a second call would otherwise lay
  // another caption and count over it.
  if (background_->getChildByTag(kCountLabelTag)) return;
  plat::Label* caption = label(kCountCaption, ScreenHelpers::GET_FONT_SIZE_SMALLER());
  caption->setScale(0.8f);
  caption->setAnchorPoint(plat::Vec2(0.5f, 0));
  caption->setPosition(0.25f * visibleSize_.width, 0.11f * visibleSize_.height);
  background_->addChild(caption);

  const double remaining = remainingSec();
  // Rounded down, so 12.7 seconds show as 12 and the label may reach 0 up to a second before the
  // time itself. A time already past shows 0.
  const std::string seconds = remaining > 0 ? std::to_string(static_cast<long long>(std::floor(remaining))) : "0";
  plat::Label* count = label(seconds, ScreenHelpers::GET_FONT_SIZE_REGULAR());
  count->setAnchorPoint(plat::Vec2(0.5f, 0));
  // Box widths are used because the caption is scaled by 0.8: a caption 200 wide ends 80 to the
  // right of its centre, not 100.
  count->setPosition(caption->getPositionX() + caption->getBoundingBox().size.width / 2 +
                         count->getBoundingBox().size.width / 2 + 0.01f * visibleSize_.width,
                     caption->getPositionY());
  background_->addChild(count, 0, kCountLabelTag);
  schedule([this](float dt) { nextRoundStartTime(dt); }, kCountIntervalSec, kCountKey);
}

void ResultScene::nextRoundStartTime(float) {
  auto* count = background_->getChildByTag<plat::Label*>(kCountLabelTag);
  // The label's text is the counter; there is no separate number. From 3 it goes to 2, 1, 0, and
  // the tick after that ends the schedule, as does a missing label.
  const int n = count ? std::atoi(count->getString().c_str()) : 0;
  if (n >= 1) {
    count->setString(std::to_string(n - 1));
    return;
  }
  unschedule(kCountKey);
}

// ---------------------------------------------------------------- stand-up toggle

void ResultScene::showStandUpForNextRound() {
  const float pad = 0.015f * visibleSize_.width;
  MainView* current = view();
  const bool standing = current && current->isStandUpPressed();
  // The ticked picture is loaded only to be measured, so the button has the same size whichever
  // box it shows.
  plat::Sprite* probe = plat::Sprite::create(kTickedBox);
  const float checkWidth = probe ? probe->getContentSize().width : 0;
  plat::Size button;
  plat::Scale9Sprite* pictures[2] = {};
  const int pictureTags[2] = {kStandUpNormalTag, kStandUpSelectedTag};
  const int checkTags[2] = {kStandUpCheckTag, kStandUpCheckSelectedTag};
  for (int k = 0; k < 2; ++k) {
    plat::Label* text = label(kStandUpText, ScreenHelpers::GET_FONT_SIZE_REGULAR());
    const plat::Size textSize = text->getContentSize();
    // With pad 20, text 200 x 30 and a check 40 wide the button is 310 x 90. The text is centred
    // at 120 and the check at 280, which leaves 10 to the right edge.
    button = plat::Size(3.5f * pad + textSize.width + checkWidth, 3 * pad + textSize.height);
    plat::Scale9Sprite* picture = plat::Scale9Sprite::create(kStandUpPicture);
    if (!picture) return;
    picture->setContentSize(button);
    picture->setTag(pictureTags[k]);
    if (k == 1) picture->setScale(0.95f);
    text->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
    text->setPosition(pad + textSize.width / 2, button.height / 2);
    picture->addChild(text);
    plat::Sprite* check = plat::Sprite::create(standing ? kTickedBox : kEmptyBox);
    if (check) {
      check->setPosition(text->getPositionX() + textSize.width / 2 + 3 * pad, button.height / 2);
      // The check and picture tags must stay equal to their standup:: counterparts named in the
      // header.
      picture->addChild(check, 0, checkTags[k]);
    }
    pictures[k] = picture;
  }
  auto* item = plat::MenuItemSprite::create(pictures[0], pictures[1], [this](plat::Ref* sender) {
    standUpForNextRoundPressed(sender);
  });
  item->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  item->setPosition(button.width / 2, button.height / 2);
  plat::Menu* menu = plat::Menu::create(item);
  // The menu takes the button's size and a centred anchor so that the 0.7 scale works about the
  // button's middle. A button 310 wide is drawn 217 wide, its left edge 46.5 to the right of the
  // 0.55 line.
  menu->setContentSize(button);
  menu->setIgnoreAnchorPointForPosition(false);
  menu->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  menu->setPosition(0.55f * visibleSize_.width + button.width / 2, 0.08f * visibleSize_.height);
  menu->setScale(0.7f);
  if (offline_) menu->setVisible(false);
  addChild(menu);
}

void ResultScene::standUpForNextRoundPressed(plat::Ref* sender) { standup::toggle(sender, kTickedBox, kEmptyBox, port_); }

// ---------------------------------------------------------------- back

void ResultScene::backButtonPressed(plat::Ref*) {
  // Leaving the table or switching the scene can release this layer, and the code after those
  // calls still reads port_ and offline_.
  plat::RefPtr<ResultScene> keepAlive(this);
  stopAllActions();
  std::shared_ptr<TablePort> hub = port_.get();
  TIVOKA_CHECK_OR_RETURN(hub);
  // Without a view controller there is no table to leave, and only the switch of the screen below
  // remains.
  if (hub->getGameViewController()) hub->leaveTable(hub->getTableId());
  unscheduleUpdate();
  std::shared_ptr<TableLooks> looks = port_.looks();
  TIVOKA_CHECK_OR_RETURN(looks);
  // The value kept from the set-up is used, since the view may no longer exist after leaving the
  // table.
  if (offline_) {
    looks->clearAllMembers();
    looks->createModeScene();
  } else {
    looks->createMainScene();
  }
}

// The view controller's side: the result screen for a record.
plat::Node* MainView::createResultLayer(const ResultScreenInfo& info) { return ResultScene::createScene(info, port_); }
