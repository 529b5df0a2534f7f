// The lobby's row of play buttons, one per entry of the hub's button order;
// a tap joins a public table ("classic", "pro") or creates a private one.
// While a public join is under way a blurred overlay swallows every touch.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Classes/ui/ScreenParts.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/lobby/TivokaPopupLayer.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/LoadingDialog.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SessionState.h"
#include "Classes/ui/SpriteBase.h"
#include "GameLib/services/web/JoinSplittedFile.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
#include "platform/Check.h"
#include "platform/MainThread.h"
#include "platform/UserDefault.h"
#include "platform/engine/Action.h"
#include "platform/engine/Button.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Sprite.h"

using plat::Size;
using plat::Vec2;

namespace {

// This picture also replaces a group name that is not a plain file name.
constexpr const char* kButtonPicture = "btn_bg.png";
constexpr const char* kOverlayPicture = "blurrBg.jpg";
constexpr const char* kSpinnerPicture = "loading.png";
// The same key starts and stops the watch: startJoinWatch schedules under it and giveUpJoin
// unschedules by it.
constexpr const char* kJoinWatchKey = "joinWatch";
// Sets how late a timeout can be noticed: up to a quarter of a second after kJoinWaitSec.
constexpr float kJoinWatchStepSec = 0.25f;
constexpr float kButtonBottom = 40.0f;
constexpr float kBobSec = 0.5f;
constexpr float kPopInSec = 0.8f;
constexpr float kPopInPauseSec = 0.15f;
constexpr float kTransitionStepSec = 3.0f;

// The entry a play button was built from, held by the button.
class ButtonEntry : public plat::Ref {
 public:
  // Takes a copy, so the button keeps its own entry whatever later happens to the list it came
  // from.
  explicit ButtonEntry(const ButtonOrderStruct& from) : entry(from) {}
  ButtonOrderStruct entry;
};

// Null for a null button, one without a user object, or one holding some other kind of object. The
// pointer leads into the object the button holds, so it is good only as long as that button keeps
// it.
const ButtonOrderStruct* entryOf(const plat::Node* button) {
  auto* held = button ? dynamic_cast<ButtonEntry*>(button->getUserObject()) : nullptr;
  return held ? &held->entry : nullptr;
}

// The integer value of an index text (white space and a sign allowed,
// trailing text ignored); 0 when it holds no number.
int indexValue(const std::string& text) {
  // strtol sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would be read as an overflow here.
  errno = 0;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  // Clamps instead of wrapping: "99999999999" gives INT_MAX and "-99999999999" gives INT_MIN.
  // Where long has 32 bits the overflow shows through ERANGE, where it has 64 bits through the
  // comparisons.
  if (errno == ERANGE || value > INT_MAX || value < INT_MIN) return value < 0 ? INT_MIN : INT_MAX;
  return static_cast<int>(value);
}

std::string lowerCase(std::string text) {
  // Changes the ASCII letters only, so the result does not depend on the locale and the bytes of
  // multi-byte characters pass through as they are.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool isGuest() {
  const std::string kind = plat::UserDefault::getInstance()->getStringForKey("LoginKey");
  // An empty stored value does not count as a guest, whatever the constant holds.
  return !kind.empty() && kind == TaskManager::kGuestLoginValue;
}

}  // namespace

plat::ScrollView* MainScene::getPlayRow() const { return getChildByTag<plat::ScrollView*>(kPlayRowTag); }

// ---------------------------------------------------------------- the row

