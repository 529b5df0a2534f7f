// Sign-in and the session's flow: the social and guest sign-ins, the
// sign-out, the session's opening and closing, reconnects and transport
// switches.
//
// Why-notes:
// - A refusal of TLS (error 13) never turns the stored transport to plain on
//   its own: only with the session's allow-plain setting on; otherwise the
//   user sees why and lands on the online/offline choice.
// - A session that was open and drops (not by the user) signs in again, and
//   so does one whose stream broke on a malformed or oversized stanza. Before
//   the session opened, either ends on the online/offline choice, so a server
//   that cannot complete a login is not asked again and again.
//   Automatic reconnects in a row wait 1, 2, 4 ... up to 30 s on the engine
//   clock, so a server that accepts and drops is not hammered; a session
//   that stays open for 30 s, or a sign-in the user asks for, starts the
//   count again.
#include <algorithm>
#include <cstdio>

#include "Classes/app/SignIn.h"

#include "Classes/app/HubInternal.h"
#include "Classes/app/HubNames.h"
#include "Classes/app/MainApp.h"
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
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "GameLib/xmpp/session/SessionSecrets.h"
#include "GameLib/xmpp/session/TransportChoice.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Scene.h"

namespace {

constexpr const char* kSocialLogin = "Facebook";
constexpr const char* kSocialPermissions = "public_profile,email,user_friends";
constexpr const char* kReconnectKey = "reconnect";
constexpr int kFirstBackoffMs = 1000;
constexpr int kMaxBackoffMs = 30000;
// A session open at least this long makes closed() reset the reconnect count.
constexpr int64_t kStableSessionMs = 30000;
// The lobby's overlays that a reconnect takes down.
constexpr int kLobbyOverlayTags[] = {111, 105, 4010, 6000, 116, 115, 113};

plat::UserDefault* store() { return plat::UserDefault::getInstance(); }
std::string stored(const char* key) { return store()->getStringForKey(key); }

// Null until the session object exists, so a caller tests the result before using it.
CJabber* jabber() { return CJabber::isJabberInitialised() ? CJabber::getInstance() : nullptr; }

buzz::XmppClientSettings* sessionSettings() {
  CJabber* session = jabber();
  return session ? session->GetSettings() : nullptr;
}

// Empty both when there is no session and when no user is set; closed() takes an empty name as
// nobody to sign in again.
std::string sessionUserName() {
  buzz::XmppClientSettings* settings = sessionSettings();
  return settings ? settings->user() : std::string();
}

void emptySessionUserName() {
  if (buzz::XmppClientSettings* settings = sessionSettings()) settings->set_user("");
}

CFriendStore* friendStore() { return g_mainApp ? g_mainApp->GetFriendStore() : nullptr; }

// Does nothing once the main app is gone, so timers and event listeners may call it late.
void startLogin() {
  if (g_mainApp) g_mainApp->DoLoginMainApp();
}

// The losses of a connection, as opposed to refusals. A stream that broke on
// a stanza it could not take (malformed, or past the parser's size or depth)
// is lost with it: the next connection starts a new stream.
bool isConnectionLoss(int error) {
  // ERROR_STREAM is left out: an account that signed in elsewhere then goes to the sign-in choice
  // instead of reconnecting and taking the session back.
  return error == buzz::XmppEngine::ERROR_NONE || error == buzz::XmppEngine::ERROR_XML ||
         error == buzz::XmppEngine::ERROR_CONNECTION_CLOSED || error == buzz::XmppEngine::ERROR_DOCUMENT_CLOSED ||
         error == buzz::XmppEngine::ERROR_SOCKET || error == buzz::XmppEngine::ERROR_NETWORK_TIMEOUT;
}

// An error without a case of its own gives an empty text, which makes closed() show the sign-in
// choice without a notice.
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
      // The code is printed in hex: a subCode of 26 reads "0x1a" in the message.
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

SignIn::SignIn(Host& host) : host_(host) {}
// Defined here, where Friend.h is included: deleting the held CFriend needs its full type, which
// SignIn.h only declares.
SignIn::~SignIn() = default;

// ---------------------------------------------------------------- social sign-in

void SignIn::socialLogin() {
  TIVOKA_MAIN_THREAD_ONLY();
  FacebookHandler::getInstance()->login(kSocialPermissions, [self = handle()](bool success) {
    std::shared_ptr<SignIn> live = self.lock();
    if (!live) return;
    if (!success) {
      hub::logDebug("APPCONTROLLER", "In dofblogin failure");
      live->socialLoginDone(false);
      return;
    }
    FacebookHandler* social = FacebookHandler::getInstance();
    // The token and both ids are stored before socialLoginDone(true), which may start the login at
    // once. opened() later reads FB_AccountUserIdIdKey as the user's id.
    buzz::SessionSecrets::store(buzz::kSecretSocialTokenKey, social->getAccessToken());
    store()->setStringForKey("FB_AccountIdKey", social->getThirdPartyId());
    store()->setStringForKey("FB_AccountUserIdIdKey", social->getUserId());
    store()->flush();
    live->socialLoginDone(true);
  });
  // socialLoginDone() writes these same values again, so it makes no difference whether the result
  // comes before or after these lines.
  store()->setStringForKey(TaskManager::kLoginKey, kSocialLogin);
  store()->setStringForKey("GuestLoginKey", "");
  store()->flush();
}

void SignIn::socialLoginDone(bool success) {
  TIVOKA_MAIN_THREAD_ONLY();
  store()->setStringForKey(TaskManager::kLoginKey, kSocialLogin);
  store()->setStringForKey("GuestLoginKey", "");
  store()->flush();
  CJabber* session = jabber();
  // A session that is already signed in is kept whatever the result; only the stored login kind
  // has changed.
  if (session && session->IsLoggedIn()) return;
  if (!success) {
    host_.showLoginScene();
    return;
  }
  failedReconnects = 0;
  if (screens::shown<LoginScene>()) {
    // From the sign-in choice the lobby comes up first and its event starts the login. The
    // listener is set before StartGameScene(), so the event cannot pass unheard. On other screens
    // the login starts at once.
    host_.listenOnce(hubnames::kShowGameSceneEvent, [self = handle()] {
      if (std::shared_ptr<SignIn> live = self.lock()) live->host_.clearAllMembers();
      startLogin();
    });
    host_.StartGameScene();
  } else {
    startLogin();
  }
}

// ---------------------------------------------------------------- guest sign-in

void SignIn::guestLogin() {
  TIVOKA_MAIN_THREAD_ONLY();
  // A login whose thread is up but has not reported its first state yet is
  // under way too.
  CJabber* session = jabber();
  // A guest sign-in needs a session object that is logged out and idle; otherwise the request is
  // ignored.
  if (!session || !session->IsLoggedOut() || session->isMainThreadActive()) return;
  failedReconnects = 0;
  // The guest kind is stored only once the lobby reports itself, so until then the earlier choice
  // stays. The handler uses nothing of this object and so needs no weak handle.
  host_.listenOnce(hubnames::kShowGameSceneEvent, [] {
    store()->setStringForKey(TaskManager::kLoginKey, TaskManager::kGuestLoginValue);
    store()->flush();
    startLogin();
  });
  host_.StartGameScene();
}

// ---------------------------------------------------------------- sign-out

void SignIn::socialLogout() {
  TIVOKA_MAIN_THREAD_ONLY();
  store()->setStringForKey(TaskManager::kLoginKey, "");
  store()->setStringForKey("GuestLoginKey", "");
  // With the name emptied, a close that follows finds no user in closed() and shows the sign-in
  // choice instead of reconnecting.
  emptySessionUserName();
  buzz::SessionSecrets::erase(buzz::kSecretUserKey);
  buzz::SessionSecrets::erase(buzz::kSecretPassKey);
  store()->flush();
  FacebookHandler::getInstance()->logout();
  // The login kind and the stored user and password are gone by now; logout() clears the social
  // token and ids, then ends the session.
  logout();
}

void SignIn::logout() {
  TIVOKA_MAIN_THREAD_ONLY();
  store()->setStringForKey("FB_AccountUserIdIdKey", "");
  buzz::SessionSecrets::erase(buzz::kSecretSocialTokenKey);
  store()->setStringForKey("FB_ExpirationDateKey", "");
  store()->setStringForKey("FB_RefreshDateKey", "");
  store()->setStringForKey("FB_LoginTypeKey", "");
  store()->flush();
  if (CFriendStore* friends = friendStore()) friends->ClearStore();
  // A reconnect still waiting on its timer would sign the user in again after the sign-out.
  host_.unschedule(kReconnectKey);
  failedReconnects = 0;
  if (g_mainApp) g_mainApp->DoLogoutMainApp(true);
  host_.showLoginScene();
}

void SignIn::socialLoginPressed() {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!plat::Director::getInstance()->getRunningScene()) return;
  auto* table = screens::shown<GameScene>();
  Game* game = host_.getGame();
  // At an open table the player leaves it first, and event 3 carries the switch on from the lobby.
  // That is why socialLogout() is not called on this path.
  if (table && table->getGamePlayLayer() && game) {
    host_.leaveTable(host_.getTableId());
    host_.hideGameTableWithEventTypeAndPerformEventWithData(3, "");
    return;
  }
  // closed() sends this event as its last step, so the new sign-in starts after the old session
  // has been taken down. The listener must be in place before socialLogout() sets that off.
  host_.listenOnce(hubnames::kLogoutNotificationEvent, [self = handle()] {
    if (std::shared_ptr<SignIn> live = self.lock()) live->socialLogin();
  });
  socialLogout();
}

