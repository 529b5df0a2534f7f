// The lobby's life cycle, layout, own avatar and figures, and its header and
// footer buttons. The play-button row is in MainScenePlayButtons.cpp.
#include "Classes/lobby/MainScene.h"

#include <algorithm>

#include "Classes/ui/ScreenParts.h"
#include "Classes/lobby/ApplicationRatingManager.h"
#include "Classes/lobby/PlayerInfoLayer.h"
#include "Classes/lobby/SettingLayer.h"
#include "Classes/lobby/TivokaPopupLayer.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/Mask.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SessionState.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/xmpp/XmppEngine.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/Check.h"
#include "platform/engine/Action.h"
#include "platform/engine/Button.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kFooterPicture = "tvka_footer.png";
constexpr const char* kInboxIcon = "tvka_ingame_messageR.png";
constexpr const char* kInboxBadge = "tvka_ingame_messageR_count.png";
constexpr const char* kSettingsIcon = "tvka_Settting.png";
constexpr const char* kLeaderboardIcon = "tvka_leaderboard.png";
constexpr const char* kRateIcon = "tvka_rating.png";
constexpr const char* kProfilePicture = "tvka_profile.png";
constexpr const char* kRequestsIcon = "tvka_friend_request.png";
constexpr const char* kRequestsBadge = "notification-circle.png";
constexpr const char* kBarPicture = "tvka_namebar.png";
constexpr const char* kLevelBadge = "tvka_level.png";
constexpr const char* kPlusIcon = "tvka_plus_icon.png";
constexpr const char* kXpIcon = "xp.png";
constexpr const char* kBonusIcon = "tvka_bonus.png";
constexpr const char* kInviteIcon = "tvka_invite.png";
constexpr const char* kHelpIcon = "tvka_main_help.png";
constexpr const char* kBackgroundPicture = "tvka_background.png";
constexpr const char* kTutorialTitle = "GAME TUTORIAL";
constexpr float kFooterSlideSec = 0.1f;
constexpr int kLogLevel = 4;

// The margins of the header and footer, as fractions of the width.
constexpr float kG1 = 0.0176f;
// Both fractions are multiplied by the visible width at the point of use, so gaps grow with the
// screen: at a width of 1000, kG1 gives 17.6 and kG2 gives 6.6.
constexpr float kG2 = 0.0066f;

// The text goes through "%s" and is not itself the format, so a percent sign in it is printed as
// it stands.
void logLobby(const char* text) { zorva::Log::getInstance()->writeLog(kLogLevel, MainScene::kLogTag, "%s", text); }

void clickSound() { GameSoundManager::getInstance()->playButtonClickSound(); }

// Falls back to an empty sprite when the named picture can't be loaded, so the layout code can
// size and place the result without a null check. The size may then be zero, which matters
// wherever it is used as a divisor.
plat::Sprite* picture(const char* name) {
  plat::Sprite* sprite = plat::Sprite::create(name);
  return sprite ? sprite : plat::Sprite::create();
}

// The bounding box includes the node's own scale, while getContentSize() does not: a 100-wide icon
// scaled by 0.7 measures 70 here and 100 there. Use this for the room a node takes in its parent,
// and the parent's content size for placing children inside it.
Size bounds(const plat::Node* node) { return node->getBoundingBox().size; }

// The figures the lobby shows, with nothing when the hub is not there.
std::string myName(LobbyScenePort* hub) { return hub ? hub->getMyName() : std::string(); }
std::string myLevel(LobbyScenePort* hub) { return hub ? hub->getLevel() : std::string(); }
// The hub supplies both the amount and its short form, so the lobby does no money formatting of
// its own.
std::string myChips(LobbyScenePort* hub) { return hub ? hub->getMoneyInShortFormat(hub->getMoney()) : std::string(); }

}  // namespace

// ---------------------------------------------------------------- life cycle

namespace {

// Shared end of both createScene() forms. A null layer still yields a scene, only an empty one,
// and note() is then handed the null as well.
plat::Scene* lobbySceneWith(MainScene* layer) {
  logLobby("IN CREATE SCENE");
  plat::Scene* scene = plat::Scene::create();
  if (layer) scene->addChild(layer);
  screens::MadeScreens<MainScene>::note(layer);
  return scene;
}

}  // namespace

plat::Scene* MainScene::createScene() { return lobbySceneWith(MainScene::create()); }

plat::Scene* MainScene::createScene(std::weak_ptr<LobbyHub> ports) {
  return lobbySceneWith(MainScene::create(std::move(ports)));
}

MainScene* MainScene::create(std::weak_ptr<LobbyHub> ports) {
  // The node tree belongs to the main thread, so creation is checked here just as the button
  // handlers and hub refreshes check themselves.
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::createNode<MainScene>(std::move(ports));
}

