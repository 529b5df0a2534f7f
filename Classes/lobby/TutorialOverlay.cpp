/*
 * Shows a set of downloaded pictures one at a time over a dimmed screen and keeps touches from
 * what lies beneath. Each page asks the web cache for its picture, and pages still without bytes
 * when the set is handed over are dropped. create() clears the set and the button names, onEnter
 * builds the nodes from them and onExit frees the set, so the setters belong between creation and
 * entering the stage. pageIndex_ counts the pages already used and decides whether "next" steps on
 * or closes.
 */
#include "Classes/lobby/TutorialOverlay.h"

#include <algorithm>
#include <utility>

#include "Classes/lobby/PopupKit.h"
#include "GameLib/services/web/ORequest.h"
#include "GameLib/services/web/WebManager.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "platform/MainThread.h"

// ---------------------------------------------------------------- pages

TutorialPage::TutorialPage(std::string url) : url_(std::move(url)), shared_(std::make_shared<Shared>()) {
  // Captured by value in the callback; capturing this instead would leave it with a dangling
  // pointer once the page is dropped.
  std::shared_ptr<Shared> shared = shared_;
  auto* request = new zorva::ORequest(
      url_,
      [shared](zorva::OResponse* response) {
        // An error or an empty body leaves the picture null, so hasPicture() treats a failed fetch
        // just like one still running.
        if (!response || response->isError || !response->data || response->data->empty()) return;
        shared->picture = std::make_unique<TutorialBytes>(response->data->begin(), response->data->end());
      },
      std::string(kTagPrefix) + url_, false, kTtlSec);
  // The addresses come from outside: https only.
  request->httpsOnly = true;
  zorva::WebManager::getInstance()->getWebPage(request);
}

TutorialPage::TutorialPage(const TutorialPage* other) : shared_(std::make_shared<Shared>()) {
  // A null source gives a page with no address and no picture. The copy has its own Shared, so an
  // answer that reaches the source later does not show up here.
  if (!other) return;
  url_ = other->url_;
  if (other->shared_->picture) shared_->picture = std::make_unique<TutorialBytes>(*other->shared_->picture);
}

TutorialPage::~TutorialPage() = default;

const TutorialBytes* TutorialPage::getPicture() const { return shared_->picture.get(); }

bool TutorialPage::hasPicture() const { return shared_->picture && !shared_->picture->empty(); }

TutorialHelper::TutorialHelper(const std::vector<std::string>& urls) {
  for (const std::string& url : urls) pages.push_back(std::make_unique<TutorialPage>(url));
}

TutorialHelper::TutorialHelper(const TutorialHelper* other) {
  if (!other) return;
  for (const auto& page : other->pages) pages.push_back(std::make_unique<TutorialPage>(page.get()));
  if (other->nextPicture) nextPicture = std::make_unique<TutorialBytes>(*other->nextPicture);
  if (other->exitPicture) exitPicture = std::make_unique<TutorialBytes>(*other->exitPicture);
}

// ---------------------------------------------------------------- overlay

TutorialOverlay* TutorialOverlay::createTutorialLayer() { return create(); }

TutorialOverlay* TutorialOverlay::create() {
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::createNode<TutorialOverlay>();
}

TutorialOverlay::~TutorialOverlay() {
  // Covers a layer destroyed while it still holds the listener; onExit nulls the pointer, so the
  // reference is not released twice.
  if (touchListener_) touchListener_->release();
}

bool TutorialOverlay::init() {
  if (!plat::Layer::init()) return false;
  visible_ = plat::Director::getInstance()->getVisibleSize();
  helper_.reset();
  nextName_.clear();
  exitName_.clear();
  return true;
}

void TutorialOverlay::setTutHelper(const std::vector<std::string>& urls) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The fetches start here and the filter runs in the next statement, so only pages answered at
  // once remain: with two of five addresses cached, the set has two pages.
  helper_ = std::make_unique<TutorialHelper>(urls);
  dropPagesWithoutPicture();
}

void TutorialOverlay::setTutHelper(const TutorialHelper* helper) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The copy is complete before the old set is freed, so the overlay's own getTutHelper() may be
  // passed in. Null gives an empty set.
  helper_ = std::make_unique<TutorialHelper>(helper);
  dropPagesWithoutPicture();
}

void TutorialOverlay::dropPagesWithoutPicture() {
  auto& pages = helper_->pages;
  pages.erase(std::remove_if(pages.begin(), pages.end(), [](const auto& page) { return !page->hasPicture(); }),
              pages.end());
}

void TutorialOverlay::setBtnImgs(const std::string& next, const std::string& exit) {
  TIVOKA_MAIN_THREAD_ONLY();
  nextName_ = next;
  exitName_ = exit;
}

void TutorialOverlay::setBtnImgs(const unsigned char* next, size_t nextLength, const unsigned char* exit,
                                 size_t exitLength) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The bytes live in the page set, so without one the call does nothing, and a later
  // setTutHelper() replaces them along with the set.
  if (!helper_) return;
  helper_->nextPicture = next ? std::make_unique<TutorialBytes>(next, next + nextLength) : nullptr;
  helper_->exitPicture = exit ? std::make_unique<TutorialBytes>(exit, exit + exitLength) : nullptr;
}