// ---------------------------------------------------------------- the session opened

void SignIn::opened() {
  TIVOKA_MAIN_THREAD_ONLY();
  zorva::PushNotificationHelper::getInstance()->EnablePushNotification();
  const std::string kind = stored(TaskManager::kLoginKey);
  // A social user is known by his social id; other kinds use the value under GuestLoginKey.
  const std::string userId = stored(kind == kSocialLogin ? "FB_AccountUserIdIdKey" : "GuestLoginKey");
  CJabber* session = jabber();
  const std::string jid = session ? session->GetMyJid().Str() : std::string();
  // The record starts without a name, so myName() falls back to the stored names until
  // takeOwnCard() or setMine() supplies one.
  m_mineInfo = std::make_unique<CFriend>("", userId, jid, "offline");
  host_.resetRejoinAttempts();
  // Doubles as the flag for an open session: closed() takes any value of 0 or more as open and
  // measures the uptime from it.
  sessionOpenedAtMs = plat::EngineClock::nowMs();

  host_.removeMessageDialog();
  host_.showMessageDialog("Retrieving table. Please wait...");
  queueLoginRequests();

  if (kind == kSocialLogin) {
    FacebookHandler::getInstance()->getInvitableFriends([](std::vector<std::unique_ptr<CFriend>> friends) {
      CJabber* now = jabber();
      CFriendStore* known = friendStore();
      // The friends may arrive after the session has closed and its store was cleared. They are
      // then dropped, and the unique_ptrs free them.
      if (!now || !now->IsLoggedIn() || !known) return;
      for (std::unique_ptr<CFriend>& entry : friends) {
        // release() ends the ownership here, so the entry no longer deletes the friend whose
        // pointer goes to the store.
        CFriend* added = entry.release();
        known->AddFriend(added);
      }
    });
  }
}

