/*
 * Shows the settings as a table whose rows are plain strings, and the string is also the row's
 * identity. init fills the list and its measures, onEnter creates the table, and the table then
 * calls back for the count, sizes and cells. A tap is matched by the row's text and sent to the
 * hub, a helper or a further popup. The switches are drawn from the hub's values; a tap on one
 * runs through flip, which changes the hub, the stored key and the picture together.
 */
#include "Classes/lobby/SettingLayer.h"


#include "Classes/lobby/AboutGameLayer.h"
#include "Classes/lobby/ApplicationRatingManager.h"
#include "Classes/lobby/PopupKit.h"
#include "Classes/lobby/PopupParts.h"
#include "Classes/lobby/SoundOptionLayer.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/Scale9SpriteBase.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SpriteBase.h"
#include "GameLib/services/device/PushNotificationHelper.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/Check.h"
#include "platform/MainThread.h"
#include "platform/UserDefault.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kTitleFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kBodyFont = "helvetica.ttf";
constexpr const char* kOptionBackground = "tvka_shop_skubg2.png";
constexpr const char* kSectionBackground = "tvka_lb_mainplayer.png";
const plat::Color3B kOptionTint(17, 69, 200);

void logDebug(const char* tag, const std::string& text) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, tag, text);
}

// Tries the registered nine-slice pictures first and leaves any other key to popupkit's lookup.
plat::Scale9Sprite* keyed9(const std::string& key) {
  if (plat::Scale9Sprite* made = Scale9SpriteBase::scale9SpriteWithKey(key)) return made;
  return popupkit::scale9(key);
}

}  // namespace

SettingLayer* SettingLayer::createSettingLayer() { return create(); }

SettingLayer* SettingLayer::create() {
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::createNode<SettingLayer>();
}

SettingLayer* SettingLayer::create(std::weak_ptr<SettingsPort> port) {
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::createNode<SettingLayer>(std::move(port));
}

SettingLayer::~SettingLayer() = default;

bool SettingLayer::init() {
  if (!plat::Layer::init()) return false;
  visible_ = plat::Director::getInstance()->getVisibleSize();
  auto* shade = plat::LayerGradient::create(plat::Color4B(0, 0, 0, 200), plat::Color4B(0, 0, 0, 200), Vec2(0.5f, 0.5f));
  shade->setContentSize(visible_);
  shade->setOpacity(216);
  addChild(shade);
  tableWidth_ = static_cast<int>(visible_.width);
  rowHeight_ = kRowHeight;
  sectionHeight_ = kSectionHeight;
  margin_ = kMargin;
  // The count is taken after the rows are added, and the measures above are set by then too,
  // because the table relies on all of them once onEnter creates it.
  addAllOptions();
  rowCount_ = static_cast<int>(rows_.size());
  return true;
}

// The rows show in this order. Each text is compared literally in isSection, isToggleButtonNeeded,
// tableCellAtIndex and tableCellTouched, so a changed wording has to be changed there too or the
// row loses its heading look, switch or action. The function appends, so a second call would
// double the list while rowCount_ kept the old count.
void SettingLayer::addAllOptions() {
  for (const char* text : {"Account", "Logout", "Rate Us", "Game Options", "Sound Options", "Push Notifications",
                           "Activity Notification Messages", "Table Chat Active", "About", "About Game",
                           "Help & Support", "Privacy & Legal", "Terms and Conditions"})
    rows_.push_back(text);
}

bool SettingLayer::isSection(const std::string& text) {
  return text == "Account" || text == "Game Options" || text == "About";
}

bool SettingLayer::isToggleButtonNeeded(const std::string& text) {
  return text == "Push Notifications" || text == "Activity Notification Messages" || text == "Table Chat Active";
}

