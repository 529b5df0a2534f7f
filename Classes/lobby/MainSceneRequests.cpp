// The lobby's changing header: the game-requests button and its count, the
// inbox button with the number of unread private messages, the friends
// leaderboard popup, and the (always hidden) time-bonus button.
#include <string>

#include "Classes/ui/ScreenParts.h"
#include "Classes/lobby/GameRequestLayer.h"
#include "Classes/lobby/LeaderBoardLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/lobby/MessagePopupLayer.h"
#include "Classes/lobby/TivokaPopupLayer.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/StringHelper.h"
#include "GameLib/tasks/TaskManager.h"
#include "platform/Check.h"
#include "platform/MainThread.h"
#include "platform/UserDefault.h"
#include "platform/engine/Action.h"
#include "platform/engine/Button.h"
#include "platform/engine/Label.h"
#include "platform/engine/Sprite.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr float kLeaderboardRetrySec = 1.0f;
constexpr float kCountdownTickSec = 1.0f;
// Lets showLeaderboardList find and stop a retry that is still waiting.
constexpr int kLeaderboardWaitActionTag = 145;

// The count label (tag 140) on `holder`, made at `at` the first time.
void showCount(plat::Node* holder, int count, const Vec2& at) {
  const std::string text = std::to_string(count);
  if (auto* label = holder->getChildByTag<plat::Label*>(MainScene::kCountLabelTag)) {
    label->setString(text);
    // Only the text changes on later calls: `at` counts for the first one alone, so a holder that
    // changes size keeps the label where it was.
    return;
  }
  plat::Label* label =
      plat::Label::createWithSystemFont(text, screens::kPlainFont, ScreenHelpers::GET_FONT_SIZE_SMALLER());
  label->setColor(plat::Color3B::WHITE);
  label->setTag(MainScene::kCountLabelTag);
  label->setPosition(at);
  holder->addChild(label);
}

bool isGuestLogin() {
  const std::string guest = plat::UserDefault::getInstance()->getStringForKey("GuestLoginKey");
  // An empty stored value does not count as a guest login.
  return !guest.empty() && guest == TaskManager::kGuestLoginValue;
}

}  // namespace

// ---------------------------------------------------------------- game requests

void MainScene::refreshRequestLayer() {
  TIVOKA_MAIN_THREAD_ONLY();
  noteRefresh("refreshRequestLayer");
  const ReadOnlyList<InviteReceivedStruct> list = port() ? port()->invitations() : ReadOnlyList<InviteReceivedStruct>();
  // An empty list closes the popup first, so the lookup after it finds nothing and refresh runs
  // only while there are requests to show.
  if (list.empty()) removeChildByTag(kRequestsPopupTag, true);
  if (auto* popup = dynamic_cast<GameRequestLayer*>(getChildByTag(kRequestsPopupTag))) popup->refresh();
  plat::Node* button = getChildByTag(kRequestsButtonTag);
  // No answer yet: the button stays as it was.
  if (!button || !list.available()) return;
  // With a known list the button follows it: hidden at zero, shown from one on. The count is
  // written in both cases and sits on the icon's top right corner.
  button->setVisible(!list.empty());
  if (plat::Node* icon = button->getChildByTag(kRequestsIconTag)) {
    const Size size = icon->getContentSize();
    showCount(icon, static_cast<int>(list.size()), Vec2(size.width, size.height));
  }
}

void MainScene::showRequestLayer(plat::Ref*, plat::Widget::TouchEventType phase) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The popup opens as the finger touches the button.
  if (phase != plat::Widget::TouchEventType::BEGAN) return;
  // The port is handed over before the popup joins the scene, so the popup already has it when it
  // is entered.
  if (GameRequestLayer* popup = handedPort(GameRequestLayer::createGameRequest(), popupPorts())) {
    popup->setTag(kRequestsPopupTag);
    addChild(popup, kRequestsPopupTag);
  }
}

// ---------------------------------------------------------------- inbox