protocol::LoginRequestCallbacks SignIn::loginCallbacks() {
  TIVOKA_MAIN_THREAD_ONLY();
  protocol::LoginRequestCallbacks callbacks;
  // The only answer with a fallback: when the request fails, the locally saved record is read
  // instead.
  callbacks.pdms = [self = handle()](bool ok, std::unique_ptr<GamePdmsStruct> record) {
    std::shared_ptr<SignIn> live = self.lock();
    if (!live) return;
    if (ok)
      live->host_.OnGetPdmsSuccess(std::move(record));
    else
      live->host_.readLocallySavedPdms();
  };
  callbacks.gameStuff = [self = handle()](bool ok, std::unique_ptr<GameStuffStruct> record) {
    std::shared_ptr<SignIn> live = self.lock();
    if (live && ok && record) live->host_.onGameStuffRecieved(*record);
  };
  callbacks.leaderBoard = [self = handle()](bool ok, std::unique_ptr<LeaderBoardInfo> record) {
    std::shared_ptr<SignIn> live = self.lock();
    // The rows are moved out, since the record is deleted when this callback returns.
    if (live && ok && record) live->host_.OnGetLeaderBoardSuccess(std::move(record->leaders));
  };
  callbacks.invitations = [self = handle()](bool ok, std::unique_ptr<InviteReceivedStructList> record) {
    std::shared_ptr<SignIn> live = self.lock();
    // The list is passed by reference and dies with the record after the call, so a host that
    // keeps it must copy it.
    if (live && ok && record) live->host_.onInvitationListSuccess(record->invitations);
  };
  // Failures are passed on too, unlike the three answers above. The pointer may be null and is
  // valid only during the call.
  callbacks.activeTable = [self = handle()](bool ok, std::unique_ptr<talk_common::ActiveGameCheckStruct> record) {
    if (std::shared_ptr<SignIn> live = self.lock()) live->host_.onActiveTableAnswer(ok, record.get());
  };
  return callbacks;
}