void MainScene::createButtonScrollView() {
  TIVOKA_MAIN_THREAD_ONLY();
  noteRefresh("createButtonScrollView");
  // The old buttons are removed only once there is something to replace them: without a row, a
  // port or a single entry the method returns and the row stays as it was.
  plat::ScrollView* row = getPlayRow();
  std::shared_ptr<LobbyScenePort> app = port();
  if (!row || !app) return;
  // Copies: a refill must not depend on the hub's list staying as it is.
  std::vector<ButtonOrderStruct> entries;
  for (const ButtonOrderStruct* entry : app->shownButtonOrder())
    if (entry) entries.push_back(*entry);
  if (entries.empty()) return;
  row->stopAllActions();
  row->removeAllChildrenWithCleanup(true);
  // By the index text, byte by byte: "10" comes before "2".
  std::sort(entries.begin(), entries.end(),
            [](const ButtonOrderStruct& a, const ButtonOrderStruct& b) { return a.index < b.index; });

  const float W = m_visibleSize.width;
  const ButtonOrderStruct& first = entries.front();
  // Built only to be measured and never added to the row. The inner width below is worked out as
  // if every button were as wide as this first one; without a picture it counts as 0.
  plat::Button* probe = drawButton(first.type, first.type, first.actionUrl, first.brightness);
  const float buttonWidth = probe ? probe->getContentSize().width : 0.0f;
  const float n = static_cast<float>(entries.size());
  // With W = 1000 and three buttons 200 wide this is 240 + 600 + 59.4 = 899.4. The loop below puts
  // their left edges at 60, 321 and 582, so the last one ends at 782 and fits.
  row->setInnerContainerSize(
      Size(4 * 0.06f * W + n * buttonWidth + 0.33f * 0.06f * W * n, row->getContentSize().height));

  const bool unpacked = app->isUnZipCompleted();
  float x = 0.06f * W;
  for (const ButtonOrderStruct& entry : entries) {
    const int index = indexValue(entry.index);
    plat::Button* button = drawButton(entry.type, entry.type, entry.actionUrl, entry.brightness);
    // An entry without a button does not move x on, so the next button takes its place and no gap
    // is left.
    if (!button) continue;
    auto* held = new ButtonEntry(entry);
    // The button holds its own reference; the release after it gives up the one from new, so the
    // entry goes when the button lets go of it.
    button->setUserObject(held);
    held->release();
    // drawButton anchors a button near its middle. The row needs the bottom left corner, because x
    // is a left edge.
    button->setAnchorPoint(Vec2(0, 0));
    button->setPosition(x, kButtonBottom);
    button->setScale(1.0f);
    row->addChild(button);
    // The bob takes the button's position at its start as its point of rest, so it waits 0.8 +
    // 0.15 = 0.95 seconds for the first animation instead of starting beside it. Before the
    // unpacking is complete there is no first animation and the bob starts at once.
    if (unpacked) {
      shakyAnimation(button, 1.0f);
      button->runAction(plat::Sequence::create(
          plat::DelayTime::create(kPopInSec + kPopInPauseSec),
          plat::CallFuncN::create([this, index](plat::Node* node) { addAnimationToButton(node, index); })));
    } else {
      addAnimationToButton(button, index);
    }
    x += 0.88f * button->getContentSize().width + 0.085f * W;
  }
}

plat::Button* MainScene::drawButton(const std::string& type, const std::string& name, const std::string& actionUrl,
                                    const std::string& brightness) {
  (void)brightness;
  // A button of the same name leaves the row before the new one is built, even if no new one can
  // be made. Callers pass the type as the name, so of two entries with one type the later button
  // stays. The new button has no parent yet: the caller places and adds it.
  if (plat::ScrollView* row = getPlayRow()) {
    if (plat::Node* same = row->getChildByName(name)) {
      same->stopAllActions();
      row->removeChild(same, true);
    }
  }
  // The name is a picture group from the server: only a plain name may
  // take part in a path, anything else shows the built-in picture.
  const std::string picture = zorva::JoinSplittedFile::isPlainFileName(name)
                                  ? FileUtil::getImageForGroupandName(name, kButtonPicture)
                                  : std::string(kButtonPicture);
  // A picture that cannot be found leaves the button out of the row.
  if (picture.empty() || !plat::Sprite::create(picture)) return nullptr;
  plat::Button* button = plat::Button::create(picture, "", "");
  if (!button) return nullptr;
  button->setTouchEnabled(true);
  // type and actionUrl are captured by value, so a tap still has them when the entry the button
  // was drawn from is gone.
  button->addTouchEventListener([this, type, actionUrl](plat::Ref* sender, plat::Widget::TouchEventType phase) {
    PlayActionButtonCB(sender, phase, type, actionUrl);
  });
  button->setName(name);
  button->setAnchorPoint(Vec2(0.5f, 0.4f));
  return button;
}

