/*
 * Builds the popup's whole node tree as the layer enters a scene, then lets it grow and settle.
 * The steps of createPlayerInfoView depend on their order, because they hand results on through
 * panel_ and child tags: the panel comes first, the level bar is placed from the ring, the name
 * from the bar and the chips from the name. Each step that shows player data asks port() again and
 * falls back to zero, empty text or no picture when it gets null. Back key, outside touch and
 * cross button all end in removePlayerInfoLayer.
 */
#include "Classes/lobby/PlayerInfoLayer.h"

#include <cstdlib>
#include <string>

#include "Classes/lobby/PopupKit.h"
#include "Classes/lobby/PopupParts.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/Mask.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/engine/Action.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

using plat::Color3B;
using plat::Color4B;
using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kTitleFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kBodyFont = "helvetica.ttf";

// Text that doesn't start with a number gives 0, so an empty level shows as "0" and gives the fill
// no width.
int readDecimal(const std::string& text) { return std::atoi(text.c_str()); }

// Size in the parent's coordinates with the node's own scale applied, unlike getContentSize, which
// ignores scale.
Size boxOf(const plat::Node* node) { return node->getBoundingBox().size; }

}  // namespace

PlayerInfoLayer* PlayerInfoLayer::createPlayerInfoLayer() {
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::createNode<PlayerInfoLayer>();
}

// The port arrives as a weak pointer, so opening the popup doesn't keep the hub alive. The
// building steps hold a shared_ptr only while they run.
PlayerInfoLayer* PlayerInfoLayer::createPlayerInfoLayer(std::weak_ptr<FriendsPort> port) {
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::createNode<PlayerInfoLayer>(std::move(port));
}

PlayerInfoLayer::~PlayerInfoLayer() = default;

bool PlayerInfoLayer::init() { return plat::Layer::init(); }

// The tree is built here and not in init, so getPanel() returns null until the layer has entered a
// scene.
void PlayerInfoLayer::onEnter() {
  plat::Layer::onEnter();
  visible_ = plat::Director::getInstance()->getVisibleSize();
  createPlayerInfoView();
  acceptTouchesOnPopUp();
  lobbyui::listenForKeys(this, [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

void PlayerInfoLayer::onExit() {
  plat::Layer::onExit();
  unscheduleUpdate();
  stopAllActions();
}

void PlayerInfoLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Stops every key, not just the back key, so listeners further down don't react while the popup
  // is open.
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) removePlayerInfoLayer();
}

void PlayerInfoLayer::backButton(plat::Ref*) { removePlayerInfoLayer(); }

void PlayerInfoLayer::removePlayerInfoLayer() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Leaving the parent may drop the last reference to this layer; keep delays destruction to the
  // end of the method. Callers must not touch the layer afterwards, which is why the call is the
  // last thing each of them does.
  plat::RefPtr<PlayerInfoLayer> keep(this);
  removeFromParentAndCleanup(true);
}

void PlayerInfoLayer::acceptTouchesOnPopUp() {
  uikit::swallowPopupTouches(this, [this](plat::Touch* touch) {
    // The panel is looked up by tag at the moment the touch ends. endsOutside also answers true
    // for a null node, so without a panel any touch closes the popup.
    if (popupkit::endsOutside(getChildByTag(kPanelTag), touch)) removePlayerInfoLayer();
  });
}

void PlayerInfoLayer::createPlayerInfoView() {
  visible_ = plat::Director::getInstance()->getVisibleSize();
  createBg();
  playerPopUpBg();
  addCrossButton();
  addPlayerAvatar();
  addPlayerLevelLayer();
  addPlayerNameLabel();
  addPlayerMoneyLabel();
  runAnimation();
}

void PlayerInfoLayer::createBg() {
  // Black at alpha 174 of 255, about 68 percent, dims what lies behind. It is added before the
  // panel at the same depth, so the panel draws over it.
  addChild(plat::LayerColor::create(Color4B(0, 0, 0, 174), visible_.width, visible_.height));
}