void SignIn::queueLoginRequests() {
  TIVOKA_MAIN_THREAD_ONLY();
  CJabber* session = jabber();
  if (!session) return;
  // The server's address is read here, on the main thread; each closure then goes through the host
  // to the XMPP thread.
  protocol::queueLoginRequests([this](std::function<void()> closure) { host_.startRequest(std::move(closure)); },
                               session->getGameServer(), loginCallbacks());
}

// ---------------------------------------------------------------- the session closed

void SignIn::closed(int error, int subCode, bool byUser) {
  TIVOKA_MAIN_THREAD_ONLY();
  MainView* view = host_.getGameViewController();
  // An offline game needs no session, so the close leaves everything as it is: no cleanup, no
  // change of screen and no logout event.
  if (view && view->isUserPlayingOffline()) return;

  // Whether the session that closed was open, and long enough to count as
  // up (which ends a run of reconnects).
  const bool wasOpen = sessionOpenedAtMs >= 0;
  // With a count of 2, a session that lasted 45 s resets it and the next reconnect is immediate;
  // one that lasted 10 s keeps it and the next waits 2 s.
  if (wasOpen && plat::EngineClock::nowMs() - sessionOpenedAtMs >= kStableSessionMs) failedReconnects = 0;
  // Until opened() runs again, a further close counts as a login that failed, not as a lost
  // session.
  sessionOpenedAtMs = -1;

  if (CJabber* session = jabber()) session->Clear(false);
  if (CFriendStore* friends = friendStore()) friends->ClearStore();
  clearSessionMembers();
  if (Game* game = host_.getGame()) game->clearOutgoingNetworkEventsOnNetworkDisconnect();

  bool reconnectPath = false;
  std::string message;
  // The server insists on TLS, so it is switched on and the login tried again. byUser is cleared
  // because the reconnect path would otherwise end on the sign-in choice.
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
    // A close without an error takes this path even if the session never opened; byUser then
    // decides between the sign-in choice and a reconnect.
    reconnectPath = true;
  } else if (isConnectionLoss(error) && wasOpen && !byUser) {
    // The same loss during a login, or on a close by the user, falls to the last branch.
    // logoutMessage() has no text for it, so the sign-in choice appears without a notice.
    reconnectPath = true;
  } else {
    message = logoutMessage(error, subCode);
  }

  if (reconnectPath) {
    if (byUser) {
      host_.showLoginScene();
    } else {
      const std::string user = sessionUserName();
      if (MainScene* lobby = screens::shown<MainScene>()) {
        ScreenHelpers::removePopUpDialogifAny();
        for (int tag : kLobbyOverlayTags) lobby->removeChildByTag(tag, true);
      } else if (auto* table = screens::shown<GameScene>()) {
        // The table stays on screen, paused, while the session is brought back.
        if (GamePlayLayer* layer = table->getGamePlayLayer()) layer->pause();
      }
      if (!user.empty())
        reconnect();
      else
        host_.showLoginScene();
    }
  } else {
    emptySessionUserName();
    // Signed in from elsewhere: the social login is ended here as well.
    if (error == buzz::XmppEngine::ERROR_STREAM && subCode == 0) FacebookHandler::getInstance()->logout();
    if (message.empty()) {
      host_.showLoginScene();
    } else {
      // The notice waits for the sign-in scene, so the scene change does not take it away. The
      // text is captured by copy because the handler runs after this method may have returned.
      host_.listenOnce(hubnames::kShowLoginSceneEvent,
                      [message] { hub::showNotice(hubnames::kProductTitle, message); });
      host_.showLoginScene();
    }
  }
  // Sent last, when the old session's members are gone and the next screen is chosen, because a
  // listener may start a new sign-in straight away.
  plat::EventDispatcher::getInstance()->dispatchCustomEvent(hubnames::kLogoutNotificationEvent);
}

