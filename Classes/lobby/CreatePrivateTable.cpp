/*
 * Lets the player choose a private table level with a slider and passes the choice to the hub.
 * onEnter() builds the view; slideBarCB() turns the slider's percentage into an entry of the hub's
 * level list and stores its stake, level and minimum; createTableCB() works from those stored
 * values. The level list and the balance are fetched from the hub whenever they are needed, not
 * kept. The hub may be gone at any point: the list is then empty, the balance text blank, and
 * Create Table leads to the money notice.
 */
#include "Classes/lobby/CreatePrivateTable.h"

#include "Classes/game/Money.h"
#include "Classes/game/TableLimits.h"
#include "Classes/lobby/PopupKit.h"
#include "Classes/lobby/PopupParts.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/MoneyUpdatePopUp.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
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
constexpr const char* kTitleFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kCloseKey = "CreatePrivateTable.close";

// A missing hub reads as an empty list, so callers need to test only for empty.
ReadOnlyList<LevelChipsInfo> levels(const InvitationsPort* hub) {
  return hub ? hub->levels() : ReadOnlyList<LevelChipsInfo>();
}

std::string balanceText(const InvitationsPort* hub) { return hub ? hub->getMoney() : std::string(); }

std::string stakeText(const std::string& chips) { return "1 Point : " + chips + " Chips"; }

// A range end: the stake read and written back in decimal, or the text as
// the server wrote it when it is no whole number.
std::string rangeText(const std::string& chipsPerPoint) {
  const std::optional<int64_t> stake = CreatePrivateTable::readAmount(chipsPerPoint, "chipsperpoint");
  return stake ? std::to_string(*stake) : chipsPerPoint;
}

// The balance reaches the minimum: both are whole numbers and the balance
// is at least (`strictly`: above) the minimum.
bool reaches(const std::optional<int64_t>& balance, const std::optional<int64_t>& minimum, bool strictly) {
  // A value that could not be read never passes. With balance and minimum both 600 the loose
  // comparison holds and the strict one does not.
  if (!balance || !minimum) return false;
  return strictly ? *balance > *minimum : *balance >= *minimum;
}

}  // namespace

std::optional<int64_t> CreatePrivateTable::readAmount(const std::string& text, const std::string& field) {
  if (std::optional<money::Amount> amount = money::read(text)) return amount->value();
  // The log entry carries the field's name, the raw text and the reason, which is left blank if
  // none is given.
  tablelimits::logRefusal("private table popup", {field, text, money::whyNotAnAmount(text).value_or("")});
  return std::nullopt;
}

CreatePrivateTable* CreatePrivateTable::createLayer() { return create(); }

CreatePrivateTable* CreatePrivateTable::create() {
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::createNode<CreatePrivateTable>();
}

CreatePrivateTable* CreatePrivateTable::create(std::weak_ptr<InvitationsPort> port) {
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::createNode<CreatePrivateTable>(std::move(port));
}

bool CreatePrivateTable::init() {
  if (!plat::Layer::init()) return false;
  const Size window = plat::Director::getInstance()->getWinSize();
  addChild(plat::LayerColor::create(plat::Color4B(0, 0, 0, 125), window.width, window.height));
  // Create Table uses these three values until slideBarCB() has picked a level, and goes on using
  // them if the level list is empty.
  chipsPerPoint_ = "1";
  level_ = "1";
  minimum_ = 600;
  return true;
}

plat::Scale9Sprite* CreatePrivateTable::getSpriteWithText(const std::string& text, const std::string& image) {
  plat::Label* label = popupkit::label(text, kTitleFont, ScreenHelpers::GET_FONT_SIZE_REGULAR());
  plat::Scale9Sprite* face = popupkit::scale9(image);
  // The face grows with its text: a label of 100 by 30 gives a button of 150 by 60.
  face->setContentSize(Size(1.5f * label->getContentSize().width, 2 * label->getContentSize().height));
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  label->setPosition(0.5f * face->getContentSize().width, 0.5f * face->getContentSize().height);
  face->addChild(label);
  return face;
}

