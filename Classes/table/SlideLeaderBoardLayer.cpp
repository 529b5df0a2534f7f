/*
 * Runs a leaderboard panel that slides in and out beside a table. The tab button, the back key and
 * a touch outside the panel all go through slideLeaderBoardView, which decides by closed_ whether
 * to open or close, swaps the tab's pictures and starts the move in slideTo. closed_ flips as a
 * slide starts, not when it ends, so key and touch handlers treat a panel still sliding in as
 * open. The tab is a grandchild of the panel, and the press handler finds the panel by climbing
 * from the tab.
 */
#include "Classes/table/SlideLeaderBoardLayer.h"

#include "Classes/lobby/TivokaPopupLayer.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SpriteBase.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/engine/Action.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

namespace {

plat::Sprite* tabPicture(const std::string& key) {
  if (plat::Sprite* sprite = SpriteBase::spriteWithKey(key)) return sprite;
  return plat::Sprite::create(key);
}

}  // namespace

// A null view is allowed and leaves the panel with an empty port.
SlideLeaderBoardLayer* SlideLeaderBoardLayer::createLeaderBoard(MainView* view) {
  TIVOKA_MAIN_THREAD_ONLY();
  return createLeaderBoard(view, view ? view->port() : TablePortRef());
}

SlideLeaderBoardLayer* SlideLeaderBoardLayer::createLeaderBoard(MainView*, TablePortRef port) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* panel = new (std::nothrow) SlideLeaderBoardLayer();
  if (panel) panel->port_ = std::move(port);
  // Until autorelease is called the panel has no other owner, so a failed init must delete it
  // here.
  if (!panel || !panel->init()) {
    delete panel;
    return nullptr;
  }
  panel->autorelease();
  return panel;
}

SlideLeaderBoardLayer::~SlideLeaderBoardLayer() = default;

bool SlideLeaderBoardLayer::init() {
  // The list's own set-up is not run: the panel gives it its sizes.
  if (!plat::Layer::init()) return false;
  // On a 1000 wide screen the panel and its rows are 800 wide. The same width is the distance of
  // each slide.
  const plat::Size screen = plat::Director::getInstance()->getVisibleSize();
  visible_ = plat::Size(0.8f * screen.width, screen.height);
  setContentSize(visible_);
  rowWidth_ = 0.8f * screen.width;
  rowHeight_ = ScreenHelpers::isDeviceLayoutTypeLarge() != 0 ? 100.0f : 140.0f;
  selectedRow_ = -1;
  rowCount_ = 0;
  closed_ = true;
  return true;
}

void SlideLeaderBoardLayer::onEnter() {
  LeaderBoardLayer::onEnter();
  showLeaderBoardControllerbutton(true);
  // The list's close menu is looked up beside the header and hidden; this panel is closed by its
  // tab, the back key or an outside touch.
  if (plat::Node* header = getChildByTag(kHeaderTag)) {
    if (plat::Node* close = header->getParent()->getChildByTag(kCloseMenuTag)) close->setVisible(false);
  }
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, this);
}

// Null until the tab has been built, and again after it is removed, so callers check the result.
plat::MenuItemSprite* SlideLeaderBoardLayer::getTab() const {
  plat::Node* menu = getChildByTag(kTabMenuTag);
  return menu ? menu->getChildByTag<plat::MenuItemSprite*>(kTabItemTag) : nullptr;
}

void SlideLeaderBoardLayer::showLeaderBoardControllerbutton(bool show) {
  if (!show) {
    removeChildByTag(kTabMenuTag, true);
    return;
  }
  // An existing tab is kept, which makes repeated calls with true harmless.
  if (getChildByTag(kTabMenuTag)) return;
  plat::Sprite* normal = tabPicture(kClosedTab);
  plat::Sprite* selected = tabPicture(kOpenTab);
  if (!normal || !selected) return;
  auto* item = plat::MenuItemSprite::create(normal, selected, [this](plat::Ref* sender) { slideLeaderBoardView(sender); });
  item->setTag(kTabItemTag);
  plat::Menu* menu = plat::Menu::create(item);
  const plat::Size box = item->getBoundingBox().size;
  const float screenHeight = plat::Director::getInstance()->getVisibleSize().height;
  // Wholly left of the panel's edge, its top at 0.48 of the screen height.
  menu->setPosition(-0.5f * box.width, 0.48f * screenHeight - 0.5f * box.height);
  // The item is centred on the menu's origin, so the menu's position is the tab's centre. A 60 by
  // 100 tab on a 640 high screen has its centre at (-30, 257.2) and its top at 307.2.
  item->setPosition(0, 0);
  addChild(menu, kTabMenuTag, kTabMenuTag);
}