void SignIn::clearSessionMembers() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_mineInfo.reset();
  host_.forgetSession();
}

int SignIn::reconnectDelayMs() const {
  TIVOKA_MAIN_THREAD_ONLY();
  if (failedReconnects <= 0) return 0;
  // Counts 1 to 5 give 1, 2, 4, 8 and 16 s; from 6 on, 32 s is cut to 30 s. Capping the shift at 5
  // keeps a long run of failures from overflowing the int.
  const int shift = std::min(failedReconnects - 1, 5);
  return std::min(kFirstBackoffMs << shift, kMaxBackoffMs);
}

void SignIn::reconnect() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Read before the count goes up: the first reconnect sees 0 and starts at once, the second sees
  // 1 and waits 1 s.
  const int delayMs = reconnectDelayMs();
  ++failedReconnects;
  if (delayMs == 0) {
    startLogin();
    return;
  }
  hub::logDebug("APPCONTROLLER", "RECONNECT IN %d MS", delayMs);
  // Owned by the hub's scheduling, so the hub's going ends it.
  host_.scheduleOnce(kReconnectKey, [](float) { startLogin(); }, static_cast<float>(delayMs) / 1000.0f);
}

// ---------------------------------------------------------------- state and name

void SignIn::stateChanged() {
  TIVOKA_MAIN_THREAD_ONLY();
  CJabber* session = jabber();
  const int state = session ? session->GetJabberState() : 0;
  static const char* const kStateTexts[] = {"Logged Out", "Connecting...", "Logging In...", "Logged In",
                                            "Logged Out"};
  // States 0 and 4 both read "Logged Out", and a missing session counts as 0. A state outside the
  // table shows an empty text instead of reading past the array.
  host_.showMessageDialog(state >= 0 && state <= 4 ? kStateTexts[state] : "");
}

void SignIn::setMine(std::unique_ptr<CFriend> record) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_mineInfo = std::move(record);
}

void SignIn::setOwnImageLink(const std::string& url) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (m_mineInfo) m_mineInfo->setImageLink(url);
}

void SignIn::takeOwnCard(const std::string& picturePath, const std::string& nickname) {
  TIVOKA_MAIN_THREAD_ONLY();
  // A card that arrives after the session closed finds no record and is ignored.
  if (!m_mineInfo) return;
  m_mineInfo->SetAvatarImagePath(picturePath);
  if (!nickname.empty()) m_mineInfo->SetFriendName(nickname);
}

std::string SignIn::myName() const {
  TIVOKA_MAIN_THREAD_ONLY();
  const std::string nickname = stored("GuestNickNameKey");
  const std::string guestName = nickname.empty() ? "Guest" : nickname;
  // A stored guest login wins over whatever name the record holds.
  if (stored("GuestLoginKey") == TaskManager::kGuestLoginValue) return guestName;
  // "New User" counts as no name, so the search goes on to the stored social name.
  if (m_mineInfo && !m_mineInfo->GetFriendName().empty() && m_mineInfo->GetFriendName() != "New User")
    return m_mineInfo->GetFriendName();
  const std::string social = stored("FB_AccountNameKey");
  // The last resort is the guest name: the stored nickname, or "Guest" when there is none, so the
  // result is not empty.
  return social.empty() ? guestName : social;
}