void CreatePrivateTable::onEnter() {
  plat::Layer::onEnter();
  const Size visible = plat::Director::getInstance()->getVisibleSize();
  const float W = visible.width;
  const float H = visible.height;
  const float regular = ScreenHelpers::GET_FONT_SIZE_REGULAR();

  uikit::swallowPopupTouches(this, [this](plat::Touch* touch) {
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    // Looked up by tag at touch time, because this callback is set up before the panel exists.
    // Touches on the panel do nothing here; those beside it but within the layer close the popup.
    plat::Node* panel = getChildByTag(kPanelTag);
    if (panel && panel->getBoundingBox().containsPoint(point)) return;
    const Size own = getContentSize();
    if (plat::Rect(0, 0, own.width, own.height).containsPoint(point)) closeWindow(0);
  });

  plat::Scale9Sprite* panel = popupkit::scale9("transparentbg_new.png");
  panel->setContentSize(Size(0.8f * W, 0.7f * H));
  panel->setAnchorPoint(Vec2(0.5f, 0.5f));
  panel->setPosition(0.5f * W, 0.5f * H);
  // Depth 1 keeps the panel above the glow, which is added later at depth 0.
  addChild(panel, 1, kPanelTag);
  const float pw = panel->getContentSize().width;
  const float ph = panel->getContentSize().height;

  // Never added to the scene; its size sets the header's height here and the cross button's place
  // further down.
  plat::Sprite* cross = popupkit::sprite("cross.png");
  plat::Scale9Sprite* header = popupkit::scale9("newheader.png");
  header->setContentSize(Size(pw, 1.2f * cross->getContentSize().height));
  const float hw = header->getContentSize().width;
  const float hh = header->getContentSize().height;
  header->setAnchorPoint(Vec2(0.5f, 0.5f));
  header->setPosition(0.5f * pw, ph - 0.5f * hh);
  // Written once on entering. A later change of the balance does not alter this text, though the
  // slider and Create Table read the balance afresh.
  plat::Label* balance = popupkit::label("You have " + balanceText(port().get()) + " chips", kBodyFont,
                                         ScreenHelpers::GET_FONT_SIZE_LARGE());
  balance->setAnchorPoint(Vec2(0.5f, 0.5f));
  balance->setPosition(0.5f * hw, 0.5f * hh);
  header->addChild(balance);
  panel->addChild(header);

  plat::Sprite* glow = popupkit::sprite("tvka_private_glow.png");
  glow->setPosition(0.5f * W, 0.5f * H);
  const Size glowBox = glow->getBoundingBox().size;
  // Stretches the glow to 1.8 times the panel's width and twice its height, each axis on its own.
  // A panel 640 wide and a glow 320 wide give 1.8 * 640 / 320 = 3.6. The test avoids dividing by
  // zero.
  if (glowBox.width > 0 && glowBox.height > 0) glow->setScale(1.8f * pw / glowBox.width, 2.0f * ph / glowBox.height);
  addChild(glow, 0);

  plat::Scale9Sprite* inner = popupkit::scale9("newpopupbg1.png");
  // Fills the panel below the header, so its centre lies at half its own height.
  inner->setContentSize(Size(pw, ph - hh));
  const float iw = inner->getContentSize().width;
  const float ih = inner->getContentSize().height;
  inner->setAnchorPoint(Vec2(0.5f, 0.5f));
  inner->setPosition(0.5f * pw, 0.5f * ih);
  panel->addChild(inner);

  plat::Label* caption = popupkit::label("Chips per point", kBodyFont, regular);
  caption->setAnchorPoint(Vec2(0, 1));
  // The x of 0 is provisional. The slider is placed from the caption's height, and the caption
  // then moves to the slider's left end.
  caption->setPosition(0, ih - 20);
  inner->addChild(caption, 3);

  // The two ends of the scale are the list's first and last entries in the hub's order, with no
  // sorting here. An empty list shows "0" at both ends, and a single level shows the same stake
  // twice.
  std::string first = "0";
  std::string last = "0";
  if (const ReadOnlyList<LevelChipsInfo> list = levels(port().get()); !list.empty()) {
    first = rangeText(list.at(0)->chipsPerPoint);
    last = rangeText(list.at(static_cast<long>(list.size()) - 1)->chipsPerPoint);
  }

  slider_ = plat::Slider::create();
  slider_->loadBarTexture("sliderbg.png");
  slider_->loadSlidBallTextures("tap_1_normal.png", "tap_1_pressed.png", "");
  slider_->loadProgressBarTexture("filler_slider.png");
  slider_->setScale9Enabled(true);
  slider_->setCapInsets(plat::Rect(0, 0, 0, 0));
  slider_->setContentSize(Size(0.7f * iw, 6));
  // Only measured, to space the rows around the knob; if the picture cannot be loaded, fixed
  // distances are used instead.
  plat::Sprite* ball = plat::Sprite::create("tap_1_normal.png");
  const float ballHeight = ball ? ball->getContentSize().height : 0;
  const float captionBottom = caption->getPositionY() - caption->getContentSize().height - 20;
  // Example with ih 300, a caption 30 high and a knob 40 high: captionBottom is 280 - 30 - 20 =
  // 230, the slider lies at 190, the range labels hang from 230 and the stake is centred at 150.
  slider_->setPosition(Vec2(0.5f * iw, ball ? captionBottom - ballHeight : captionBottom - 30));
  slider_->addEventListener([this](plat::Ref* sender, plat::Slider::EventType type) { slideBarCB(sender, type); });
  slider_->setPercent(0);
  inner->addChild(slider_, 2);
  // The slider's position is its centre, so its ends lie half a width to either side. The caption
  // and the range labels line up with them.
  const float sliderLeft = slider_->getPositionX() - 0.5f * slider_->getContentSize().width;
  const float sliderRight = slider_->getPositionX() + 0.5f * slider_->getContentSize().width;
  caption->setPositionX(sliderLeft);

  const float rangeY = ball ? slider_->getPositionY() + ballHeight
                            : slider_->getPositionY() + slider_->getContentSize().height + 20;
  plat::Label* low = popupkit::label(first, kBodyFont, regular);
  low->setAnchorPoint(Vec2(0, 1));
  low->setAlignment(plat::TextHAlignment::LEFT);
  low->setPosition(sliderLeft, rangeY);
  inner->addChild(low, 4);
  plat::Label* high = popupkit::label(last, kBodyFont, regular);
  high->setAnchorPoint(Vec2(1, 1));
  high->setAlignment(plat::TextHAlignment::RIGHT);
  high->setPosition(sliderRight, rangeY);
  inner->addChild(high, 5);

  stakeLabel_ = popupkit::label(stakeText(first), kBodyFont, regular);
  stakeLabel_->setAnchorPoint(Vec2(0.5f, 0.5f));
  stakeLabel_->setPosition(0.5f * iw, ball ? slider_->getPositionY() - ballHeight
                                           : slider_->getPositionY() - slider_->getContentSize().height - 30);
  inner->addChild(stakeLabel_, 2);

  auto* create = plat::MenuItemSprite::create(getSpriteWithText(kCreateText, "newbluebtnbg.png"), nullptr,
                                              [this](plat::Ref* sender) { createTableCB(sender); });
  // Centres the button between the inner panel's bottom and a point just under the stake. With the
  // stake at 150 and 30 high, y is 0.5 * (150 - 21) = 64.5.
  create->setPosition(0.5f * iw, 0.5f * (stakeLabel_->getPositionY() - 0.7f * stakeLabel_->getContentSize().height));
  createButton_ = create;
  plat::Menu* menu = plat::Menu::create(create);
  menu->setPosition(0, 0);
  inner->addChild(menu, 2);

  auto* crossItem = plat::MenuItemSprite::create(popupkit::sprite("cross.png"), popupkit::sprite("cross.png"),
                                                 [this](plat::Ref* sender) { Goback(sender); });
  crossItem->setPosition(hw - 0.6f * cross->getContentSize().width, 0.5f * hh);
  crossItem->setScale(0.9f);
  crossItem->setVisible(false);
  plat::Menu* crossMenu = plat::Menu::create(crossItem);
  crossMenu->setPosition(0, 0);
  header->addChild(crossMenu, 2);

  lobbyui::listenForKeys(this, [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

void CreatePrivateTable::onExit() { plat::Layer::onExit(); }

void CreatePrivateTable::slideBarCB(plat::Ref*, plat::Slider::EventType type) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Other slider events are ignored, and so is a call made before onEnter() has created the
  // slider.
  if (type != plat::Slider::EventType::ON_PERCENTAGE_CHANGED || !slider_) return;
  // At 100 the index below would equal the list size, one past the end, so the slider is held at
  // 99.
  if (slider_->getPercent() == 100) slider_->setPercent(99);
  const ReadOnlyList<LevelChipsInfo> list = levels(port().get());
  if (list.empty()) return;
  // Splits the range evenly among the levels. With 5 levels, 0 to 19 gives index 0, 20 to 39 gives
  // 1, and 99 gives 495 / 100 = 4. Multiplying first matters: in whole numbers, dividing by 100
  // first would always give 0.
  const size_t index = static_cast<size_t>(slider_->getPercent()) * list.size() / 100;
  if (index >= list.size()) return;
  const LevelChipsInfo& chosen = *list.at(static_cast<long>(index));
  chipsPerPoint_ = chosen.chipsPerPoint;
  level_ = chosen.level;
  // A minimum that cannot be read is stored as none, which no balance reaches, so the level
  // appears dimmed and cannot be created.
  minimum_ = readAmount(chosen.minAmountRequired, "minamountreq");
  stakeLabel_->setString(stakeText(chipsPerPoint_));
  stakeLabel_->setColor(plat::Color3B::WHITE);
  const bool reached = reaches(readAmount(balanceText(port().get()), "money"), minimum_, false);
  // Dimming is only a hint; the button stays active and createTableCB() makes the decision.
  stakeLabel_->setOpacity(reached ? 255 : 100);
}

void CreatePrivateTable::createTableCB(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Holds the popup alive through the hub calls and its own removal at the end.
  plat::RefPtr<CreatePrivateTable> keep(this);
  std::shared_ptr<InvitationsPort> hub = port();
  // The balance is read again at the press, so chips gained or spent since the last slide count.
  // It has to be strictly above the minimum.
  if (hub && reaches(readAmount(balanceText(port().get()), "money"), minimum_, true)) {
    hub->createPrivateTable(level_);
    hub->showMessageDialog(kCreatingMessage);
  } else if (MoneyUpdatePopUp* notice = MoneyUpdatePopUp::createPopUp(kPoorMessage, kMoneyNoticeTag)) {
    // The notice needs a UI hub of its own; without the invitations hub it gets an empty handle.
    notice->handPort(hub ? hub->kitHandle() : std::weak_ptr<UiHub>());
  }
  // The popup goes away after either outcome, without waiting for the table to be created.
  removeFromParentAndCleanup(true);
}

void CreatePrivateTable::Goback(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::RefPtr<CreatePrivateTable> keep(this);
  removeFromParentAndCleanup(true);
}

// The unused float fits the form of a scheduled callback; an outside tap passes 0. A call still
// scheduled under the close key is cancelled first, so it cannot fire after the popup has been
// removed.
void CreatePrivateTable::closeWindow(float) {
  if (isScheduled(kCloseKey)) unschedule(kCloseKey);
  plat::RefPtr<CreatePrivateTable> keep(this);
  removeFromParentAndCleanup(true);
}

void CreatePrivateTable::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Keys other than back are swallowed as well, so they do not reach the screens beneath.
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) Goback(nullptr);
}
