// Sign-in and sign-out: the social and guest sign-ins, the sign-out, the
// session's opening and closing, reconnects and transport switches.
//
// Why-notes:
// - A refusal of TLS (error 13) never turns the stored transport to plain on
//   its own: only with the session's allow-plain setting on; otherwise the
//   user sees why and lands on the online/offline choice.
// - A session that was open and drops (not by the user) signs in again.
//   Automatic reconnects in a row wait 1, 2, 4 ... up to 30 s on the engine
//   clock, so a server that accepts and drops is not hammered; a session
//   that stays open for 30 s, or a sign-in the user asks for, starts the
//   count again.
#include <algorithm>
#include <cstdio>

#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/app/StartScreens.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "GameLib/services/device/PushNotificationHelper.h"
#include "GameLib/services/social/FacebookHandler.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/lobby/LoginRequests.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/XmppEngine.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "GameLib/xmpp/session/SessionSecrets.h"
#include "GameLib/xmpp/session/TransportChoice.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Scene.h"

namespace {

constexpr const char* kSocialLogin = "Facebook";
constexpr const char* kGuestLogin = "GUEST";
constexpr const char* kSocialPermissions = "public_profile,email,user_friends";
constexpr const char* kReconnectKey = "reconnect";
constexpr int kFirstBackoffMs = 1000;
constexpr int kMaxBackoffMs = 30000;
constexpr int64_t kStableSessionMs = 30000;
// The lobby's overlays that a reconnect takes down.
constexpr int kLobbyOverlayTags[] = {111, 105, 4010, 6000, 116, 115, 113};

plat::UserDefault* store() { return plat::UserDefault::getInstance(); }
std::string stored(const char* key) { return store()->getStringForKey(key); }

CJabber* jabber() { return CJabber::isJabberInitialised() ? CJabber::getInstance() : nullptr; }

buzz::XmppClientSettings* sessionSettings() {
  CJabber* session = jabber();
  return session ? session->GetSettings() : nullptr;
}

std::string sessionUserName() {
  buzz::XmppClientSettings* settings = sessionSettings();
  return settings ? settings->user() : std::string();
}

void emptySessionUserName() {
  if (buzz::XmppClientSettings* settings = sessionSettings()) settings->set_user("");
}

CFriendStore* friendStore() { return g_mainApp ? g_mainApp->GetFriendStore() : nullptr; }

void startLogin() {
  if (g_mainApp) g_mainApp->DoLoginMainApp();
}

// The losses of a connection, as opposed to refusals.
bool isConnectionLoss(int error) {
  return error == buzz::XmppEngine::ERROR_NONE || error == buzz::XmppEngine::ERROR_CONNECTION_CLOSED ||
         error == buzz::XmppEngine::ERROR_DOCUMENT_CLOSED || error == buzz::XmppEngine::ERROR_SOCKET ||
         error == buzz::XmppEngine::ERROR_NETWORK_TIMEOUT;
}

std::string logoutMessage(int error, int subCode) {
  switch (error) {
    case buzz::XmppEngine::ERROR_STREAM:
      return subCode == 0 ? "This user has signed in from some other location."
                          : "Unable to connect or disconnect from the server. Check your connection settings.";
    case buzz::XmppEngine::ERROR_VERSION:
      return "This version of Jabber running on the remote sever is not supported.";
    case buzz::XmppEngine::ERROR_UNAUTHORIZED:
      return "User is not authorised (Check your user name and password)";
    case buzz::XmppEngine::ERROR_TLS: {
      char code[32];
      std::snprintf(code, sizeof code, "%x", static_cast<unsigned>(subCode));
      return std::string("TLS could not be negotiated. Error code (0x") + code + ").";
    }
    case buzz::XmppEngine::ERROR_TLS_NOT_SUPPORTED:
      return "The server refused a secure connection. Check your connection settings.";
    default:
      return std::string();
  }
}

}  // namespace

// ---------------------------------------------------------------- social sign-in

void AppController::doFbLogin() {
  FacebookHandler::getInstance()->login(kSocialPermissions, [](bool success) {
    AppController* hub = AppController::getInstance();
    if (!hub) return;
    if (!success) {
      hub::logDebug("APPCONTROLLER", "In dofblogin failure");
      hub->fbLoginDone(false);
      return;
    }
    FacebookHandler* social = FacebookHandler::getInstance();
    buzz::SessionSecrets::store(buzz::kSecretSocialTokenKey, social->getAccessToken());
    store()->setStringForKey("FB_AccountIdKey", social->getThirdPartyId());
    store()->setStringForKey("FB_AccountUserIdIdKey", social->getUserId());
    store()->flush();
    hub->fbLoginDone(true);
  });
  store()->setStringForKey(TaskManager::kLoginKey, kSocialLogin);
  store()->setStringForKey("GuestLoginKey", "");
  store()->flush();
}