std::weak_ptr<LobbyHub> MainScene::popupPorts() const {
  // The flag decides, not the state of the handle: a lobby that was handed ports keeps passing
  // those on even after they have expired, and does not switch to the installed set.
  return portsHanded_ ? ports_ : PortSlot<LobbyHub>::installedHandle("MainScene::popupPorts", __builtin_FUNCTION());
}

MainScene::~MainScene() {
  // m_buttonPressed holds a counted reference, so it has to be given back here; otherwise the
  // button would outlive the lobby.
  if (m_buttonPressed) m_buttonPressed->release();
}

// Builds no nodes. The view is made in onEnter(), once the visible size has been read, so a lobby
// that has been created but not entered has no footer to find.
bool MainScene::init() {
  logLobby("IN INIT");
  return plat::Layer::init();
}

void MainScene::onEnter() {
  plat::Layer::onEnter();
  std::shared_ptr<LobbyScenePort> app = port();
  if (app) app->setFirstLaunchComplete();
  logLobby("ON ENTER");
  if (app) app->clearAllMembers();

  // Listeners run during this call, before the view exists. If one of them calls updateChips() or
  // refreshPlayerAvatar(), the footer lookup finds nothing and no figures are drawn; the build
  // below reads the hub afresh anyway.
  plat::EventDispatcher::getInstance()->dispatchCustomEvent(kEnteredEvent);

  std::string status;
  // Read after the event above, so a sign-in started by a listener can already show in the status.
  // States without a case of their own leave the text empty, and the dialog call below is still
  // made with it.
  switch (serverSessionState()) {
    case buzz::XmppEngine::STATE_NONE:
    case buzz::XmppEngine::STATE_CLOSED:
      status = zorva::DeviceHelper::getInstance()->IsNetworkAvailable() ? "Logged Out" : "Waiting for network...";
      break;
    case buzz::XmppEngine::STATE_START:
      status = "Connecting...";
      break;
    case buzz::XmppEngine::STATE_OPENING:
      status = "Logging In...";
      break;
    default:
      break;
  }
  if (app) app->showMessageDialog(status);

  // Must come before createMainView(): the positions and bar widths below are fractions of this
  // size, and with a zero size they would collapse into the corner.
  m_visibleSize = plat::Director::getInstance()->getVisibleSize();
  screens::listenForKeyRelease(
      this, [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });

  // The order matters for the avatar: refreshPlayerAvatar() needs the footer and profile menu that
  // createMainView() adds. The background can come later because its depth, not its turn, puts it
  // behind the rest.
  createMainView();
  refreshRequestLayer();
  createBackground();
  refreshPlayerAvatar();
  // The lobby's own build is no refresh by the hub.
  m_refreshCalls.clear();
}

void MainScene::OnExit() { plat::Layer::onExit(); }

void MainScene::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Every key stops here; only the back key acts.
  if (event) event->stopPropagation();
  // Leaving the game is the hub's decision; the lobby only passes the back key on, and does
  // nothing if the hub is gone.
  if (code != plat::EventKeyboard::KeyCode::KEY_BACK) return;
  std::shared_ptr<LobbyScenePort> app = port();
  TIVOKA_CHECK_OR_RETURN(app);
  app->onBackbuttonForGameExit();
}

// ---------------------------------------------------------------- layout

