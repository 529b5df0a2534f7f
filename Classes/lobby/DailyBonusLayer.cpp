/*
 * Builds a popup from a private copy of an admin message, made at creation and read again when the
 * layer enters a scene. onEnter sizes a scroll strip from the number of days, then queues one
 * showBonusImages call per day on a timed sequence. Each call places its card at cursorX_ and
 * moves that cursor on, so the calls must run in day order. Closing, whether by key, touch or the
 * shop button, removes the layer from its parent while a local reference keeps it alive until the
 * method returns. The removal leads to onExit, which drops the listeners.
 */
#include "Classes/lobby/DailyBonusLayer.h"

#include <new>
#include <string>
#include <vector>

#include "Classes/lobby/PopupKit.h"
#include "Classes/lobby/PopupParts.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/UiHub.h"
#include "GameLib/tasks/TaskManager.h"
#include "platform/Check.h"
#include "platform/engine/Action.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
#include "platform/MainThread.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kTitleFont = "fonts/Gudea-Bold.ttf";
// Highest numbered coin picture; later days reuse it.
constexpr int kLastCoin = 7;

// Takes pairs of seconds and target scale. Each step starts from the scale the previous one left,
// so the node's own scale before the run decides how the first step looks.
plat::Sequence* scaleSteps(const std::vector<std::pair<float, float>>& steps) {
  std::vector<plat::FiniteTimeAction*> actions;
  for (const auto& [seconds, scale] : steps) actions.push_back(plat::ScaleTo::create(seconds, scale));
  return plat::Sequence::create(actions);
}

}  // namespace

// Copies field by field, so a field added to CPPAdminMessage has to be added here too, or the
// popup will see only its default value.
std::unique_ptr<CPPAdminMessage> DailyBonusLayer::copyOf(const CPPAdminMessage& message) {
  auto copy = std::make_unique<CPPAdminMessage>();
  copy->heading = message.heading;
  copy->subheading = message.subheading;
  copy->message = message.message;
  copy->positiveButton = message.positiveButton;
  copy->negativeButton = message.negativeButton;
  copy->type = message.type;
  copy->extraText = message.extraText;
  copy->offer = message.offer;
  copy->timeLeft = message.timeLeft;
  copy->actionUrl = message.actionUrl;
  copy->flag = message.flag;
  copy->text = message.text;
  // Null entries are dropped, which lets showBonusImages dereference days[day - 1] after a range
  // check alone. A day's number is its position in the copied list.
  if (message.loyaltyBonus) {
    copy->loyaltyBonus->today = message.loyaltyBonus->today;
    for (const auto& day : message.loyaltyBonus->days)
      if (day) copy->loyaltyBonus->days.push_back(std::make_unique<DailyBonusStruct>(*day));
  }
  return copy;
}

DailyBonusLayer::DailyBonusLayer() = default;
DailyBonusLayer::~DailyBonusLayer() = default;

// Returns null when allocation or init fails. Otherwise the layer is autoreleased, so the caller
// has to add it to a parent or retain it. The message is set before init, and a null argument
// gives a default-constructed one, so message_ is filled for every layer returned.
DailyBonusLayer* DailyBonusLayer::createDailyBonusDialog(const CPPAdminMessage* message) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* layer = new (std::nothrow) DailyBonusLayer();
  if (!layer) return nullptr;
  layer->message_ = message ? copyOf(*message) : std::make_unique<CPPAdminMessage>();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool DailyBonusLayer::init() { return plat::Layer::init(); }