void MainScene::updateIncomingMessageButton() {
  TIVOKA_MAIN_THREAD_ONLY();
  noteRefresh("updateIncomingMessageButton");
  std::shared_ptr<LobbyScenePort> app = port();
  plat::Node* button = getChildByTag(kInboxButtonTag);
  plat::Node* icon = button ? button->getChildByTag(kInboxIconTag) : nullptr;
  plat::Node* badge = icon ? icon->getChildByTag(kInboxBadgeTag) : nullptr;
  // The badge hangs three levels down, in the icon of the button; if any of these is not there
  // yet, nothing is changed.
  if (!app || !badge) return;
  const std::optional<int> count = app->unreadMessageCount();
  // No value is not the same as zero: an unknown count leaves button and badge as they are, while
  // zero hides both.
  if (!count) return;
  const int unread = *count;
  button->setVisible(unread > 0);
  badge->setVisible(unread > 0);
  const Size size = badge->getBoundingBox().size;
  showCount(badge, unread, Vec2(0.5f * size.width, 0.5f * size.height));
}

void MainScene::refreshIncomingMessageListView() {
  TIVOKA_MAIN_THREAD_ONLY();
  noteRefresh("refreshIncomingMessageListView");
  // Does nothing while the inbox is closed; a popup opened later fetches the list itself when it
  // enters the scene.
  auto* popup = dynamic_cast<MessagePopupLayer*>(getChildByTag(kInboxPopupTag));
  if (!popup) return;
  TIVOKA_CHECK_OR_RETURN(port());
  std::shared_ptr<LobbyHub> ports = popupPorts().lock();
  // The new list goes in before the refresh, which measures its rows. When the hub is gone the
  // popup gets a null source.
  popup->setMessageList(ports ? ports->incomingMessages().source() : nullptr);
  popup->refreshMessageLayer();
}

void MainScene::showMessageLayer() {
  TIVOKA_MAIN_THREAD_ONLY();
  // One inbox at a time: a second tap while it is open changes nothing.
  if (getChildByTag(kInboxPopupTag)) return;
  MessagePopupLayer* popup = handedPort(MessagePopupLayer::create(), popupPorts());
  if (!popup) return;
  plat::Node* button = getChildByTag(kInboxButtonTag);
  const Vec2 at = button ? button->getPosition() : Vec2(0.5f * m_visibleSize.width, 0.9f * m_visibleSize.height);
  // The offsets are the size the popup's onEnter gives its bubble, so the bubble's top right
  // corner first lands on the button. On 1000 by 600 with the button at (900, 560) the popup goes
  // to (400, 230), and the corner at (500, 330) inside it comes out at (900, 560).
  popup->setPosition(at.x - 0.5f * m_visibleSize.width, at.y - 0.55f * m_visibleSize.height);
  addChild(popup, kInboxPopupTag, kInboxPopupTag);
}

// ---------------------------------------------------------------- leaderboard

void MainScene::showLeaderboardList() {
  TIVOKA_MAIN_THREAD_ONLY();
  // A retry left from an earlier tap is stopped first. Otherwise two chains of retries would run
  // side by side and use up one shared count.
  stopActionByTag(kLeaderboardWaitActionTag);
  m_leaderboardRetries = 0;
  tryShowLeaderboard();
}

void MainScene::tryShowLeaderboard() {
  // Each retry comes through here again, so the guest test and the test for an open popup are
  // repeated every time.
  if (isGuestLogin()) {
    TivokaPopupLayer::createAndShowPopUpDialog(popupPorts());
    return;
  }
  if (getChildByTag(kLeaderboardPopupTag)) return;
  std::shared_ptr<LobbyScenePort> app = port();
  TIVOKA_CHECK_OR_RETURN(app);
  if (app->leaderboard().empty()) {
    // With N standing for kLeaderboardRetries, the calls at seconds 0 to N - 1 each plan another
    // one, and the call at second N gives up.
    if (m_leaderboardRetries >= kLeaderboardRetries) {
      // No answer in ten seconds: a usable lobby and a notice instead of a
      // wait box for good.
      m_leaderboardRetries = 0;
      ScreenHelpers::removeMessageDialog();
      PopUpDialog::createAndShowPopUpDialog(LobbyHub::kProductTitle, kLeaderboardMissingText,
                                            LobbyHub::kNoticeTag);
      return;
    }
    ++m_leaderboardRetries;
    app->showMessageDialog(kGettingLeaderboardText);
    plat::Action* wait = plat::Sequence::create(plat::DelayTime::create(kLeaderboardRetrySec),
                                                plat::CallFunc::create([this] { tryShowLeaderboard(); }));
    wait->setTag(kLeaderboardWaitActionTag);
    runAction(wait);
    return;
  }
  m_leaderboardRetries = 0;
  // Also reached at the first try, when no retry has put up a wait box.
  app->removeMessageDialog();
  if (LeaderBoardLayer* popup = handedPort(LeaderBoardLayer::createLeaderBoard(), popupPorts())) {
    addChild(popup, kLeaderboardPopupDepth);
    popup->setTag(kLeaderboardPopupTag);
  }
}

