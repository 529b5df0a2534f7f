/*
 * Shows a popup of six sound and vibration switches and writes each press straight to the sound
 * manager. Entering the scene builds a shade, the box and its rows, then registers the touch and
 * key listeners. A press goes from the toggle to its row's handler, which reads the stored value,
 * stores the opposite and sets the toggle to match. The sound manager holds the values, so the
 * popup keeps no copy of its own.
 */
#include "Classes/lobby/SoundOptionLayer.h"


#include "Classes/lobby/PopupKit.h"
#include "Classes/lobby/PopupParts.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/ScreenHelpers.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kBodyFont = "helvetica.ttf";
// The labels, kGetters and the handler table in addBackgroundAndSoundOptions are all indexed by
// row, so a change of order must be made in all three. Row 0 has to stay the disable-all switch,
// because updateInterfaceForDisableAll treats that row differently. The texts also become the
// toggles' node names.
constexpr const char* kLabels[SoundOptionLayer::kRows] = {"Disable All",       "Game Request Sound",
                                                          "Effects",           "Player Turn Sound",
                                                          "Time Over Notification", "Vibrate"};

// These plain functions wrap the sound manager's methods so that kGetters and flip can take them
// as ordinary function pointers.
GameSoundManager* sounds() { return GameSoundManager::getInstance(); }
bool getDisableAll() { return sounds()->getDisableAll(); }
bool getGameRequest() { return sounds()->getGameRequestSound(); }
bool getEffects() { return sounds()->getEffectsSound(); }
bool getPlayerTurn() { return sounds()->getPlayerTurnSound(); }
bool getTimeOver() { return sounds()->getTimeOverNoftification(); }
bool getVibrate() { return sounds()->getVibrate(); }
void setGameRequest(bool on) { sounds()->setGameRequestSound(on); }
void setEffects(bool on) { sounds()->setEffectsSound(on); }
void setPlayerTurn(bool on) { sounds()->setPlayerTurnSound(on); }
void setTimeOver(bool on) { sounds()->setTimeOverNoftification(on); }
void setVibrate(bool on) { sounds()->setVibrate(on); }

bool (*const kGetters[SoundOptionLayer::kRows])() = {getDisableAll, getGameRequest, getEffects,
                                                     getPlayerTurn, getTimeOver,    getVibrate};

// Scaling a node leaves its content size as it was, so the picture goes into a holder as large as
// the scaled bounds: a 40 by 20 picture gives a 60 by 30 item. Without the holder the item would
// be measured at 40 by 20.
plat::MenuItemSprite* switchPicture(const char* picture) {
  plat::Sprite* sprite = popupkit::sprite(picture);
  sprite->setScale(1.5f);
  // The item takes the scaled picture's size.
  auto* holder = plat::Node::create();
  holder->setContentSize(sprite->getBoundingBox().size);
  sprite->setPosition(0.5f * holder->getContentSize().width, 0.5f * holder->getContentSize().height);
  holder->addChild(sprite);
  return plat::MenuItemSprite::create(holder, nullptr);
}

}  // namespace

SoundOptionLayer* SoundOptionLayer::createSoundOption() { return create(); }

SoundOptionLayer* SoundOptionLayer::create() {
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::createNode<SoundOptionLayer>();
}

bool SoundOptionLayer::init() {
  if (!plat::Layer::init()) return false;
  visible_ = plat::Director::getInstance()->getVisibleSize();
  return true;
}

// The contents are built here and not in init, so a popup that has been created but not added has
// no box, rows or toggles yet. The box must exist before acceptTouchesOnPopUp, whose callbacks
// test touches against it.
void SoundOptionLayer::onEnter() {
  plat::Layer::onEnter();
  outsideTouch_ = false;
  // Both ends of the gradient have the same colour, so the shade is even and its direction does
  // not show.
  auto* shade = plat::LayerGradient::create(plat::Color4B(0, 0, 0, 180), plat::Color4B(0, 0, 0, 180), Vec2(0.5f, 0.5f));
  shade->setContentSize(visible_);
  shade->setOpacity(216);
  addChild(shade);
  addBackgroundAndSoundOptions();
  acceptTouchesOnPopUp();
}