void MainScene::createMainView() {
  const float W = m_visibleSize.width, H = m_visibleSize.height;
  const float g2 = kG2 * W;

  plat::Scale9Sprite* footer = plat::Scale9Sprite::create(kFooterPicture);
  if (!footer) footer = plat::Scale9Sprite::create();
  // Stretches the picture to the full width but keeps its original height, so the bars and buttons
  // inside, sized from the footer's height, keep their proportions.
  footer->setContentSize(Size(W, footer->getOriginalSize().height));
  const float footerHeight = bounds(footer).height;
  footer->setPosition(0.5f * W, 0.5f * footerHeight);
  // The tag has to be set and the footer added before addNameAndChips() runs, because
  // setMoneyBarSize() finds the footer by this tag and returns without sizing anything when it is
  // missing.
  footer->setTag(kFooterTag);
  addChild(footer);

  // Inbox button with its icon and (hidden) count badge.
  if (plat::Button* inbox = screens::createHitArea()) {
    plat::Sprite* icon = picture(kInboxIcon);
    // The touch area is three times the icon in both directions: a 40 by 40 icon gets a 120 by 120
    // button, with the icon centred in it.
    inbox->setContentSize(bounds(icon) * 3.0f);
    inbox->setTouchEnabled(true);
    inbox->addClickEventListener([this](plat::Ref* sender) { MsOpenCB(sender); });
    const Size size = inbox->getContentSize();
    icon->setPosition(0.5f * size.width, 0.5f * size.height);
    icon->setTag(kInboxIconTag);
    inbox->addChild(icon);
    plat::Sprite* badge = picture(kInboxBadge);
    const Size iconSize = icon->getContentSize();
    // The badge is a child of the icon, so its place is counted in the icon's own unscaled size:
    // 80% across and 80% up, near the upper right corner.
    badge->setPosition(0.8f * iconSize.width, 0.8f * iconSize.height);
    badge->setTag(kInboxBadgeTag);
    badge->setVisible(false);
    icon->addChild(badge);
    inbox->setPosition(0.5f * W, 0.9f * H);
    inbox->setTag(kInboxButtonTag);
    inbox->setVisible(false);
    addChild(inbox);
    shakyAnimation(inbox, 1.0f);
  }

  addFooterButtons(footer);

  // Game-requests button (a touch handler, not a click one), hidden.
  if (plat::Button* requests = screens::createHitArea()) {
    plat::Sprite* icon = picture(kRequestsIcon);
    icon->setTag(kRequestsIconTag);
    requests->setContentSize(bounds(icon) * 2.0f);
    requests->setTouchEnabled(true);
    // A touch listener is called for the separate phases of a touch, so showRequestLayer() gets
    // the phase and has to pick the one it acts on.
    requests->addTouchEventListener(
        [this](plat::Ref* sender, plat::Widget::TouchEventType phase) { showRequestLayer(sender, phase); });
    const Size size = requests->getContentSize();
    icon->setPosition(0.5f * size.width, 0.5f * size.height);
    requests->addChild(icon);
    plat::Sprite* badge = picture(kRequestsBadge);
    badge->setPosition(icon->getContentSize().width, icon->getContentSize().height);
    icon->addChild(badge);
    requests->setPosition(0.15f * W, 0.9f * H);
    requests->setVisible(false);
    // The one constant serves as both depth and tag. As a depth of 119 it draws the button above
    // siblings added at the default depth.
    addChild(requests, kRequestsButtonTag, kRequestsButtonTag);
  }

  addNameAndChips(footer);

  // The play-button row.
  plat::ScrollView* row = plat::ScrollView::create();
  row->setDirection(plat::ScrollView::Direction::HORIZONTAL);
  row->setContentSize(Size(W, 0.7f * H));
  // The inner container starts as large as the view itself, so there is nothing to scroll until it
  // is made wider.
  row->setInnerContainerSize(Size(W, 0.7f * H));
  row->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // The centre sits a little above mid-screen: with W = 1000 and H = 600 it is 300 + 24 - 6.6 =
  // 317.4.
  row->setPosition(0.5f * W, 0.5f * H + 0.04f * H - g2);
  row->setTag(kPlayRowTag);
  row->setScrollBarEnabled(false);
  addChild(row);
  createButtonScrollView();

  // The time-bonus button: built, kept hidden.
  if (plat::Button* bonus = screens::createHitArea()) {
    plat::Sprite* icon = picture(kBonusIcon);
    icon->setScale(0.85f);
    icon->setTag(kBonusIconTag);
    const float smallest = ScreenHelpers::GET_FONT_SIZE_SMALLEST();
    plat::Label* title = plat::Label::createWithSystemFont("Bonus", screens::kBoldFont, smallest);
    title->setColor(plat::Color3B::WHITE);
    // The placeholder has the full hours, minutes and seconds form, so the width measured from it
    // below is that of a complete countdown and not of an empty label.
    plat::Label* countdown = plat::Label::createWithSystemFont("00:00:00", screens::kBoldFont, smallest);
    countdown->setTag(kBonusCountdownTag);
    const Size countdownSize = bounds(countdown);
    // Stacks title, icon and countdown with some air between them: an 85-high icon with both
    // labels 20 high gives 85 + 22 + 34 = 141. The title is then set against the top edge, the
    // countdown against the bottom and the icon in the middle.
    bonus->setContentSize(Size(countdownSize.width, bounds(icon).height + 1.1f * countdownSize.height +
                                                        1.7f * bounds(title).height));
    bonus->setTag(kBonusButtonTag);
    bonus->setTouchEnabled(true);
    bonus->addClickEventListener([this](plat::Ref*) { showBonusLayer(); });
    bonus->setVisible(false);
    const Size size = bonus->getContentSize();
    icon->setPosition(0.5f * size.width, 0.5f * size.height);
    title->setPosition(0.5f * size.width, size.height - 0.5f * title->getContentSize().height);
    countdown->setPosition(0.5f * size.width, 0.5f * countdown->getContentSize().height);
    bonus->addChild(icon);
    bonus->addChild(title);
    bonus->addChild(countdown);
    bonus->setAnchorPoint(Vec2(0.5f, 0));
    bonus->setPosition(0.05f * W, 0.795f * H);
    addChild(bonus);
  }

  addHeaderButtons();

  // The footer slides in from below the screen.
  footer->setPosition(0.5f * W, -0.5f * footerHeight);
  // Ends at the resting place first set above, with the footer's lower edge on the screen's.
  // During onEnter(), refreshPlayerAvatar() stops this action and starts a move of its own to the
  // same place.
  footer->runAction(plat::Sequence::create(plat::MoveTo::create(kFooterSlideSec, Vec2(0.5f * W, 0.5f * footerHeight)),
                                           plat::CallFunc::create([] {})));
}