// A press during a slide turns it round: the panel heads for the other end
// from where it is, so two quick presses end where they started.
void SlideLeaderBoardLayer::slideTo(plat::Node* panel, float byX) {
  // targetX_ counts only while a slide is running; otherwise the panel's real position is the
  // start. With an 800 wide panel parked at 1000, opening aims for 200. A press at 600 on the way
  // aims for 200 + 800 = 1000, not 1400. The lookup must come before the running action is
  // stopped.
  targetX_ = (panel->getActionByTag(kSlideActionTag) ? targetX_ : panel->getPositionX()) + byX;
  panel->stopActionByTag(kSlideActionTag);
  plat::Action* move = plat::MoveTo::create(kSlideSec, plat::Vec2(targetX_, panel->getPositionY()));
  move->setTag(kSlideActionTag);
  panel->runAction(move);
}

void SlideLeaderBoardLayer::slideLeaderBoardView(plat::Ref* sender) {
  std::shared_ptr<TablePort> hub = port_.get();
  MainView* view = hub ? hub->getGameViewController() : nullptr;
  // The prompt replaces the slide, so closed_ and the tab's pictures stay as they were. With no
  // view the press is handled as at an online table.
  if (view && view->isUserPlayingOffline()) {
    TivokaPopupLayer::createAndShowPopUpDialog(port_.lobbyPorts());
    return;
  }
  auto* tab = dynamic_cast<plat::MenuItemSprite*>(sender);
  if (!tab) return;
  plat::Node* panel = tab->getParent() ? tab->getParent()->getParent() : nullptr;
  if (!panel) return;
  if (closed_) {
    // The pictures are set for the state the panel is entering: the open tab as normal, the closed
    // one while pressed.
    tab->setNormalImage(tabPicture(kOpenTab));
    tab->setSelectedImage(tabPicture(kClosedTab));
    if (auto* table = dynamic_cast<GamePlayLayer*>(getParent())) table->removeAllGamePlayMenuItemLayer();
    slideTo(panel, -visible_.width);
    // Each opening drops the old row selection and asks for the list afresh.
    selectedRow_ = -1;
    refreshLeaderboardList();
  } else {
    tab->setNormalImage(tabPicture(kClosedTab));
    tab->setSelectedImage(tabPicture(kOpenTab));
    slideTo(panel, visible_.width);
  }
  closed_ = !closed_;
}

void SlideLeaderBoardLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  // The table layer hears every key the open panel does not take.
  if (code != plat::EventKeyboard::KeyCode::KEY_BACK || closed_) return;
  // The tab is passed as sender because slideLeaderBoardView needs it to find the panel.
  if (plat::MenuItemSprite* tab = getTab()) slideLeaderBoardView(tab);
  if (event) event->stopPropagation();
}

void SlideLeaderBoardLayer::acceptTouchesOnPopUp() {
  // Touches are measured against the dim layer if there is one, otherwise against the panel
  // itself.
  plat::Node* target = dimLayer_ ? static_cast<plat::Node*>(dimLayer_) : this;
  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [this, target](plat::Touch* touch, plat::Event*) {
    const plat::Vec2 at = target->convertTouchToNodeSpace(touch);
    const plat::Size size = target->getContentSize();
    if (plat::Rect(0, 0, size.width, size.height).containsPoint(at)) {
      zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, "SLIDELEADERBOARD", "sprite began... x = %f, y = %f",
                                          at.x, at.y);
      return true;
    }
    // A closed panel lets outside touches through to the table. An open one closes and claims the
    // touch, so the same tap does not also act on something beneath.
    if (closed_) return false;
    if (plat::MenuItemSprite* tab = getTab()) slideLeaderBoardView(tab);
    return true;
  };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, target);
}