void SettingLayer::onEnter() {
  plat::Layer::onEnter();
  const float W = visible_.width;
  const float H = visible_.height;
  uikit::swallowPopupTouches(this, nullptr);

  plat::Scale9Sprite* header = keyed9("bg.png");
  header->setAnchorPoint(Vec2(0, 0));
  header->setContentSize(Size(W, kHeaderHeight));
  header->setPosition(0, H - kHeaderHeight);
  plat::Label* title = popupkit::label("Settings", kTitleFont, ScreenHelpers::GET_FONT_SIZE_HEADING());
  title->setAnchorPoint(Vec2(0.5f, 0.5f));
  title->setPosition(0.5f * W, 0.5f * kHeaderHeight);
  header->addChild(title);

  // The table takes what the header leaves: a visible height of 640 gives 640 - 80 = 560.
  tableHeight_ = static_cast<int>(H - kHeaderHeight);
  tableView_ = plat::TableView::create(this, Size(static_cast<float>(tableWidth_), static_cast<float>(tableHeight_)));
  tableView_->setDirection(plat::TableView::Direction::VERTICAL);
  tableView_->setVerticalFillOrder(plat::TableView::VerticalFillOrder::TOP_DOWN);
  // tableWidth_ is the visible width cut to a whole number, so this only centres the lost
  // fraction: 1136.5 gives 1136 and an offset of 0.25.
  tableView_->setPosition((W - tableWidth_) / 2, 0);
  tableView_->setDelegate(this);
  addChild(tableView_);
  // Added after the table at the same depth, so the header is drawn over rows that scroll up
  // beneath it.
  addChild(header, 0, kHeaderTag);
  tableView_->reloadData();

  lobbyui::listenForKeys(this, [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

void SettingLayer::onExit() { plat::Layer::onExit(); }

void SettingLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) {
    // Removal may drop the last reference from the scene; this one keeps the layer alive until the
    // handler returns.
    plat::RefPtr<SettingLayer> keep(this);
    removeFromParentAndCleanup(true);
  }
}

Size SettingLayer::tableCellSizeForIndex(plat::TableView*, ssize_t idx) {
  // The range check comes before the lookup in rows_; an index outside the list gets the plain row
  // height.
  const bool section = idx >= 0 && idx < rowCount_ && isSection(rows_[idx]);
  return Size(static_cast<float>(tableWidth_), static_cast<float>(section ? sectionHeight_ : rowHeight_));
}

// Builds the row's whole content on each call, so a cell that scrolls back in shows the hub's
// switch as it is then. An index outside the list gives a cell without content.
plat::TableViewCell* SettingLayer::tableCellAtIndex(plat::TableView* table, ssize_t idx) {
  plat::TableViewCell* cell = uikit::emptiedCell(table);
  if (idx < 0 || idx >= rowCount_) return cell;
  const std::string& text = rows_[idx];
  const bool section = isSection(text);
  // A heading's background is a little lower than its cell, 49 of 50 units, which leaves a thin
  // gap; an option fills its full 80.
  const int height = section ? static_cast<int>(sectionHeight_ * 0.98f) : rowHeight_;
  const float fontSize = section ? ScreenHelpers::GET_FONT_SIZE_REGULAR() : ScreenHelpers::GET_FONT_SIZE_LARGE();
  const char* key = section ? kSectionBackground : kOptionBackground;

  plat::Scale9Sprite* background = keyed9(key);
  if (!section) {
    background->setColor(kOptionTint);
    // The tint is the row's; its label and switch keep their own colours.
    background->setCascadeColorEnabled(false);
  }
  background->setContentSize(Size(static_cast<float>(tableWidth_), static_cast<float>(height)));
  background->setAnchorPoint(Vec2(0, 0));
  background->setPosition(0.5f * cell->getContentSize().width, 0.5f * cell->getContentSize().height);
  cell->addChild(background, 0, kRowBackgroundTag);

  // Only the shown text gets the suffix. The string in rows_ stays as it is, so the comparison on
  // a tap still matches.
  const std::string shown = text == "Help & Support" ? text + " : " : text;
  plat::Label* label = popupkit::label(shown, kBodyFont, static_cast<float>(static_cast<int>(fontSize)));
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  // The label is anchored at its centre, so half its width is added to the margin to line up the
  // left edges: a label 120 wide is centred at 80 and starts at 20.
  label->setPosition(0.5f * label->getContentSize().width + margin_, 0.5f * height);
  background->addChild(label);

  if (!section && isToggleButtonNeeded(text)) {
    plat::Sprite* picture = SpriteBase::spriteWithKey("onbtn.png");
    if (!picture) picture = popupkit::sprite("onbtn.png");
    picture->setScale(1.5f);
    // The content size leaves out the scale. A picture 100 wide is drawn 150 wide; in a table 1000
    // wide its centre is at 1000 - 80 - 20 = 900 and its right edge at 975.
    picture->setPosition(tableWidth_ - 0.8f * picture->getContentSize().width - margin_, 0.5f * height);
    // flip finds the picture again by this tag beneath the background's tag, so the nesting and
    // both tags must stay in step with it.
    background->addChild(picture, 0, kSwitchTag);
    std::shared_ptr<SettingsPort> hub = port();
    // Without a hub the switch is drawn as off.
    bool on = false;
    if (hub) {
      if (text == "Push Notifications") on = hub->isPushEnabled();
      if (text == "Activity Notification Messages") on = hub->isActivityNotificationOn();
      if (text == "Table Chat Active") on = hub->isChatNotificationOn();
    }
    if (on)
      setSelected(picture);
    else
      setUnSelected(picture);
  }
  return cell;
}

// Changes only the texture of the existing sprite, so its scale, place and tag stay and flip can
// find it again.
void SettingLayer::setSelected(plat::Sprite* picture) {
  if (picture) picture->setTexture("onbtn.png");
}

void SettingLayer::setUnSelected(plat::Sprite* picture) {
  if (picture) picture->setTexture("offbtn.png");
}

void SettingLayer::tableCellTouched(plat::TableView*, plat::TableViewCell* cell) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!cell || cell->getIdx() < 0 || cell->getIdx() >= rowCount_) return;
  // A copy, since it is still needed for the log line after the action has run.
  const std::string text = rows_[cell->getIdx()];
  if (isSection(text)) return;
  // An action such as logging out may take this layer off the scene, so it is held until the
  // function ends.
  plat::RefPtr<SettingLayer> keep(this);
  std::shared_ptr<SettingsPort> hub = port();
  if (text == "Logout") {
    if (hub) hub->doFBLogOut();
  } else if (text == "Rate Us") {
    ApplicationRatingManager::getInstance()->userTapOnRateButton();
  } else if (text == "Sound Options") {
    if (SoundOptionLayer* sounds = SoundOptionLayer::createSoundOption()) addChild(sounds, 0);
  } else if (text == "Push Notifications") {
    push_Notifications(cell);
  } else if (text == "Activity Notification Messages") {
    activity_Notification_Messages(cell);
  } else if (text == "Table Chat Active") {
    table_Chat_Active(cell);
  } else if (text == "About Game") {
    // The about popup gets the port handle itself and not a locked pointer, so it can look the hub
    // up when it needs it.
    if (AboutGameLayer* about = AboutGameLayer::createAboutLayer(portHandle())) addChild(about, 0);
  } else if (text == "Help & Support") {
    help_And_Support(cell);
  } else if (text == "Privacy & Legal") {
    privacy_and_legal(cell);
  } else if (text == "Terms and Conditions") {
    terms_and_conditions(cell);
  }
  logDebug("TABLE CELL TOUCHED", text);
}