void PlayerInfoLayer::playerPopUpBg() {
  const Size window = plat::Director::getInstance()->getWinSize();
  panel_ = popupkit::scale9("tvka_popup.png");
  // The size follows the window while the position follows the visible area. A 1000 by 600 window
  // gives a panel of 560 by 324.
  panel_->setContentSize(Size(0.56f * window.width, 0.54f * window.height));
  panel_->setAnchorPoint(Vec2(0.5f, 0.5f));
  panel_->setPosition(0.5f * visible_.width, 0.5f * visible_.height);
  addChild(panel_, 0, kPanelTag);
  plat::Sprite* glow = popupkit::sprite("tvka_glowbg.png");
  const Size glowSize = glow->getContentSize();
  const Size panelBox = boxOf(panel_);
  // Stretches the glow to 1.7 times the panel on each axis: for a panel 560 wide and a picture 200
  // wide the factor is 1.7 * 560 / 200 = 4.76. A picture without a size stays unscaled, which
  // avoids dividing by zero.
  if (glowSize.width > 0 && glowSize.height > 0)
    glow->setScale(1.7f * panelBox.width / glowSize.width, 1.7f * panelBox.height / glowSize.height);
  glow->setPosition(0.5f * panel_->getContentSize().width, 0.5f * panel_->getContentSize().height);
  panel_->addChild(glow, -1);
}

void PlayerInfoLayer::addCrossButton() {
  // Called once for the normal and once for the selected face, since a node can have only one
  // parent. The transparent holder is twice the cross's width, giving a wider touch target: a 40
  // by 40 cross sits at (40, 20) in an 80 by 40 holder.
  auto face = [] {
    plat::Sprite* cross = popupkit::sprite("tvka_bonus_cross.png");
    plat::Scale9Sprite* holder = popupkit::scale9("transparentbg_new.png");
    const Size crossSize = cross->getContentSize();
    holder->setContentSize(Size(2 * crossSize.width, crossSize.height));
    cross->setPosition(crossSize.width, 0.5f * crossSize.height);
    holder->addChild(cross);
    return holder;
  };
  auto* item = plat::MenuItemSprite::create(face(), face(), [this](plat::Ref* sender) { backButton(sender); });
  const Size panelBox = boxOf(panel_);
  item->setPosition(0.95f * panelBox.width, 0.9f * panelBox.height);
  plat::Menu* menu = plat::Menu::create(item);
  menu->setPosition(0, 0);
  // Hidden: the popup closes with the back key or a touch outside.
  menu->setVisible(false);
  panel_->addChild(menu, 0, kCloseMenuTag);
}

void PlayerInfoLayer::addPlayerAvatar() {
  const Size panelBox = boxOf(panel_);
  plat::Sprite* ring = popupkit::sprite("playing_player_bg.png");
  ring->setPosition(0.5f * panelBox.width, 0.68f * panelBox.height);
  // The ring is added before any early return, because the level and name steps fetch it by tag
  // and use it unchecked, even when there is no avatar.
  panel_->addChild(ring, 0, kRingTag);
  std::shared_ptr<FriendsPort> hub = port();
  const CFriend* mine = hub ? hub->getMineInfo() : nullptr;
  if (!mine) return;
  plat::Sprite* picture = hub->getSpriteForId(mine->GetJid().BareJid().Str());
  if (!picture) return;
  // The picture is made larger than the circle so that its edges are cut off. With a ring 200
  // wide, r is 80 and the circle 160 across; a picture 100 wide is scaled by 160 / 80 = 2 to 200.
  // Each axis has its own factor, so a picture that isn't square is stretched to one.
  const float r = 0.4f * ring->getContentSize().width;
  const Size pictureSize = picture->getContentSize();
  if (pictureSize.width > 0 && pictureSize.height > 0)
    picture->setScale(2 * r / (0.8f * pictureSize.width), 2 * r / (0.8f * pictureSize.height));
  plat::ClippingNode* mask = Mask::getInstance()->getCircularMask(static_cast<float>(static_cast<int>(r)));
  mask->addChild(picture);
  mask->setPosition(0.5f * ring->getContentSize().width, 0.5f * ring->getContentSize().height);
  ring->addChild(mask);
}

