/*
 * Builds the popup when the layer enters the scene, then closes it on the back key or on a touch
 * released outside the box. Creation only stores the port and init only the visible size; onEnter
 * lays out everything from that size and registers input last, when the box exists. Sizes flow
 * downward: box from screen, panel from box, text column from icon, and the product and account
 * lines from the version label between them. Both ways of closing end in backButton.
 */
#include "Classes/lobby/AboutGameLayer.h"


#include "Classes/lobby/LobbyHub.h"
#include "Classes/lobby/PopupKit.h"
#include "Classes/lobby/PopupParts.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kTitleFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kBodyFont = "helvetica.ttf";

// Falls back to a sprite without a picture, so a missing file costs the artwork and the layout
// goes on.
plat::Scale9Sprite* fromFile(const std::string& file) {
  if (plat::Scale9Sprite* made = plat::Scale9Sprite::create(file)) return made;
  return plat::Scale9Sprite::create();
}

}  // namespace

AboutGameLayer* AboutGameLayer::createAboutLayer() { return create(); }

AboutGameLayer* AboutGameLayer::create() {
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::createNode<AboutGameLayer>();
}

AboutGameLayer* AboutGameLayer::createAboutLayer(std::weak_ptr<SettingsPort> port) {
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::createNode<AboutGameLayer>(std::move(port));
}

bool AboutGameLayer::init() {
  if (!plat::Layer::init()) return false;
  visible_ = plat::Director::getInstance()->getVisibleSize();
  return true;
}

// An address of 25 characters stays on the first line; one of 26 gets the line break. An empty
// address leaves just the prefix.
std::string AboutGameLayer::accountLine(const std::string& address) {
  return std::string("Your account id") + (address.size() >= kLongAddress ? ": \n" : ": ") + address;
}