bool SettingLayer::flip(plat::TableViewCell* cell, bool wasOn, const std::function<void(bool)>& setHubSwitch,
                        const char* key) {
  plat::Node* background = cell ? cell->getChildByTag(kRowBackgroundTag) : nullptr;
  auto* picture = background ? dynamic_cast<plat::Sprite*>(background->getChildByTag(kSwitchTag)) : nullptr;
  // Checked before anything is written, so a cell without a switch leaves the hub and the stored
  // key untouched.
  if (!picture) return false;
  plat::UserDefault* store = plat::UserDefault::getInstance();
  const bool on = !wasOn;
  // The hub, the store and the picture all get the same new value. With `wasOn` true, the hub is
  // set to false, the key is stored as false and flushed, and the picture turns to the off one.
  setHubSwitch(on);
  store->setBoolForKey(key, on);
  store->flush();
  if (on)
    setSelected(picture);
  else
    setUnSelected(picture);
  return true;
}

void SettingLayer::push_Notifications(plat::TableViewCell* cell) {
  std::shared_ptr<SettingsPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  // When nothing was flipped, the push registration is left alone too. The lambda may capture
  // `hub` by reference because flip calls it before returning.
  if (!flip(cell, hub->isPushEnabled(), [&hub](bool on) { hub->setPushEnabled(on); }, kPushKey)) return;
  zorva::PushNotificationHelper* push = zorva::PushNotificationHelper::getInstance();
  // Asks the hub again, so the registration follows the value the hub holds after the flip.
  if (hub->isPushEnabled()) {
    logDebug("SettingLayer", "push notifications on: registering the token");
    push->EnablePushNotification();
  } else {
    logDebug("SettingLayer", "push notifications off: unregistering the token");
    push->DisablePushNotification();
  }
}

void SettingLayer::activity_Notification_Messages(plat::TableViewCell* cell) {
  std::shared_ptr<SettingsPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  flip(cell, hub->isActivityNotificationOn(), [&hub](bool on) { hub->setActivityNotificationOn(on); }, kActivityKey);
}

void SettingLayer::table_Chat_Active(plat::TableViewCell* cell) {
  std::shared_ptr<SettingsPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  flip(cell, hub->isChatNotificationOn(), [&hub](bool on) { hub->setChatNotificationOn(on); }, kChatKey);
}

void SettingLayer::help_And_Support(plat::TableViewCell*) {
  std::shared_ptr<SettingsPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  PopUpDialog::createAndShowPopUpDialog(
      kHelpTitle, "Please write an email to : " + hub->getQueryAndSupportUrl(), "Write E-Mail", "Not Right Now",
      [weak = portHandle()](POPUP_CALLBACK_TYPE answer) {
        std::shared_ptr<SettingsPort> hub = weak.lock();
        if (answer == POPUP_CALLBACK_POSITIVE && hub) hub->sendEmailToSupport();
      },
      PopUpDialog::kNoticeTag);
}

void SettingLayer::privacy_and_legal(plat::TableViewCell*) {
  std::shared_ptr<SettingsPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->openInternalWebviewWithUrlAndTitle(hub->getPrivacyAndLegalUrl(), "Privacy & Legal");
}

void SettingLayer::terms_and_conditions(plat::TableViewCell*) {
  std::shared_ptr<SettingsPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->openInternalWebviewWithUrlAndTitle(hub->getTermsAndConditionsUrl(), "Terms & Conditions");
}