// Neighbours with even and odd indexes move against each other. On a screen 1000 high d is 10:
// index 4 goes 10 down, back, 10 up and back in two seconds, and index 5 does the same starting
// upwards.
void MainScene::addAnimationToButton(plat::Node* node, int index) {
  if (!node) return;
  // Read once, and all four moves go to absolute points around it, so the bob cannot drift. The
  // button must be in its final place before this call.
  const Vec2 at = node->getPosition();
  const float d = 0.01f * m_visibleSize.height;
  const int phase = index % 2;  // the sign of the index: a negative odd one does not bob
  if (phase != 0 && phase != 1) return;
  const float first = phase == 0 ? -d : d;
  plat::Action* bob = plat::RepeatForever::create(plat::Sequence::create(
      plat::MoveTo::create(kBobSec, Vec2(at.x, at.y + first)), plat::MoveTo::create(kBobSec, at),
      plat::MoveTo::create(kBobSec, Vec2(at.x, at.y - first)), plat::MoveTo::create(kBobSec, at)));
  bob->setTag(kBobbingActionTag);
  node->runAction(bob);
}

// ---------------------------------------------------------------- a tap

void MainScene::rememberPressed(plat::Ref* sender) {
  // The scene keeps its own reference to the last pressed button, because drawButton takes that
  // button out of the row while its entry is still needed. The new one is retained before the old
  // one is released, and pressing the same button again leaves the count alone. A sender that is
  // no button clears the memory.
  auto* button = dynamic_cast<plat::Button*>(sender);
  if (button == m_buttonPressed) return;
  if (button) button->retain();
  if (m_buttonPressed) m_buttonPressed->release();
  m_buttonPressed = button;
}

void MainScene::PlayActionButtonCB(plat::Ref* sender, plat::Widget::TouchEventType phase, const std::string& type,
                                   const std::string& actionUrl) {
  TIVOKA_MAIN_THREAD_ONLY();
  (void)actionUrl;
  switch (phase) {
    case plat::Widget::TouchEventType::BEGAN:
      // One counter serves the whole row: it starts again with each touch, grows with the moves,
      // and decides at the end whether this was a tap or a scroll.
      m_touchMoveCount = 0;
      return;
    case plat::Widget::TouchEventType::MOVED:
    case plat::Widget::TouchEventType::CANCELED:
      ++m_touchMoveCount;
      return;
    case plat::Widget::TouchEventType::ENDED:
      break;
  }
  // Comes before the scroll test, so a touch that ends as a scroll is remembered too.
  rememberPressed(sender);
  if (m_touchMoveCount >= kScrollMoveCount) {
    // The finger was scrolling the row.
    m_touchMoveCount = 0;
    return;
  }
  std::shared_ptr<LobbyScenePort> app = port();
  TIVOKA_CHECK_OR_RETURN(app);
  GameSoundManager* sounds = GameSoundManager::getInstance();
  const std::string kind = lowerCase(type);
  // The type is searched for a word, not compared, and the first match wins: "Classic_Pro" joins
  // the classic table. "private" does not contain "pro", so the order of those two does not
  // matter. A type with none of the words does nothing.
  if (kind.find("classic") != std::string::npos) {
    // The waiting screen and its time limit are set up before the request goes out.
    connectingToTable();
    sounds->playButtonTapSound();
    app->getGameSuccess("classic");
  } else if (kind.find("pro") != std::string::npos) {
    connectingToTable();
    sounds->playButtonTapSound();
    app->getGameSuccess("pro");
  } else if (kind.find("private") != std::string::npos) {
    // A guest gets the popup only: no request is sent and no watch is started.
    if (isGuest()) {
      TivokaPopupLayer::createAndShowPopUpDialog(popupPorts());
      return;
    }
    sounds->playButtonTapSound();
    app->createPrivateTable(app->getLevel());
    // giveUpJoin recognises the wait box by exactly this text, so both places must use the same
    // constant.
    app->showMessageDialog(kCreatingPrivateText);
    startJoinWatch(true);
  }
}