void AppController::fbLoginDone(bool success) {
  store()->setStringForKey(TaskManager::kLoginKey, kSocialLogin);
  store()->setStringForKey("GuestLoginKey", "");
  store()->flush();
  CJabber* session = jabber();
  if (session && session->IsLoggedIn()) return;
  if (!success) {
    showLoginScene();
    return;
  }
  m_failedReconnects = 0;
  if (hub::mainLayerAs<LoginScene>()) {
    listenOnce(kShowGameSceneEvent, [] {
      if (AppController* hub = AppController::getInstance()) hub->clearAllMembers();
      startLogin();
    });
    StartGameScene();
  } else {
    startLogin();
  }
}

// ---------------------------------------------------------------- guest sign-in

void AppController::doGuestLogin() {
  // A login whose thread is up but has not reported its first state yet is
  // under way too.
  CJabber* session = jabber();
  if (!session || !session->IsLoggedOut() || session->isMainThreadActive()) return;
  m_failedReconnects = 0;
  listenOnce(kShowGameSceneEvent, [] {
    store()->setStringForKey(TaskManager::kLoginKey, kGuestLogin);
    store()->flush();
    startLogin();
  });
  StartGameScene();
}

// ---------------------------------------------------------------- sign-out

void AppController::doFBLogOut() {
  store()->setStringForKey(TaskManager::kLoginKey, "");
  store()->setStringForKey("GuestLoginKey", "");
  emptySessionUserName();
  buzz::SessionSecrets::erase(buzz::kSecretUserKey);
  buzz::SessionSecrets::erase(buzz::kSecretPassKey);
  store()->flush();
  FacebookHandler::getInstance()->logout();
  dologout();
}

void AppController::dologout() {
  store()->setStringForKey("FB_AccountUserIdIdKey", "");
  buzz::SessionSecrets::erase(buzz::kSecretSocialTokenKey);
  store()->setStringForKey("FB_ExpirationDateKey", "");
  store()->setStringForKey("FB_RefreshDateKey", "");
  store()->setStringForKey("FB_LoginTypeKey", "");
  store()->flush();
  if (CFriendStore* friends = friendStore()) friends->ClearStore();
  plat::Scheduler::getInstance()->unschedule(this, kReconnectKey);
  m_failedReconnects = 0;
  if (g_mainApp) g_mainApp->DoLogoutMainApp(true);
  showLoginScene();
}

void AppController::loginWithFbPressed() {
  if (!plat::Director::getInstance()->getRunningScene()) return;
  auto* table = hub::mainLayerAs<GameScene>();
  if (table && table->getGamePlayLayer() && m_game) {
    leaveTable(m_game->getTableId());
    hideGameTableWithEventTypeAndPerformEventWithData(3, "");
    return;
  }
  listenOnce(kLogoutNotificationEvent, [] {
    if (AppController* hub = AppController::getInstance()) hub->doFbLogin();
  });
  doFBLogOut();
}

// ---------------------------------------------------------------- the session opened

void AppController::OnLoggedIn() {
  zorva::PushNotificationHelper::getInstance()->EnablePushNotification();
  const std::string kind = stored(TaskManager::kLoginKey);
  const std::string userId = stored(kind == kSocialLogin ? "FB_AccountUserIdIdKey" : "GuestLoginKey");
  CJabber* session = jabber();
  const std::string jid = session ? session->GetMyJid().Str() : std::string();
  m_mineInfo = std::make_unique<CFriend>("", userId, jid, "offline");
  m_activeTableJoinAttempts = 0;
  m_sessionOpenedAtMs = plat::EngineClock::nowMs();

  removeMessageDialog();
  showMessageDialog("Retrieving table. Please wait...");
  queueLoginRequests();

  if (kind == kSocialLogin) {
    FacebookHandler::getInstance()->getInvitableFriends([](std::vector<std::unique_ptr<CFriend>> friends) {
      CJabber* now = jabber();
      CFriendStore* known = friendStore();
      if (!now || !now->IsLoggedIn() || !known) return;
      for (std::unique_ptr<CFriend>& entry : friends) {
        CFriend* added = entry.release();
        known->AddFriend(added);
      }
    });
  }
}

void AppController::queueLoginRequests() {
  CJabber* session = jabber();
  if (!session) return;
  protocol::LoginRequestCallbacks callbacks;
  callbacks.pdms = [](bool ok, std::unique_ptr<GamePdmsStruct> record) {
    AppController* hub = getInstance();
    if (!hub) return;
    if (ok)
      hub->OnGetPdmsSuccess(std::move(record));
    else
      hub->readLocallySavedPdms();
  };
  callbacks.gameStuff = [](bool ok, std::unique_ptr<GameStuffStruct> record) {
    AppController* hub = getInstance();
    if (hub && ok && record) hub->onGameStuffRecieved(*record);
  };
  callbacks.leaderBoard = [](bool ok, std::unique_ptr<LeaderBoardInfo> record) {
    AppController* hub = getInstance();
    if (hub && ok && record) hub->OnGetLeaderBoardSuccess(std::move(record->leaders));
  };
  callbacks.invitations = [](bool ok, std::unique_ptr<InviteReceivedStructList> record) {
    AppController* hub = getInstance();
    if (hub && ok && record) hub->onInvitationListSuccess(record->invitations);
  };
  callbacks.activeTable = [](bool ok, std::unique_ptr<talk_common::ActiveGameCheckStruct> record) {
    if (AppController* hub = getInstance()) hub->onActiveTableAnswer(ok, record.get());
  };
  protocol::queueLoginRequests([this](std::function<void()> closure) { startRequest(std::move(closure)); },
                               session->getGameServer(), callbacks);
}