void PlayerInfoLayer::addPlayerLevelLayer() {
  std::shared_ptr<FriendsPort> hub = port();
  const int maxLevels = hub ? readDecimal(hub->getMaxLevels()) : 0;
  const int level = hub ? readDecimal(hub->getLevel()) : 0;
  const float W = visible_.width;
  const float H = visible_.height;
  const Size panelBox = boxOf(panel_);
  plat::Node* ring = panel_->getChildByTag(kRingTag);

  plat::Sprite* badgePicture = popupkit::sprite("tvka_level.png");
  auto* badge = plat::LayerColor::create(Color4B(255, 255, 255, 0), badgePicture->getContentSize().width,
                                         badgePicture->getContentSize().height);
  // A layer normally ignores its anchor when placed; with this off, setPosition refers to the
  // badge's centre.
  badge->setIgnoreAnchorPointForPosition(false);
  badge->setAnchorPoint(Vec2(0.5f, 0.5f));
  badgePicture->setPosition(0.5f * badge->getContentSize().width, 0.5f * badge->getContentSize().height);
  badgePicture->setVisible(false);
  badge->addChild(badgePicture);
  plat::Label* badgeText =
      popupkit::label(std::to_string(level), kBodyFont, ScreenHelpers::GET_FONT_SIZE_SMALLEST(), Color3B::BLACK);
  badgeText->setAnchorPoint(Vec2(0.5f, 0.5f));
  badgeText->setPosition(badgePicture->getPosition());
  badge->addChild(badgeText);
  panel_->addChild(badge);

  plat::Label* secondName = popupkit::label(hub ? hub->getMyName() : std::string(), kBodyFont,
                                            ScreenHelpers::GET_FONT_SIZE_SMALLEST(), Color3B::YELLOW);
  panel_->addChild(secondName);

  plat::Scale9Sprite* bar = popupkit::scale9("tvka_userprofile_levelbg.png");
  // Works out to 0.011 * maxLevels * W: 10 levels on a width of 1000 give 110. The bar's centre
  // lies 0.75 ring heights below the ring's centre, a quarter of a height under its lower edge.
  bar->setContentSize(Size(maxLevels * 2.2f / 10 * 0.05f * W, 0.01f * H));
  bar->setPosition(0.55f * panelBox.width, ring->getPositionY() - 0.75f * boxOf(ring).height);
  panel_->addChild(bar, 0, kLevelBarTag);
  const Size barSize = bar->getContentSize();
  const Size badgeBox = boxOf(badge);
  // Possible only once the bar has its size and place: the badge's centre goes 0.6 of its width
  // left of the bar's left edge, leaving a gap of a tenth.
  badge->setPosition(bar->getPositionX() - 0.5f * barSize.width - 0.6f * badgeBox.width,
                     bar->getPositionY() + 0.1f * badgeBox.height);
  badge->setTag(kLevelBadgeTag);
  secondName->setAnchorPoint(Vec2(0, 0));
  secondName->setPosition(bar->getPositionX() - 0.5f * barSize.width,
                          bar->getPositionY() + 0.5f * barSize.height + 0.005f * H);

  plat::Scale9Sprite* fill = popupkit::scale9("tvka_userprofile_filler.png");
  fill->setAnchorPoint(Vec2(0, 0.5f));
  // Works out to 0.001 * maxLevels * level * W, so 10 levels, level 5 and a width of 1000 give 50
  // of the bar's 110.
  fill->setContentSize(Size(maxLevels * 0.05f * W / 5 / 10 * level, fill->getOriginalSize().height));
  fill->setPosition(0, 0.5f * barSize.height);
  bar->addChild(fill);

  badge->setVisible(false);
  // Hidden but kept in the tree: addPlayerNameLabel finds the bar by tag and reads its position
  // without a null check.
  bar->setVisible(false);
  secondName->setVisible(false);

  plat::Sprite* ringBadge = popupkit::sprite("tvka_level.png");
  ringBadge->setVisible(false);
  ringBadge->setPosition(0, 0.5f * boxOf(ring).height);
  plat::Label* ringBadgeText =
      popupkit::label(std::to_string(level), kBodyFont, ScreenHelpers::GET_FONT_SIZE_LARGE(), Color3B::BLACK);
  ringBadgeText->setAnchorPoint(Vec2(0.5f, 0.5f));
  ringBadgeText->setPosition(0.5f * ringBadge->getContentSize().width, 0.45f * ringBadge->getContentSize().height);
  ringBadge->addChild(ringBadgeText);
  ring->addChild(ringBadge);
}