void TutorialOverlay::onEnter() {
  plat::Layer::onEnter();
  const float W = visible_.width;
  const float H = visible_.height;
  touchListener_ = plat::EventListenerTouchOneByOne::create();
  touchListener_->retain();
  touchListener_->setSwallowTouches(true);
  touchListener_->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touchListener_, this);

  auto* dim = plat::LayerColor::create(plat::Color4B(0, 0, 0, 160), W, H);

  // Two sprites (normal, pressed) per button: from the page set's bytes when
  // both decode, else the names, else the defaults.
  plat::Texture2D* nextTexture = nullptr;
  plat::Texture2D* exitTexture = nullptr;
  if (helper_ && helper_->nextPicture && helper_->exitPicture) {
    nextTexture = popupkit::textureFromBytes(helper_->nextPicture->data(), helper_->nextPicture->size());
    exitTexture = popupkit::textureFromBytes(helper_->exitPicture->data(), helper_->exitPicture->size());
  }
  plat::Sprite* pictures[4] = {};
  // One picture that fails to decode sends both buttons to the names, so the pair does not mix
  // sources.
  if (nextTexture && exitTexture) {
    pictures[0] = plat::Sprite::createWithTexture(nextTexture);
    pictures[1] = plat::Sprite::createWithTexture(nextTexture);
    pictures[2] = plat::Sprite::createWithTexture(exitTexture);
    pictures[3] = plat::Sprite::createWithTexture(exitTexture);
  } else {
    // Likewise, a single empty name puts both buttons on the defaults.
    const bool named = !nextName_.empty() && !exitName_.empty();
    const std::string next = named ? nextName_ : kDefaultNext;
    const std::string exit = named ? exitName_ : kDefaultExit;
    pictures[0] = popupkit::sprite(next);
    pictures[1] = popupkit::sprite(next);
    pictures[2] = popupkit::sprite(exit);
    pictures[3] = popupkit::sprite(exit);
  }
  pictures[1]->setOpacity(kPressedOpacity);
  pictures[3]->setOpacity(kPressedOpacity);
  auto* next = plat::MenuItemSprite::create(pictures[0], pictures[1], [this](plat::Ref* s) { OnButtonOnePressed(s); });
  next->setName(kNextName);
  auto* exit = plat::MenuItemSprite::create(pictures[2], pictures[3], [this](plat::Ref* s) { OnButtonTwoPressed(s); });
  exit->setName(kExitName);
  plat::Menu* menu = plat::Menu::create(next, exit);
  menu->alignItemsHorizontallyWithPadding(0.1f * W);
  menu->setPosition(0.5f * W, 0.1f * H);
  dim->addChild(menu, kMenuDepth, kMenuName);

  pageIndex_ = 0;
  // nextPage() also advances pageIndex_, which stands at 1 after the first page of a non-empty
  // set.
  dim->addChild(nextPage(), kPageDepth, kPageName);
  addChild(dim, kDimDepth, kDimName);
}

plat::Sprite* TutorialOverlay::nextPage() {
  if (helper_ && pageIndex_ < static_cast<int>(helper_->pages.size())) {
    const TutorialBytes* bytes = helper_->pages[pageIndex_]->getPicture();
    ++pageIndex_;
    plat::Texture2D* texture = bytes ? popupkit::textureFromBytes(bytes->data(), bytes->size()) : nullptr;
    if (plat::Sprite* page = texture ? plat::Sprite::createWithTexture(texture) : nullptr) {
      page->setPosition(0.5f * visible_.width, 0.5f * visible_.height);
      return page;
    }
  }
  // No page left, or one that does not decode: an empty stand-in.
  plat::Sprite* empty = plat::Sprite::create();
  empty->setPosition(0.5f * visible_.width, 0.5f * visible_.height);
  return empty;
}

void TutorialOverlay::OnButtonOnePressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Node* dim = getChildByName(kDimName);
  // Without a page set this button does nothing; the exit button still closes.
  if (!dim || !helper_) return;
  // With three pages the index is 1 after entering. Two presses show the second and third page,
  // and the press after that finds 3 < 3 false and closes.
  if (pageIndex_ < static_cast<int>(helper_->pages.size())) {
    // The old page goes first, because both carry the same name and the next lookup by name must
    // find the new one.
    dim->removeChildByName(kPageName, true);
    dim->addChild(nextPage(), kPageDepth, kPageName);
  } else {
    closeTutorial();
  }
}

void TutorialOverlay::OnButtonTwoPressed(plat::Ref*) { closeTutorial(); }

void TutorialOverlay::closeTutorial() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Closing runs from one of the layer's own buttons, and the parent may hold the last reference;
  // this one keeps the layer alive until the function ends.
  plat::RefPtr<TutorialOverlay> keep(this);
  removeFromParent();
}

void TutorialOverlay::onExit() {
  plat::Layer::onExit();
  pageIndex_ = 0;
  if (touchListener_) {
    plat::EventDispatcher::getInstance()->removeEventListener(touchListener_);
    touchListener_->release();
    touchListener_ = nullptr;
  }
  helper_.reset();
}