// Lays the buttons out from right to left in table order, so settings is rightmost. Each place is
// worked out from the button made before it, which makes the order of the table the order on
// screen.
void MainScene::addFooterButtons(plat::Node* footer) {
  const float W = m_visibleSize.width;
  const float g1 = kG1 * W, g2 = kG2 * W;
  const Size footerSize = bounds(footer);

  struct FooterButton {
    const char* icon;
    float iconScale;
    void (MainScene::*handler)(plat::Ref*);
  };
  const FooterButton buttons[] = {{kSettingsIcon, 1.3f, &MainScene::settingsCB},
                                  {kLeaderboardIcon, 1.3f, &MainScene::leaderBoardCB},
                                  {kRateIcon, 0.7f, &MainScene::onRateButtonTouch}};
  // Right-aligned, each 1.5 settings-icon widths wide, 3 x g2 apart.
  float settingsIconWidth = 0;
  // Null until a button has been made. A button that can't be created is skipped without touching
  // this, so the next one takes its place and no gap is left.
  plat::Button* previous = nullptr;
  for (const FooterButton& spec : buttons) {
    plat::Button* button = screens::createHitArea();
    if (!button) continue;
    plat::Sprite* icon = picture(spec.icon);
    icon->setScale(spec.iconScale);
    // The first button made sets the common width. The rate icon has a smaller scale, but its
    // touch area is still as wide as the others.
    if (!previous) settingsIconWidth = bounds(icon).width;
    button->setContentSize(Size(1.5f * settingsIconWidth, footerSize.height));
    button->setTouchEnabled(true);
    // A copy of the member pointer is captured, since the click comes long after the loop and its
    // table are gone.
    auto handler = spec.handler;
    button->addClickEventListener([this, handler](plat::Ref* sender) { (this->*handler)(sender); });
    const Size size = button->getContentSize();
    icon->setPosition(0.5f * size.width, 0.5f * size.height);
    button->addChild(icon);
    // With a footer 1000 wide and a settings icon 60 wide, buttons are 90 wide. The first centre
    // is 1000 - 60 - 17.6 = 922.4, the second 922.4 - 45 - 45 - 19.8 = 812.6 and the third 702.8.
    const float x = previous ? previous->getPositionX() - 0.5f * previous->getContentSize().width -
                                   0.5f * size.width - 3 * g2
                             : footerSize.width - settingsIconWidth - g1;
    button->setPosition(x, 0.5f * footerSize.height);
    footer->addChild(button);
    previous = button;
  }
}