void MainScene::refreshLeaderboard() {
  TIVOKA_MAIN_THREAD_ONLY();
  noteRefresh("refreshLeaderboard");
  if (LeaderBoardLayer* popup = getLeaderboardLayer()) popup->refreshLeaderboardList();
}

LeaderBoardLayer* MainScene::getLeaderboardLayer() {
  // Null while the popup is closed, so callers have to test the result.
  return dynamic_cast<LeaderBoardLayer*>(getChildByTag(kLeaderboardPopupTag));
}

// ---------------------------------------------------------------- time bonus

void MainScene::showBonusLayer() {
  TIVOKA_MAIN_THREAD_ONLY();
  std::shared_ptr<LobbyScenePort> app = port();
  TIVOKA_CHECK_OR_RETURN(app);
  // Opens no layer itself; the claim is passed on to the port.
  app->ClaimNotifier();
}

void MainScene::disableClaimBonusButton() {
  TIVOKA_MAIN_THREAD_ONLY();
  noteRefresh("disableClaimBonusButton");
  auto* button = dynamic_cast<plat::Button*>(getChildByTag(kBonusButtonTag));
  if (!button) return;
  button->setEnabled(false);
  if (auto* icon = dynamic_cast<plat::Sprite*>(button->getChildByTag(kBonusIconTag))) {
    // Stops the pulse that updateTimeLabel starts when the bonus is ready, then puts the icon back
    // in the middle of the button.
    icon->stopAllActions();
    const Size size = button->getBoundingBox().size;
    icon->setPosition(0.5f * size.width, 0.5f * size.height);
  }
}

void MainScene::updateTimeLabel(float) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* button = dynamic_cast<plat::Button*>(getChildByTag(kBonusButtonTag));
  auto* label = button ? button->getChildByTag<plat::Label*>(kBonusCountdownTag) : nullptr;
  std::shared_ptr<LobbyScenePort> app = port();
  if (!label) return;
  TIVOKA_CHECK_OR_RETURN(app);
  const double secondsLeft = app->getNextBonuxTimeoutTime();
  // The last second already counts as over: 1.0 left shows the claim text, while 90 left goes to
  // the formatter as 90000 milliseconds.
  if (secondsLeft > 1.0) {
    label->setString(StringHelper::humanReadableTimeFromMillisecond(secondsLeft * 1000));
    // One running action is allowed because the sequence that made this call is still on the label
    // while its last step runs. Asking for none would end the countdown after the first tick.
    if (label->getNumberOfRunningActions() <= 1)
      label->runAction(plat::Sequence::create(plat::DelayTime::create(kCountdownTickSec),
                                              plat::CallFunc::create([this] { updateTimeLabel(0); })));
    return;
  }
  // The countdown stops here, as no further tick is planned, and the button that
  // disableClaimBonusButton switched off works again.
  label->setString(kClaimText);
  button->setEnabled(true);
  // Grows for 0.95 seconds and shrinks for 0.75, so one beat takes 1.7 seconds, and goes on until
  // the icon's actions are stopped.
  if (plat::Node* icon = button->getChildByTag(kBonusIconTag))
    icon->runAction(plat::RepeatForever::create(
        plat::Sequence::create(plat::ScaleTo::create(0.95f, 0.95f), plat::ScaleTo::create(0.75f, 0.75f))));
}