void SoundOptionLayer::onExit() { plat::Layer::onExit(); }

void SoundOptionLayer::addBackgroundAndSoundOptions() {
  const float W = visible_.width;
  const float H = visible_.height;
  gap_ = 0.02f * W;
  box_ = plat::Scale9Sprite::create("connecting_popup.png");
  if (!box_) box_ = plat::Scale9Sprite::create();
  // With the anchor in the lower left corner the box is centred by subtracting half its size. On a
  // 1000 by 600 screen it is 650 by 480 and stands at 175, 60.
  box_->setAnchorPoint(Vec2(0, 0));
  box_->setContentSize(Size(0.65f * W, 0.8f * H));
  const float bw = box_->getContentSize().width;
  const float bh = box_->getContentSize().height;
  box_->setPosition(0.5f * W - 0.5f * bw, 0.5f * H - 0.5f * bh);
  addChild(box_);

  title_ = popupkit::label(kTitle, kBodyFont, ScreenHelpers::GET_FONT_SIZE_HEADING(), plat::Color3B::BLACK);
  title_->setAnchorPoint(Vec2(0.5f, 0.5f));
  title_->setPosition(0.5f * bw, bh - title_->getContentSize().height);
  box_->addChild(title_);

  // rowPlace reads these two sizes, the gap, the box and the title, so all of them must be set
  // before the loop places the first row.
  rowWidth_ = 0.75f * bw;
  rowHeight_ = 0.045f * W;
  using Handler = void (SoundOptionLayer::*)(plat::Ref*);
  const Handler handlers[kRows] = {&SoundOptionLayer::disable_all,        &SoundOptionLayer::game_Request_Sound,
                                   &SoundOptionLayer::effects_Sound,      &SoundOptionLayer::player_Turn_Sound,
                                   &SoundOptionLayer::time_Over_notification, &SoundOptionLayer::vibrate_Device};
  for (int i = 0; i < kRows; ++i) {
    auto* row = plat::LayerColor::create(plat::Color4B(0, 0, 0, 0), rowWidth_, rowHeight_);
    plat::Label* label = popupkit::label(kLabels[i], kBodyFont, ScreenHelpers::GET_FONT_SIZE_REGULAR(),
                                         plat::Color3B::BLACK);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(gap_ + 0.5f * label->getContentSize().width, 0.5f * rowHeight_);
    row->addChild(label);
    const Handler handler = handlers[i];
    // The order of the pictures fixes the state numbers: the first is kOnState, the second
    // kOffState. Swapping them would show each setting reversed.
    auto* toggle = plat::MenuItemToggle::createWithCallback(
        [this, handler](plat::Ref* sender) { (this->*handler)(sender); }, switchPicture("onbtn.png"),
        switchPicture("offbtn.png"));
    toggle->setName(kLabels[i]);
    plat::Menu* menu = plat::Menu::create(toggle);
    menu->setContentSize(toggle->getContentSize());
    menu->setIgnoreAnchorPointForPosition(false);
    menu->setAnchorPoint(Vec2(0.5f, 0.5f));
    toggle->setPosition(0.5f * toggle->getContentSize().width, 0.5f * toggle->getContentSize().height);
    menu->setScale(0.9f);
    // The place is worked out from the unscaled width although the menu is drawn at 0.9. In a
    // 487.5 wide row with a gap of 20, a 60 wide toggle is centred at 437.5 and its picture ends
    // 23 short of the row's edge.
    menu->setPosition(rowWidth_ - 0.5f * toggle->getContentSize().width - gap_, 0.5f * rowHeight_);
    row->addChild(menu);
    row->setPosition(rowPlace(i));
    box_->addChild(row);
    rows_[i] = row;
    toggles_[i] = toggle;
    toggle->setSelectedIndex(kGetters[i]() ? kOnState : kOffState);
  }
  // Has to follow the loop, since it moves and hides rows through rows_, which is full only now.
  updateInterfaceForDisableAll();
}