// Builds the left and middle of the footer. The labels get the hub's figures at once, but the
// final size of the name bar, and with it the trimmed name, comes only with showFigures(), which
// refreshPlayerAvatar() calls at the end of onEnter().
void MainScene::addNameAndChips(plat::Node* footer) {
  const float W = m_visibleSize.width;
  const Size footerSize = bounds(footer);

  plat::Sprite* avatar = picture(kProfilePicture);
  plat::MenuItemSprite* item =
      plat::MenuItemSprite::create(avatar, nullptr, [this](plat::Ref* sender) { avatarPressed(sender); });
  item->setScale(1.2f);
  // Centred on the footer's top edge, so the upper half of the avatar stands out above the footer.
  item->setPosition(0.1f * footerSize.width, footerSize.height);
  item->setTag(kAvatarItemTag);
  plat::Menu* profileMenu = plat::Menu::create(item);
  profileMenu->setTag(kProfileMenuTag);
  // With the menu at the origin, the item's position counts directly from the footer's lower left
  // corner.
  profileMenu->setPosition(0, 0);

  // Name bar, name and the (hidden) level badge.
  plat::Scale9Sprite* nameBar = plat::Scale9Sprite::create(kBarPicture);
  if (!nameBar) nameBar = plat::Scale9Sprite::create();
  // Anchored at its left edge, so a later change of width moves only the right end. That left edge
  // shares its x with the avatar's centre, which is why the name starts further in.
  nameBar->setAnchorPoint(Vec2(0, 0.5f));
  nameBar->setPosition(0.1f * footerSize.width, 0.53f * footerSize.height);
  nameBar->setTag(kNameBarTag);
  footer->addChild(nameBar);
  // The shared pointer returned by port() is a temporary that lives until the end of the whole
  // statement, so the raw pointer stays valid during the call. Don't store it for later use.
  plat::Label* name = plat::Label::createWithSystemFont(myName(port().get()), screens::kBoldFont,
                                                        ScreenHelpers::GET_FONT_SIZE_SMALL());
  name->setTag(kNameLabelTag);
  name->setColor(plat::Color3B::WHITE);
  name->setAnchorPoint(Vec2(0, 0.5f));
  name->setPosition(0.065f * W, 0.5f * nameBar->getContentSize().height);
  nameBar->addChild(name);
  plat::Sprite* badge = picture(kLevelBadge);
  badge->setPosition(0, 0.5f * bounds(nameBar).height);
  badge->setScale(0.7f);
  badge->setTag(kLevelBadgeTag);
  badge->setVisible(false);
  nameBar->addChild(badge);
  plat::Label* badgeLevel = plat::Label::createWithSystemFont(myLevel(port().get()), screens::kPlainFont,
                                                              ScreenHelpers::GET_FONT_SIZE_VERY_VERY_LARGE());
  // This label is a child of the badge, so it stays invisible for as long as the badge is hidden,
  // though showFigures() keeps its text up to date.
  badgeLevel->setColor(plat::Color3B::BLACK);
  badgeLevel->setAnchorPoint(Vec2(0, 0.5f));
  badgeLevel->setPosition(0.5f * bounds(badge).width, 0.6f * bounds(badge).height);
  badgeLevel->setTag(kLevelLabelTag);
  badge->addChild(badgeLevel);

  // After the name bar, so the avatar draws over the bar's left end.
  footer->addChild(profileMenu);

  // Chips bar, chips and the (hidden) add-chips button.
  plat::Scale9Sprite* chipsBar = plat::Scale9Sprite::create(kBarPicture);
  if (!chipsBar) chipsBar = plat::Scale9Sprite::create();
  chipsBar->setAnchorPoint(Vec2(0, 0.5f));
  chipsBar->setPosition(0.5f * footerSize.width, 0.5f * footerSize.height);
  chipsBar->setTag(kChipsBarTag);
  footer->addChild(chipsBar);
  plat::Label* chips = plat::Label::createWithSystemFont(myChips(port().get()), screens::kBoldFont,
                                                         ScreenHelpers::GET_FONT_SIZE_SMALL());
  chips->setTag(kChipsLabelTag);
  chips->setColor(plat::Color3B::WHITE);
  chips->setAnchorPoint(Vec2(0, 0.5f));
  chipsBar->addChild(chips);
  if (plat::Button* addChips = screens::createHitArea()) {
    plat::Sprite* plus = picture(kPlusIcon);
    addChips->setContentSize(bounds(plus) * 2.0f);
    addChips->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addChips->setTouchEnabled(true);
    addChips->addClickEventListener([this](plat::Ref* sender) { addMoney(sender); });
    addChips->setTag(kAddChipsTag);
    addChips->setVisible(false);
    const Size size = addChips->getContentSize();
    plus->setPosition(0.5f * size.width, 0.5f * size.height);
    addChips->addChild(plus);
    chipsBar->addChild(addChips);
  }
  // Has to follow the adding of the bar, the chips label and the add-chips button, which it finds
  // by tag and places. It also has to precede the XP icon and level label below, which are placed
  // by the bar's new height.
  setMoneyBarSize();

  // The XP icon on the chips bar, and "LEVEL n" resting on the bar's top edge.
  plat::Sprite* xp = picture(kXpIcon);
  xp->setPosition(0, 0.5f * bounds(chipsBar).height);
  chipsBar->addChild(xp);
  plat::Label* level = plat::Label::createWithSystemFont("LEVEL " + myLevel(port().get()), screens::kPlainFont,
                                                         ScreenHelpers::GET_FONT_SIZE_TINY());
  level->setAnchorPoint(Vec2(0, 0));
  // The same tag is used for the label on the level badge. They don't clash, because a lookup by
  // tag searches direct children only: one hangs on the footer, the other on the badge.
  level->setTag(kLevelLabelTag);
  level->setPosition(chipsBar->getPositionX() + 10,
                     chipsBar->getPositionY() + 0.5f * chipsBar->getContentSize().height);
  footer->addChild(level);
  const float xpHeight = xp->getContentSize().height;
  if (xpHeight > 0) xp->setScale(1.3f * bounds(chipsBar).height / xpHeight);
}