void PlayerInfoLayer::addPlayerNameLabel() {
  std::shared_ptr<FriendsPort> hub = port();
  const std::string name =
      ScreenHelpers::getTrimmedStringWithRange(hub ? hub->getMyName() : std::string(), kNameCharacters);
  plat::Label* label = popupkit::label(name, kTitleFont, ScreenHelpers::GET_FONT_SIZE_LARGE());
  // Anchored at the top centre, so the name hangs down from the given height and its length
  // doesn't shift it off the ring's axis.
  label->setAnchorPoint(Vec2(0.5f, 1.0f));
  plat::Node* ring = panel_->getChildByTag(kRingTag);
  plat::Node* bar = panel_->getChildByTag(kLevelBarTag);
  label->setPosition(ring->getPositionX(), bar->getPositionY() - 0.075f * visible_.height);
  panel_->addChild(label, 0, kNameTag);
}

void PlayerInfoLayer::addPlayerMoneyLabel() {
  std::shared_ptr<FriendsPort> hub = port();
  const std::string chips = hub ? hub->getMoneyInShortFormat(hub->getMoney()) : std::string("0");
  const float large = ScreenHelpers::GET_FONT_SIZE_LARGE();
  const float H = visible_.height;
  const float W = visible_.width;

  plat::Label* text = popupkit::label(chips, kTitleFont, large);
  // This first label supplies the text width from which the visible holder and bar are sized.
  const float tw = text->getContentSize().width;
  plat::Sprite* icon = popupkit::sprite("xp.png");
  const float iw = icon->getContentSize().width;
  const float ih = icon->getContentSize().height;

  // A first holder of icon and text plays no further part.
  auto* unused = plat::LayerColor::create(Color4B(255, 255, 0, 0), tw + iw, ih);
  unused->addChild(icon);
  unused->addChild(text);
  unused->setVisible(false);
  panel_->addChild(unused);

  plat::Node* name = panel_->getChildByTag(kNameTag);
  auto* holder = plat::LayerColor::create(Color4B(255, 255, 255, 0), tw + iw, ih);
  holder->setIgnoreAnchorPointForPosition(false);
  holder->setAnchorPoint(Vec2(0.5f, 1.0f));
  // Both nodes are anchored at their top, so one name height plus the margin lifts the holder
  // clear. With the name at 200, 30 high, and H 600, the holder's top is at 239; if it is 30 high
  // too, 9 stay free between them.
  holder->setPosition(name->getPositionX(), name->getPositionY() + name->getContentSize().height + 0.015f * H);
  panel_->addChild(holder);

  plat::Scale9Sprite* bar = popupkit::scale9("tvka_namebar.png");
  bar->setContentSize(Size(tw + iw, ih));
  bar->setAnchorPoint(Vec2(0, 0.5f));
  bar->setPosition(0, 0.5f * ih);
  holder->addChild(bar, 0, kChipsBarTag);
  const Size barSize = bar->getContentSize();
  plat::Label* shown = popupkit::label(chips, kTitleFont, large);
  shown->setAnchorPoint(Vec2(0, 0));
  // The offset leaves room for the icon, which is centred on the bar's left edge and so covers the
  // bar's first half icon width.
  shown->setPosition(0.01f * barSize.width + 0.025f * W, 0.005f * barSize.height);
  bar->addChild(shown);
  plat::Sprite* barIcon = popupkit::sprite("xp.png");
  barIcon->setPosition(0, 0.5f * barSize.height);
  bar->addChild(barIcon);

  plat::Label* levelText = popupkit::label("LEVEL " + (hub ? hub->getLevel() : std::string()), kBodyFont,
                                           ScreenHelpers::GET_FONT_SIZE_TINY());
  levelText->setAnchorPoint(Vec2(0, 0));
  // The holder's position is its top centre, so the text stands on its upper edge, 10 units in
  // from the left. Without a port it reads just "LEVEL ".
  levelText->setPosition(holder->getPositionX() - 0.5f * holder->getContentSize().width + 10, holder->getPositionY());
  panel_->addChild(levelText, 0, kLevelTextTag);
}

void PlayerInfoLayer::runAnimation() {
  // Grows to 1.2 in 0.1 s and settles back to 1.0 in 0.2 s. It has to start after the layout,
  // which measures the panel with boxOf and would pick up the changed scale.
  panel_->runAction(plat::Sequence::create(plat::ScaleTo::create(0.1f, 1.2f), plat::ScaleTo::create(0.2f, 1.0f)));
}