void DailyBonusLayer::onEnter() {
  plat::Layer::onEnter();
  visible_ = plat::Director::getInstance()->getVisibleSize();
  const float W = visible_.width;
  const float H = visible_.height;
  spacing_ = kCardSpacing;

  dimLayer_ = plat::LayerColor::create(plat::Color4B(5, 13, 65, 230), W, H);
  addChild(dimLayer_);
  plat::Sprite* glow = popupkit::sprite("glow.png");
  glow->setPosition(0.5f * W, 0.5f * H);
  glow->setScale(1.2f);
  dimLayer_->addChild(glow);

  auto* cross = plat::MenuItemSprite::create(popupkit::sprite("tvka_bonus_cross.png"),
                                             popupkit::sprite("tvka_bonus_cross.png"), [this](plat::Ref*) { xCrossCB(); });
  // Scaled before it is measured: getBoundingBox includes the scale, so the margins below follow
  // the size on screen. A box 60 wide puts the centre 90 from the right edge.
  cross->setScale(1.5f);
  const Size crossBox = cross->getBoundingBox().size;
  cross->setPosition(W - 1.5f * crossBox.width, H - 1.8f * crossBox.height);
  plat::Menu* crossMenu = plat::Menu::create(cross);
  crossMenu->setPosition(0, 0);
  dimLayer_->addChild(crossMenu);
  crossMenu->setVisible(false);

  plat::Sprite* title = popupkit::sprite("tvka_bonus_title.png");
  title->setPosition(0.5f * W, 0.85f * H);
  dimLayer_->addChild(title);
  plat::Label* subtitle = popupkit::label(kSubtitle, kTitleFont, ScreenHelpers::GET_FONT_SIZE_SMALL());
  subtitle->setAnchorPoint(Vec2(0.5f, 0.5f));
  subtitle->setPosition(0.5f * W, 0.85f * H - 0.7f * title->getContentSize().height);
  addChild(subtitle);
  // Starts at nothing and bounces to full size over five steps of 0.3 s, 1.5 s in all.
  title->setScale(0);
  title->runAction(scaleSteps({{0.3f, 1.0f}, {0.3f, 0.9f}, {0.3f, 1.0f}, {0.3f, 0.95f}, {0.3f, 1.0f}}));

  const auto& days = message_->loyaltyBonus->days;
  const int n = static_cast<int>(days.size());
  // Measures the plain card picture to size the strip; a missing picture counts as zero size
  // instead of failing.
  const Size card = plat::Sprite::create("tvka_bonus_type1.png") ? plat::Sprite::create("tvka_bonus_type1.png")->getContentSize()
                                                                 : Size(0, 0);
  // Room for every card plus one spare width. Seven cards 100 wide give 7 * 110 + 100 = 870.
  const int length = static_cast<int>(n * (10 + card.width) + card.width);
  scrollView_ = plat::ScrollView::create();
  scrollView_->setDirection(plat::ScrollView::Direction::HORIZONTAL);
  scrollView_->setScrollBarEnabled(true);
  scrollView_->setAnchorPoint(Vec2(0.5f, 0.5f));
  scrollView_->setPosition(Vec2(0.5f * W, 0.5f * H));
  // A strip shorter than the screen gets a view of just its own length, which the middle anchor
  // then centres. A longer one gets the full width and scrolls: 870 on a screen 800 wide gives a
  // view of 800.
  const float viewWidth = length < dimLayer_->getContentSize().width ? static_cast<float>(length) : W;
  scrollView_->setContentSize(Size(viewWidth, 1.5f * card.height));
  scrollView_->setInnerContainerSize(Size(static_cast<float>(length), 0));
  addChild(scrollView_, 0, kScrollTag);

  // Cards start 0.2 s apart, the first at once, so with seven days the last starts after 1.2 s.
  // One sequence keeps them in day order, which cursorX_ depends on.
  std::vector<plat::FiniteTimeAction*> appearances;
  const int today = message_->loyaltyBonus->today;
  for (int day = 1; day <= n; ++day) {
    appearances.push_back(plat::CallFunc::create([this, today, day] { showBonusImages(today, day); }));
    appearances.push_back(plat::DelayTime::create(kCardDelaySec));
  }
  // With no days there is nothing to animate, and no empty sequence is created.
  if (!appearances.empty()) runAction(plat::Sequence::create(appearances));

  auto* shop = plat::MenuItemSprite::create(popupkit::sprite("tvka_bonus_buychips.png"), nullptr,
                                            [this](plat::Ref*) { getMoreChipsButtonPressed(); });
  shop->setName("BuyChips");
  plat::Menu* shopMenu = plat::Menu::create(shop);
  shopMenu->alignItemsHorizontallyWithPadding(10);
  shopMenu->setContentSize(Size(shop->getContentSize().width, shop->getContentSize().height));
  shopMenu->setPosition(0.5f * W, 0.1f * H);
  dimLayer_->addChild(shopMenu);

  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  // The bounding box is in the parent's coordinates, so the touch is converted to that space
  // first. Returning true claims the touch, which onTouchEnded needs in order to be called.
  touches->onTouchBegan = [this](plat::Touch* touch, plat::Event*) {
    return getBoundingBox().containsPoint(getParent() ? getParent()->convertToNodeSpace(touch->getLocation())
                                                      : touch->getLocation());
  };
  touches->onTouchEnded = [this](plat::Touch* touch, plat::Event*) {
    if (popupkit::endsOutside(dimLayer_, touch)) close(true);
  };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, this);
  lobbyui::listenForKeys(this, [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

// Adds the card for one day, counted from 1, to the right of those already placed. Comparing day
// with today picks the card face, the heading and the mark.
void DailyBonusLayer::showBonusImages(int today, int day) {
  plat::Scale9Sprite* card = plat::Scale9Sprite::create(day == today ? "tvka_bonus_type2.png" : "tvka_bonus_type1.png");
  // Leaves before cursorX_ moves, so a card that can't be made takes no room in the strip.
  if (!card || !scrollView_) return;
  const Size original = card->getContentSize();
  // Widens through the content size and not the scale, so the nine-slice picture stretches and the
  // children keep their proportions.
  card->setContentSize(Size(1.15f * original.width, original.height));
  const Size size = card->getContentSize();

  // Day 3 shows coin3.png, and day 9 shows coin7.png. A coin picture that fails to load is left
  // out and the card still appears.
  const int coinDay = day < kLastCoin ? day : kLastCoin;
  if (plat::Sprite* coin = plat::Sprite::create("coin" + std::to_string(coinDay) + ".png")) {
    coin->setPosition(0.5f * size.width, 0.3f * size.height);
    card->addChild(coin);
  }
  plat::Label* heading = popupkit::label(day == today ? "Today" : "Day " + std::to_string(day), kTitleFont,
                                         ScreenHelpers::GET_FONT_SIZE_SMALLER());
  heading->setAnchorPoint(Vec2(0.5f, 0.5f));
  heading->setPosition(0.5f * size.width, size.height - 0.8f * heading->getContentSize().height);
  card->addChild(heading);
  const auto& days = message_->loyaltyBonus->days;
  // A day outside the list shows 0 chips instead of reading past the end.
  const int amount = day >= 1 && day <= static_cast<int>(days.size()) ? days[day - 1]->amount : 0;
  plat::Label* chips = popupkit::label(std::to_string(amount), kTitleFont, ScreenHelpers::GET_FONT_SIZE_SMALL());
  chips->setAnchorPoint(Vec2(0.5f, 0.5f));
  chips->setPosition(0.5f * size.width, 0.56f * size.height);
  card->addChild(chips);

  card->setAnchorPoint(Vec2(0.5f, 0.5f));
  // The anchor is the middle, so half a width is added to put the card's left edge at cursorX_.
  card->setPosition(cursorX_ + 0.5f * size.width, 0.6f * size.height);
  card->setName("Day " + std::to_string(day));
  scrollView_->addChild(card);
  // Steps by nine tenths of the widened card, so neighbouring boxes overlap a little. A picture
  // 100 wide becomes 115, and the next card starts 103 further on, the fraction being cut off.
  cursorX_ += static_cast<int>(0.9f * size.width);
  cardHeight_ = static_cast<int>(size.height);
  card->setScale(0);

  // With today at 3, day 4 gets the lock and day 3 the unlock mark at once. Day 2 gets neither and
  // has its tick added later, by the callback below.
  if (day >= today) {
    plat::Sprite* mark = popupkit::sprite(day > today ? "tvka_lock.png" : "tvka_unlock_today.png");
    mark->setPosition(0.5f * size.width, 0.75f * size.height);
    mark->setName(kMarkName);
    card->addChild(mark, kMarkDepth);
  }
  // The bounce lasts 0.9 s and the pause 0.5 s, so a tick appears about 1.4 s after its card
  // starts to grow.
  std::vector<plat::FiniteTimeAction*> steps = {
      scaleSteps({{0.3f, 1.0f}, {0.1f, 0.8f}, {0.2f, 1.0f}, {0.1f, 0.95f}, {0.2f, 1.0f}}),
      plat::DelayTime::create(kCheckDelaySec)};
  if (day < today) {
    // The callback holds its own reference, so the card can't be freed before the tick is added to
    // it.
    plat::RefPtr<plat::Scale9Sprite> held(card);
    steps.push_back(plat::CallFunc::create([held, size] {
      plat::Sprite* check = popupkit::sprite("tvka_bonus_check.png");
      check->setPosition(0.5f * size.width, 0.75f * size.height);
      check->setScale(1.8f);
      check->setName(kCheckName);
      held->addChild(check, kMarkDepth);
      // The tick starts large at 1.8, shrinks, pulses and comes to rest at 0.8. The repeated last
      // step only holds that size.
      check->runAction(scaleSteps({{0.3f, 0.8f}, {0.3f, 1.0f}, {0.3f, 0.8f}, {0.3f, 1.1f}, {0.3f, 0.8f}, {0.3f, 0.8f}}));
    }));
  }
  card->runAction(plat::Sequence::create(steps));
}

void DailyBonusLayer::close(bool withSound) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Removal may drop the last reference to this layer while one of its own callbacks is still
  // running; this one keeps it valid until the method returns.
  plat::RefPtr<DailyBonusLayer> keep(this);
  if (withSound) GameSoundManager::getInstance()->playButtonClickSound();
  removeFromParentAndCleanup(true);
}

void DailyBonusLayer::xCrossCB() { close(true); }

void DailyBonusLayer::getMoreChipsButtonPressed() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Needed here above all, since port() is called on this object after it has left its parent. The
  // popup goes first, so it closes even when there is no hub to open the shop.
  plat::RefPtr<DailyBonusLayer> keep(this);
  removeFromParentAndCleanup(true);
  std::shared_ptr<UiHub> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->showShopScreen();
}

void DailyBonusLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Stops every key, not just back, so listeners behind the popup don't react to it. This comes
  // before closing.
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) close(true);
}

void DailyBonusLayer::onExit() {
  // The false limits the removal to listeners registered for this layer itself, leaving its
  // children's alone.
  plat::EventDispatcher::getInstance()->removeEventListenersForTarget(this, false);
  unscheduleAllCallbacks();
  plat::Layer::onExit();
}