void MainScene::addHeaderButtons() {
  const float W = m_visibleSize.width, H = m_visibleSize.height;
  const float g1 = kG1 * W, g2 = kG2 * W;
  const float smallest = ScreenHelpers::GET_FONT_SIZE_SMALLEST();

  plat::Label* inviteLabel = plat::Label::createWithSystemFont("Invite Friends", screens::kBoldFont, smallest);
  inviteLabel->setColor(plat::Color3B::WHITE);
  inviteLabel->setAnchorPoint(Vec2(0.5f, 0));
  plat::Sprite* inviteIcon = picture(kInviteIcon);
  inviteIcon->setAnchorPoint(Vec2(0.5f, 1));
  inviteIcon->setScale(0.6f);
  plat::Button* invite = plat::Button::create(screens::kTransparentPicture, "", "");
  // Kept outside the block because the tutorial button's position depends on it, even when no
  // invite button could be made.
  const float inviteLabelWidth = bounds(inviteLabel).width;
  if (invite) {
    invite->ignoreContentAdaptWithSize(false);
    const float labelHeight = inviteLabel->getContentSize().height;
    // Label, icon and a gap of half a label height: 20 + 60 + 10 = 90. The icon hangs from the top
    // edge and the label stands on the bottom, which leaves the 10 between them.
    invite->setContentSize(Size(inviteLabelWidth, labelHeight + bounds(inviteIcon).height + 0.5f * labelHeight));
    invite->setAnchorPoint(Vec2(0.5f, 0));
    invite->setTouchEnabled(true);
    invite->addClickEventListener([this](plat::Ref* sender) { inviteFrnd(sender); });
    const Size size = invite->getContentSize();
    inviteIcon->setPosition(0.5f * size.width, size.height);
    inviteLabel->setPosition(0.5f * size.width, 0);
    invite->addChild(inviteIcon);
    invite->addChild(inviteLabel);
    addChild(invite);
  }

  plat::Label* tutorialLabel = plat::Label::createWithSystemFont("Tutorial", screens::kBoldFont, smallest);
  tutorialLabel->setAnchorPoint(Vec2(0.5f, 0));
  plat::Sprite* helpIcon = picture(kHelpIcon);
  helpIcon->setScale(0.9f);
  plat::Button* tutorial = plat::Button::create(screens::kTransparentPicture, "", "");
  if (tutorial) {
    // It keeps the size given to it, not its picture's.
    tutorial->ignoreContentAdaptWithSize(false);
    // Takes the invite button's height when there is one, so the two line up as a pair; otherwise
    // the help icon's height has to do.
    tutorial->setContentSize(
        Size(bounds(tutorialLabel).width, invite ? invite->getContentSize().height : bounds(helpIcon).height));
    tutorial->setAnchorPoint(Vec2(0.5f, 0));
    tutorial->setTouchEnabled(true);
    tutorial->addClickEventListener([this](plat::Ref* sender) { onHelpButtonTouched(sender); });
    const Size size = tutorial->getContentSize();
    helpIcon->setPosition(0.5f * size.width, 0.7f * size.height);
    tutorialLabel->setPosition(0.5f * size.width, 0);
    tutorial->addChild(helpIcon);
    tutorial->addChild(tutorialLabel);
    addChild(tutorial);
  }

  // This label is made only to be measured and is not added to the scene. Its width sets how far
  // the two header buttons stand from the right edge.
  const float buyCoinsWidth = bounds(plat::Label::createWithSystemFont("Buy Coins", screens::kBoldFont, smallest)).width;
  const float y = 0.825f * H;
  if (invite) {
    invite->setPosition(W - g1 - 0.5f * buyCoinsWidth, y);
    shakyAnimation(invite, 1.0f);
  }
  if (tutorial) {
    // With W = 1000, a measured width of 80 and an invite label of 100, invite is centred at 1000
    // - 17.6 - 40 = 942.4 and tutorial at 1000 - 17.6 - 6.6 - 80 - 50 = 845.8.
    tutorial->setPosition(W - g1 - g2 - buyCoinsWidth - 0.5f * inviteLabelWidth, y);
    shakyAnimation(tutorial, 1.0f);
  }
}

void MainScene::createBackground() {
  plat::Sprite* background = plat::Sprite::create(kBackgroundPicture);
  // A missing picture leaves the lobby without a background; the rest of the view does not depend
  // on it.
  if (!background) return;
  screens::coverVisibleArea(background, m_visibleSize);
  addChild(background, kBackgroundDepth);
}

// ---------------------------------------------------------------- own avatar and figures