// ---------------------------------------------------------------- waiting for the table

void MainScene::connectingToTable() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Both steps run as actions of the scene, not inside the tap's own call. The second takes the
  // tapped button out of the row, and that button's touch callback is what leads here.
  runAction(plat::Sequence::create(
      plat::CallFunc::create([this] {
        const float W = m_visibleSize.width, H = m_visibleSize.height;
        plat::Sprite* overlay = plat::Sprite::create(kOverlayPicture);
        // An empty sprite takes the place of a missing picture, since the touch listener below
        // needs a node to be tied to.
        if (!overlay) overlay = plat::Sprite::create();
        screens::coverVisibleArea(overlay, m_visibleSize);
        addChild(overlay, kOverlayDepth);
        plat::EventListenerTouchOneByOne* swallow = plat::EventListenerTouchOneByOne::create();
        swallow->setSwallowTouches(true);
        // Returning true claims the touch, and with swallowing on it goes no further to the nodes
        // below. The listener is tied to the overlay, so removing the overlay frees the touches
        // again.
        swallow->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
        swallow->onTouchEnded = [](plat::Touch*, plat::Event*) {};
        plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(swallow, overlay);

        plat::Label* label = plat::Label::createWithSystemFont(kConnectingText, screens::kBoldFont,
                                                               ScreenHelpers::GET_FONT_SIZE_LARGER());
        label->setAnchorPoint(Vec2(0, 0));
        plat::Sprite* spinner = plat::Sprite::create(kSpinnerPicture);
        if (!spinner) spinner = plat::Sprite::create();
        spinner->setScale(0.5f);
        const Size labelSize = label->getBoundingBox().size;
        const float boxWidth = labelSize.width + 0.001f * W;
        // The spinner sits with its middle on the box's top edge. With W = 1000, a label 40 high
        // and a spinner shown 50 wide, the height is 40 + 2 + 25 = 67; the lower edge of a square
        // spinner is then at 42, just above the label.
        const float boxHeight = labelSize.height + 0.002f * W + 0.5f * spinner->getBoundingBox().size.width;
        // Alpha 0: the box is not seen and only moves the label and the spinner as one.
        plat::LayerColor* box = plat::LayerColor::create(plat::Color4B(255, 255, 255, 0), boxWidth, boxHeight);
        label->setPosition(0, 0);
        box->addChild(label);
        spinner->setPosition(0.5f * boxWidth, boxHeight);
        box->addChild(spinner);
        uikit::spin(spinner);
        box->setPosition(0.5f * W - 0.5f * boxWidth, 0.13f * H - 0.5f * boxHeight);
        addChild(box, kOverlayDepth);
        (void)H;
      }),
      plat::CallFunc::create([this] {
        const ButtonOrderStruct* entry = entryOf(m_buttonPressed);
        if (!entry) return;
        // The copy has the tapped button's name, so building it takes the
        // tapped one out of the row.
        const ButtonOrderStruct copy = *entry;
        plat::Button* tapped = drawButton(copy.type, copy.type, copy.actionUrl, copy.brightness);
        if (!tapped) return;
        // The copy carries the same touch listener as a row button, so left enabled it could start
        // a second join.
        tapped->setTouchEnabled(false);
        tapped->setPosition(0.5f * m_visibleSize.width, 0.5f * m_visibleSize.height);
        // giveUpJoin finds the copy, like the overlay and its box, by this depth alone. Another
        // child of the scene at one of these depths would be removed with them.
        addChild(tapped, kTappedCopyDepth);
        shakyAnimation(tapped, 1.5f);
      })));
  // Called straight away, so the waiting time counts from the tap and not from the moment the
  // overlay is up.
  startJoinWatch(false);
}