// Gives a row's lower left corner, counting down from the box's top past two title heights. For a
// 480 high box, a title of 40, rows of 45 and a gap of 20, row 0 stands at 355, row 1 at 290 and
// row 5 at 30.
Vec2 SoundOptionLayer::rowPlace(int row) const {
  const float bw = box_->getContentSize().width;
  const float bh = box_->getContentSize().height;
  const float th = title_->getContentSize().height;
  return Vec2(0.5f * bw - 0.5f * rowWidth_, bh - 2 * th - rowHeight_ - row * (gap_ + rowHeight_));
}

// Takes the flag from the sound manager each time, so callers must store a new value first.
// Switching back returns row 0 to its list place and shows the others, which were hidden but never
// moved.
void SoundOptionLayer::updateInterfaceForDisableAll() {
  const bool silent = sounds()->getDisableAll();
  const float bw = box_->getContentSize().width;
  const float bh = box_->getContentSize().height;
  rows_[0]->setPosition(silent ? Vec2(0.5f * bw - 0.5f * rowWidth_, 0.5f * bh) : rowPlace(0));
  for (int i = 1; i < kRows; ++i) rows_[i]->setVisible(!silent);
}

void SoundOptionLayer::disable_all(plat::Ref* toggle) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* item = dynamic_cast<plat::MenuItemToggle*>(toggle);
  const bool silent = !sounds()->getDisableAll();
  sounds()->setDisableAll(silent);
  updateInterfaceForDisableAll();
  // The state is set from the value just stored, so the picture agrees with the setting whatever
  // the toggle showed before.
  if (item) item->setSelectedIndex(silent ? kOnState : kOffState);
}

// The new value comes from the getter and not from the toggle, so the setting still changes if the
// sender is not a toggle; only the picture is then left alone.
void SoundOptionLayer::flip(plat::Ref* toggle, bool (*get)(), void (*set)(bool)) {
  TIVOKA_MAIN_THREAD_ONLY();
  const bool on = !get();
  set(on);
  if (auto* item = dynamic_cast<plat::MenuItemToggle*>(toggle)) item->setSelectedIndex(on ? kOnState : kOffState);
}

void SoundOptionLayer::game_Request_Sound(plat::Ref* toggle) { flip(toggle, getGameRequest, setGameRequest); }
void SoundOptionLayer::effects_Sound(plat::Ref* toggle) { flip(toggle, getEffects, setEffects); }
void SoundOptionLayer::player_Turn_Sound(plat::Ref* toggle) { flip(toggle, getPlayerTurn, setPlayerTurn); }
void SoundOptionLayer::time_Over_notification(plat::Ref* toggle) { flip(toggle, getTimeOver, setTimeOver); }
void SoundOptionLayer::vibrate_Device(plat::Ref* toggle) { flip(toggle, getVibrate, setVibrate); }

void SoundOptionLayer::acceptTouchesOnPopUp() {
  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [this](plat::Touch* touch, plat::Event*) {
    // The box's bounds are in this layer's coordinates, so the touch is converted into the same
    // space before the test.
    if (!box_->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()))) outsideTouch_ = true;
    // Claiming the touch wherever it starts brings its end to onTouchEnded and, with swallowing
    // on, keeps it from the screen below.
    return true;
  };
  touches->onTouchEnded = [this](plat::Touch* touch, plat::Event*) {
    if (!box_->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation())) && outsideTouch_) {
      outsideTouch_ = false;
      // Holds the popup until the callback is done, because removal may release the last reference
      // to it.
      plat::RefPtr<SoundOptionLayer> keep(this);
      removeFromParentAndCleanup(true);
    }
  };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, this);
  lobbyui::listenForKeys(this, [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

void SoundOptionLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Each key that arrives here is stopped, not just the back key, so listeners further along do
  // not react while the popup is open.
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) {
    plat::RefPtr<SoundOptionLayer> keep(this);
    removeFromParentAndCleanup(true);
  }
}