void MainScene::refreshPlayerAvatar() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Recorded before anything is looked up, so the list shows that the call came in even when there
  // was nothing to draw on.
  noteRefresh("refreshPlayerAvatar");
  plat::Node* footer = getChildByTag(kFooterTag);
  plat::Node* menu = footer ? footer->getChildByTag(kProfileMenuTag) : nullptr;
  if (footer && menu) {
    // Also ends the slide-in started by createMainView(), possibly while the footer is still below
    // the screen. The move at the end of this method is what brings it up, so the two belong
    // together.
    footer->stopAllActions();
    plat::Node* item = menu->getChildByTag(kAvatarItemTag);
    // Taken from the unscaled content size, because the mask becomes a child of the item and is
    // enlarged along with it. An item 100 wide gives a radius of 30.
    const float radius = item ? 0.3f * item->getContentSize().width : 0.0f;
    zorva::Log::getInstance()->writeLog(kLogLevel, kLogTag, "VALUE OF RADIUS is...%f", static_cast<double>(radius));
    // The mask gets the radius cut to a whole number, 30.9 becoming 30, while the avatar is scaled
    // below with the uncut value.
    plat::ClippingNode* mask = Mask::getInstance()->getCircularMask(static_cast<float>(static_cast<int>(radius)));
    if (mask) {
      mask->setTag(kAvatarMaskTag);
      // The session controller does not exist before start-up.
      const std::string bareJid =
          CJabber::isJabberInitialised() ? CJabber::getInstance()->GetMyJid().BareJid().Str() : std::string();
      zorva::Log::getInstance()->writeLog(kLogLevel, kLogTag, "%s", bareJid.c_str());
      plat::Sprite* avatar = port() ? port()->getSpriteForId(bareJid) : nullptr;
      auto* avatarItem = dynamic_cast<plat::MenuItem*>(item);
      // The old picture is removed only inside this block, once a new sprite and the item are
      // there. When the hub is gone or has no sprite, the avatar already shown stays.
      if (avatar && dynamic_cast<plat::Menu*>(menu) && avatarItem) {
        const Size size = bounds(avatar);
        // Guards the divisions. Width and height are scaled separately to 2 x radius / 0.8, so
        // with a radius of 30 a 100 by 200 picture becomes 75 by 75 and overfills the 60-wide
        // circle; a picture that isn't square is squeezed.
        if (size.width > 0 && size.height > 0)
          avatar->setScale(2 * radius / (0.8f * size.width), 2 * radius / (0.8f * size.height));
        avatar->setTag(kAvatarSpriteTag);
        // One mask at a time: a refresh replaces the picture shown.
        avatarItem->removeChildByTag(kAvatarMaskTag);
        const Size itemSize = avatarItem->getContentSize();
        mask->setPosition(0.5f * itemSize.width, 0.5f * itemSize.height);
        mask->addChild(avatar);
        avatarItem->addChild(mask);
      }
    }
  }
  // Runs whether or not an avatar could be set, so name, level and chips are brought up to date by
  // this refresh too.
  showFigures();
  if (footer)
    footer->runAction(plat::MoveTo::create(
        kFooterSlideSec, Vec2(0.5f * m_visibleSize.width, 0.5f * bounds(footer).height)));
}

// Does two things in a fixed order: sizes the name bar, then trims the name to the new width.
// Without a name bar or a name it returns an empty string and leaves the size alone.
std::string MainScene::setNameBarSizeAndReturnAcceptableName() {
  plat::Node* footer = getChildByTag(kFooterTag);
  plat::Node* nameBar = footer ? footer->getChildByTag(kNameBarTag) : nullptr;
  if (!nameBar) return std::string();
  const std::string name = myName(port().get());
  if (name.empty()) return std::string();
  const float W = m_visibleSize.width;
  // The width adds up to 0.27 of the screen: 270 at a width of 1000, which leaves 243 for the name
  // in the measurement below.
  nameBar->setContentSize(Size(0.04f * W + 0.13f * W + 10 * 0.01f * W, 0.5f * bounds(footer).height));
  // size() counts bytes, not letters, so a short name in a multi-byte script can pass this limit
  // and be measured as well.
  if (name.size() <= 9) return name;
  // Measured in the larger plain font although the label shows the bold one.
  return ScreenHelpers::getTrimmedStringToFitIn(name, 0.9f * bounds(nameBar).width, screens::kPlainFont,
                                                ScreenHelpers::GET_FONT_SIZE_LARGE());
}

void MainScene::setMoneyBarSize() {
  plat::Node* footer = getChildByTag(kFooterTag);
  plat::Node* bar = footer ? footer->getChildByTag(kChipsBarTag) : nullptr;
  if (!bar) return;
  const float W = m_visibleSize.width;
  // The width adds up to 0.19 of the screen, 190 at a width of 1000. The label and button are
  // placed after this because their positions use the new size.
  bar->setContentSize(Size(0.08f * W + 11 * 0.01f * W, 0.5f * bounds(footer).height));
  if (auto* chips = bar->getChildByTag<plat::Label*>(kChipsLabelTag)) {
    chips->setString(myChips(port().get()));
    chips->setPosition(0.03f * W, 0.5f * bar->getContentSize().height);
  }
  if (plat::Node* addChips = bar->getChildByTag(kAddChipsTag))
    addChips->setPosition(bounds(bar).width - 0.3f * bounds(addChips).width, 0.5f * bounds(bar).height);
}

void MainScene::updateChips() {
  TIVOKA_MAIN_THREAD_ONLY();
  noteRefresh("updateChips");
  showFigures();
}