void MainScene::createTransitionScreen() {
  TIVOKA_MAIN_THREAD_ONLY();
  noteRefresh("createTransitionScreen");
  plat::ScrollView* row = getPlayRow();
  const ButtonOrderStruct* entry = entryOf(m_buttonPressed);
  if (!row || !entry) return;
  const Vec2 at = m_buttonPressed->getPosition();
  const ButtonOrderStruct copy = *entry;
  plat::Button* button = drawButton(copy.type, copy.type, copy.actionUrl, copy.brightness);
  if (!button) return;
  button->setPosition(at);
  row->getInnerContainer()->addChild(button);
  if (row->getParent() != this) return;
  const float W = m_visibleSize.width, H = m_visibleSize.height;
  // Three moves of three seconds, nine in all. The scale steps take no time and change the size at
  // the end of a move. The third move ends where the second did, so it only holds the button
  // there.
  button->runAction(plat::Sequence::create(
      plat::MoveTo::create(kTransitionStepSec, Vec2(0.7f * W, 0.5f * H)), plat::ScaleTo::create(0, 1.01f),
      plat::MoveTo::create(kTransitionStepSec, Vec2(0.006f * W, 0)), plat::ScaleTo::create(0, 1.02f),
      plat::MoveTo::create(kTransitionStepSec, Vec2(0.006f * W, 0)), plat::ScaleTo::create(0, 1.03f)));
}

void MainScene::startJoinWatch(bool privateTable) {
  // Zero or more means a watch is running and -1 that none is. Starting again resets the time, so
  // the latest join gets the full wait.
  m_joinWaitedSec = 0;
  m_joinWaitIsPrivate = privateTable;
  schedule([this](float dt) { checkJoinWatch(dt); }, kJoinWatchStepSec, kJoinWatchKey);
}

void MainScene::checkJoinWatch(float dt) {
  // A tick that still arrives after giveUpJoin must not give up, and show the notice, a second
  // time.
  if (m_joinWaitedSec < 0) return;
  m_joinWaitedSec += dt;
  // A request is dropped when the session is not open, and a closed session
  // answers none: either way no table comes.
  if (m_joinWaitedSec < kJoinWaitSec && isServerSessionOpen()) return;
  giveUpJoin();
}

void MainScene::giveUpJoin() {
  // The watch is stopped and marked as off before anything else is touched; the clean-up then
  // depends on which kind of join was waiting.
  unschedule(kJoinWatchKey);
  m_joinWaitedSec = -1;
  if (m_joinWaitIsPrivate) {
    // Only the private table's own wait box: the hub may show another text
    // in it meanwhile (a reconnect), which stays.
    LoadingDialog* wait = ScreenHelpers::getMessageDialog();
    if (wait && wait->getMessageLabel() && wait->getMessageLabel()->getString() == kCreatingPrivateText)
      ScreenHelpers::removeMessageDialog();
  } else {
    // The overlay, its box and the copy of the tapped button go; the row is
    // built again with the tapped button in its place.
    std::vector<plat::Node*> waiting;
    // Collected first and removed afterwards, because removing a child changes the list this loop
    // walks over.
    for (plat::Node* child : getChildren())
      if (child->getLocalZOrder() == kOverlayDepth || child->getLocalZOrder() == kTappedCopyDepth)
        waiting.push_back(child);
    for (plat::Node* node : waiting) node->removeFromParentAndCleanup(true);
    createButtonScrollView();
  }
  // Shown for both kinds of join, and last, when the overlay that swallows touches is already
  // gone.
  PopUpDialog::createAndShowPopUpDialog(LobbyHub::kProductTitle, kJoinGaveUpText, LobbyHub::kNoticeTag);
}