void AboutGameLayer::onEnter() {
  plat::Layer::onEnter();
  const float W = visible_.width;
  const float H = visible_.height;
  auto* shade = plat::LayerGradient::create(plat::Color4B(0, 0, 0, 180), plat::Color4B(0, 0, 0, 180), Vec2(0.5f, 0.5f));
  shade->setContentSize(visible_);
  shade->setOpacity(216);
  addChild(shade);

  box_ = fromFile("transparentbg_new.png");
  box_->setContentSize(Size(0.9f * W, 0.7f * H));
  box_->setAnchorPoint(Vec2(0.5f, 0.5f));
  box_->setPosition(0.5f * W, 0.5f * H);
  addChild(box_);
  const float bw = box_->getContentSize().width;
  const float bh = box_->getContentSize().height;
  plat::Sprite* cross = popupkit::sprite("cross.png");
  // The cross is only measured: its height sets how much shorter the panel is than the box and how
  // tall the header is.
  const float ch = cross->getContentSize().height;

  plat::Scale9Sprite* panel = fromFile("tvka_popup.png");
  panel->setContentSize(Size(bw, bh - ch));
  const float pw = panel->getContentSize().width;
  const float ph = panel->getContentSize().height;
  panel->setAnchorPoint(Vec2(0.5f, 0.5f));
  // Centred on half its own height, the panel stands on the box's bottom edge and leaves the strip
  // of height ch free at the top for the header.
  panel->setPosition(0.5f * bw, 0.5f * ph);
  box_->addChild(panel);

  plat::Label* title = popupkit::label("About Game", kTitleFont, ScreenHelpers::GET_FONT_SIZE_HEADING());
  plat::Scale9Sprite* header = fromFile("tvka_popupheader.png");
  header->setContentSize(Size(1.5f * title->getContentSize().width, 1.2f * ch));
  header->setAnchorPoint(Vec2(0.5f, 0.5f));
  header->setPosition(0.5f * bw, bh - header->getContentSize().height);
  title->setAnchorPoint(Vec2(0.5f, 0.5f));
  title->setPosition(0.5f * header->getContentSize().width, 0.5f * header->getContentSize().height);
  header->addChild(title);
  box_->addChild(header);

  plat::Sprite* icon = popupkit::sprite("tivoka_icon.png");
  const Size iconSize = icon->getContentSize();
  // Brings the icon to 100 units wide whatever the picture's size, so one 200 wide is scaled by
  // 0.5. The test avoids dividing by zero for an empty picture.
  if (iconSize.width > 0) icon->setScale(100.0f / iconSize.width);
  const float scaledWidth = icon->getScale() * iconSize.width;
  icon->setPosition(0.5f * scaledWidth + 30, 0.5f * bh);
  // As a child of the icon the divider is placed in unscaled icon units and shrinks with it. For a
  // 200 by 200 icon it runs from -100 to 300, centred on the icon's height, and shows 200 tall at
  // scale 0.5.
  auto* divider = plat::LayerColor::create(plat::Color4B(5, 33, 5, 255), 4, 2 * iconSize.height);
  divider->setPosition(iconSize.width + 20, -0.5f * iconSize.height);
  icon->addChild(divider);
  panel->addChild(icon);

  // Left edge of the three text lines. An icon 100 wide on screen has its centre at 80, which
  // gives 80 * 1.2 + 90 = 186.
  const float x = icon->getPositionX() * 1.2f + 90;
  version_ = popupkit::label("version :" + zorva::DeviceHelper::getInstance()->getAppVersion(), kBodyFont,
                             ScreenHelpers::GET_FONT_SIZE_SMALL());
  version_->setAnchorPoint(Vec2(0, 0.5f));
  version_->setPosition(x, 0.5f * bh);
  panel->addChild(version_);

  plat::Label* product = popupkit::label(kProductLine, kBodyFont, ScreenHelpers::GET_FONT_SIZE_LARGE());
  product->setAnchorPoint(Vec2(0, 0));
  product->setPosition(x, version_->getPositionY() + version_->getContentSize().height);
  panel->addChild(product);

  std::shared_ptr<SettingsPort> hub = port();
  const CFriend* mine = hub ? hub->getMineInfo() : nullptr;
  // With the port gone, no own info or an invalid id the address is empty, and the label is still
  // made.
  const std::string address = mine && mine->GetJid().IsValid() ? mine->GetJid().BareJid().Str() : std::string();
  account_ = popupkit::label(accountLine(address), kBodyFont, ScreenHelpers::GET_FONT_SIZE_SMALL());
  // The width ends 10 short of the panel's right edge so that a long address wraps. The top anchor
  // set next makes extra lines grow downward, away from the version line.
  account_->setDimensions(pw - x - 10, 0);
  account_->setAnchorPoint(Vec2(0, 1));
  account_->setPosition(x, version_->getPositionY() - version_->getContentSize().height);
  panel->addChild(account_);

  acceptTouchesOnPopUp();
}

void AboutGameLayer::acceptTouchesOnPopUp() {
  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  // Claiming each touch, together with swallowing, keeps it from the screen underneath, and is
  // also what makes the end of the touch arrive here.
  touches->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
  touches->onTouchEnded = [this](plat::Touch* touch, plat::Event*) {
    // In the box's own space its lower left corner is 0,0, so the test needs only the box's size.
    const Vec2 point = box_->convertToNodeSpace(touch->getLocation());
    const Size size = box_->getContentSize();
    if (!plat::Rect(0, 0, size.width, size.height).containsPoint(point)) backButton(nullptr);
  };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, box_);
  lobbyui::listenForKeys(this, [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

void AboutGameLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Stopped before the key is looked at, so other keys do not travel on to later listeners either.
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) backButton(nullptr);
}

void AboutGameLayer::backButton(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Holds the layer until the method returns; removal from the parent may drop the last other
  // reference.
  plat::RefPtr<AboutGameLayer> keep(this);
  plat::EventDispatcher* dispatcher = plat::EventDispatcher::getInstance();
  // Touches were registered on the box and keys on the layer, so both targets are cleared. The box
  // is null if the layer was never entered.
  if (box_) dispatcher->removeEventListenersForTarget(box_, true);
  dispatcher->removeEventListenersForTarget(this, true);
  removeFromParentAndCleanup(true);
}