// Redraws the footer's figures without building any nodes. The chips label acts as the sign that
// the footer is complete: if it is missing, name and level are left alone too.
void MainScene::showFigures() {
  plat::Node* footer = getChildByTag(kFooterTag);
  plat::Node* bar = footer ? footer->getChildByTag(kChipsBarTag) : nullptr;
  auto* chips = bar ? bar->getChildByTag<plat::Label*>(kChipsLabelTag) : nullptr;
  if (!chips) return;
  chips->setString(myChips(port().get()));
  if (plat::Node* addChips = bar->getChildByTag(kAddChipsTag))
    addChips->setPosition(bounds(bar).width - 0.3f * bounds(addChips).width, 0.5f * bounds(bar).height);
  // The footer needs no check here, since the chips label was found through it.
  plat::Node* nameBar = footer->getChildByTag(kNameBarTag);
  if (auto* name = nameBar ? nameBar->getChildByTag<plat::Label*>(kNameLabelTag) : nullptr) {
    // This call also resizes the name bar, so it has to come before the next line, which centres
    // the label by the bar's height.
    name->setString(setNameBarSizeAndReturnAcceptableName());
    name->setPosition(0.065f * m_visibleSize.width, 0.5f * nameBar->getContentSize().height);
  }
  plat::Node* badge = nameBar ? nameBar->getChildByTag(kLevelBadgeTag) : nullptr;
  if (auto* badgeLevel = badge ? badge->getChildByTag<plat::Label*>(kLevelLabelTag) : nullptr)
    badgeLevel->setString(myLevel(port().get()));
  if (auto* level = footer->getChildByTag<plat::Label*>(kLevelLabelTag))
    level->setString("LEVEL " + myLevel(port().get()));
}

// ---------------------------------------------------------------- animations

void MainScene::shakyAnimation(plat::Node* node, float scale) {
  if (!node) return;
  node->setScale(0);
  // Bobbing and pop-in both work on the scale, so a bobbing left running would disturb the steps
  // below.
  node->stopActionByTag(kBobbingActionTag);
  // For a scale of 1 the node grows from 0 to 1, then goes to 0.9, 1, 0.95 and back to 1, in 0.2 +
  // 4 x 0.15 = 0.8 seconds.
  node->runAction(screens::easedScaleSteps(
      {{scale, 0.2f}, {0.9f * scale, 0.15f}, {scale, 0.15f}, {0.95f * scale, 0.15f}, {scale, 0.15f}}));
}

// ---------------------------------------------------------------- header and footer buttons

void MainScene::settingsCB(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  clickSound();
  if (SettingLayer* settings = SettingLayer::create(popupPorts())) {
    settings->setTag(kSettingsPopupTag);
    // The tag doubles as the depth, which at 4010 puts the popup above the lobby's own buttons.
    addChild(settings, kSettingsPopupTag);
  }
}

void MainScene::leaderBoardCB(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  clickSound();
  showLeaderboardList();
}

void MainScene::onRateButtonTouch(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  clickSound();
  ApplicationRatingManager::getInstance()->userTapOnRateButton();
}

// The hub's way to what the rate button does: the call is noted, and there is no click sound
// because nobody tapped.
void MainScene::showRateLayer() {
  TIVOKA_MAIN_THREAD_ONLY();
  noteRefresh("showRateLayer");
  ApplicationRatingManager::getInstance()->userTapOnRateButton(); }

void MainScene::avatarPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  clickSound();
  // Takes away a profile popup that is still open, so repeated taps replace it and don't stack
  // copies under the same tag.
  removeChildByTag(kProfilePopupTag);
  if (PlayerInfoLayer* profile = PlayerInfoLayer::createPlayerInfoLayer(popupPorts())) {
    profile->setTag(kProfilePopupTag);
    addChild(profile, kProfilePopupTag);
  }
}

void MainScene::addMoney(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  clickSound();
  // The hub is looked up on each tap and not kept, as it can go away while the lobby is up.
  // Without it the tap makes its sound and ends at the check.
  std::shared_ptr<LobbyScenePort> app = port();
  TIVOKA_CHECK_OR_RETURN(app);
  app->showShopScreen();
}

void MainScene::inviteFrnd(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  clickSound();
  std::shared_ptr<LobbyScenePort> app = port();
  TIVOKA_CHECK_OR_RETURN(app);
  // Without invite data this tap only asks the hub for it; the lobby itself opens nothing.
  if (app->hasInviteInfo())
    app->showInviteFeatureLayer();
  else
    app->askForInviteInfo();
}

void MainScene::onHelpButtonTouched(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  std::shared_ptr<LobbyScenePort> app = port();
  TIVOKA_CHECK_OR_RETURN(app);
  // The address comes from the hub at the moment of the tap, so a change there takes effect
  // without rebuilding the lobby.
  const std::string url = app->tutorialUrl();
  app->openInternalWebviewWithUrlAndTitle(url, kTutorialTitle);
}

void MainScene::MsOpenCB(plat::Ref*) { showMessageLayer(); }

// Uses popupPorts() like the settings and profile popups, so the dialog works with the same set of
// ports as the lobby that opened it.
void MainScene::leaderBoardPopupOnGuest() { TivokaPopupLayer::createAndShowPopUpDialog(popupPorts()); }