// ---------------------------------------------------------------- the session closed

void AppController::OnLoggedOut(int error, int subCode, bool byUser) {
  if (m_gameViewController && m_gameViewController->isUserPlayingOffline()) return;

  // Whether the session that closed was open, and long enough to count as
  // up (which ends a run of reconnects).
  const bool wasOpen = m_sessionOpenedAtMs >= 0;
  if (wasOpen && plat::EngineClock::nowMs() - m_sessionOpenedAtMs >= kStableSessionMs) m_failedReconnects = 0;
  m_sessionOpenedAtMs = -1;

  if (CJabber* session = jabber()) session->Clear(false);
  if (CFriendStore* friends = friendStore()) friends->ClearStore();
  clearSessionMembers();
  if (m_game) m_game->clearOutgoingNetworkEventsOnNetworkDisconnect();

  bool reconnectPath = false;
  std::string message;
  if (error == buzz::XmppEngine::ERROR_TLS_REQUIRED) {
    if (g_mainApp) g_mainApp->setUseTls(true);
    reconnectPath = true;
    byUser = false;
  } else if (error == buzz::XmppEngine::ERROR_TLS_NOT_SUPPORTED) {
    if (buzz::AllowPlainFallback()) {
      if (g_mainApp) g_mainApp->setUseTls(false);
      reconnectPath = true;
      byUser = false;
    } else {
      message = logoutMessage(error, subCode);
    }
  } else if (error == buzz::XmppEngine::ERROR_NONE) {
    reconnectPath = true;
  } else if (isConnectionLoss(error) && wasOpen && !byUser) {
    reconnectPath = true;
  } else {
    message = logoutMessage(error, subCode);
  }

  if (reconnectPath) {
    if (byUser) {
      showLoginScene();
    } else {
      const std::string user = sessionUserName();
      if (MainScene* lobby = hub::mainLayerAs<MainScene>()) {
        removePopUpDialogifAny();
        for (int tag : kLobbyOverlayTags) lobby->removeChildByTag(tag, true);
      } else if (auto* table = hub::mainLayerAs<GameScene>()) {
        if (GamePlayLayer* layer = table->getGamePlayLayer()) layer->pause();
      }
      if (!user.empty())
        reconnect();
      else
        showLoginScene();
    }
  } else {
    emptySessionUserName();
    if (error == buzz::XmppEngine::ERROR_STREAM && subCode == 0) FacebookHandler::getInstance()->logout();
    if (message.empty()) {
      showLoginScene();
    } else {
      listenOnce(kShowLoginSceneEvent, [message] { hub::showNotice(kProductTitle, message); });
      showLoginScene();
    }
  }
  plat::EventDispatcher::getInstance()->dispatchCustomEvent(kLogoutNotificationEvent);
}

void AppController::clearSessionMembers() {
  m_avatarSize = -1;
  m_mineInfo.reset();
  m_imagePathForKey.clear();
  m_buttonOrder.clear();
  m_leaderBoardList.reset();
  m_activeTableJoinAttempts = 0;
  m_tableStateAsked = false;
}

int AppController::reconnectDelayMs() const {
  if (m_failedReconnects <= 0) return 0;
  const int shift = std::min(m_failedReconnects - 1, 5);
  return std::min(kFirstBackoffMs << shift, kMaxBackoffMs);
}

void AppController::reconnect() {
  const int delayMs = reconnectDelayMs();
  ++m_failedReconnects;
  if (delayMs == 0) {
    startLogin();
    return;
  }
  hub::logDebug("APPCONTROLLER", "RECONNECT IN %d MS", delayMs);
  plat::Scheduler::getInstance()->scheduleOnce(this, kReconnectKey, [](float) { startLogin(); },
                                               static_cast<float>(delayMs) / 1000.0f);
}

// ---------------------------------------------------------------- state and name

void AppController::OnStateChange() {
  CJabber* session = jabber();
  const int state = session ? session->GetJabberState() : 0;
  static const char* const kStateTexts[] = {"Logged Out", "Connecting...", "Logging In...", "Logged In",
                                            "Logged Out"};
  showMessageDialog(state >= 0 && state <= 4 ? kStateTexts[state] : "");
}

void AppController::setMineInfo(CFriend* info) { m_mineInfo.reset(info); }

std::string AppController::getMyName() {
  const std::string nickname = stored("GuestNickNameKey");
  const std::string guestName = nickname.empty() ? "Guest" : nickname;
  if (stored("GuestLoginKey") == kGuestLogin) return guestName;
  if (m_mineInfo && !m_mineInfo->GetFriendName().empty() && m_mineInfo->GetFriendName() != "New User")
    return m_mineInfo->GetFriendName();
  const std::string social = stored("FB_AccountNameKey");
  return social.empty() ? guestName : social;
}
