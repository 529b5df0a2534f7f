/*
 * Sets up the XMPP session, logs it in and out, and passes its events to the application hub.
 * InitializeJabber fills the client settings from ServerSettings, gives them to CJabber and
 * connects the controller's signals; it has to run before a login, which returns early without a
 * controller. A login uses a social or a guest account, depending on the stored values. The signal
 * handlers here look the hub up at each event and drop the event when there is none.
 */
#include "GameLib/tasks/TaskManager.h"

#include <cstdio>
#include <cstdlib>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/GameHelper.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/talk/base/cryptstring.h"
#include "GameLib/talk/base/ssladapter.h"
#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/ServerSettings.h"
#include "GameLib/tasks/SessionHub.h"
#include "GameLib/tasks/lobby/AdminMessages.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "GameLib/xmpp/session/PostOnMainThread.h"
#include "GameLib/xmpp/session/SessionSecrets.h"
#include "GameLib/xmpp/session/TransportChoice.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"

TaskManager* TaskManager::m_instance = nullptr;

namespace {

using zorva::logDebug;

std::string stored(const char* key) { return plat::UserDefault::getInstance()->getStringForKey(key); }

// Copies the password byte for byte into a plain string, the form in which Configure hands it to
// SessionSecrets.
std::string passwordText(const talk_base::CryptString& pass) {
  std::vector<unsigned char> raw;
  pass.CopyRawTo(&raw);
  return std::string(raw.begin(), raw.end());
}

// A guest user text left by a social login names a social account.
bool namesSocialAccount(const std::string& user) {
  // Finds the mark anywhere in the text and not just at its start; fb_123 is such a name.
  return user.size() > 2 && user.find("fb_") != std::string::npos;
}

}  // namespace

// The constructor registers the object itself, so a manager built directly also becomes the one
// getInstance returns.
TaskManager::TaskManager() { m_instance = this; }

TaskManager::~TaskManager() {
  // The controller (and its XMPP thread) outlives the manager: no listener
  // start may reach it while its members go.
  CJabber::disconnectInStep(*this);
  // Cleared only if it still points here, since a manager built later has taken the pointer over.
  if (m_instance == this) m_instance = nullptr;
}

TaskManager* TaskManager::getInstance() {
  // The result of new is not assigned here because the constructor has already stored it in
  // m_instance.
  if (!m_instance) new TaskManager();
  return m_instance;
}

// Without an instance this does nothing. Afterwards m_instance is null again, and the next
// getInstance builds a new manager.
void TaskManager::destroyInstance() { delete m_instance; }

// ---------------------------------------------------------------- settings

void TaskManager::InitializeJabber() {
  logDebug("JABBER CREATED", "JABBER CREATED");
  friendStore.reset(new CFriendStore());
  // The object stays reachable through clientSettings, which the login code later uses to set the
  // user, password and host.
  auto* settings = new buzz::XmppClientSettings();
  clientSettings = settings;
  // Has to come before checkAndSetUseTlsAndServer below, which takes the server from the two
  // addresses filled here.
  ResetServers();
  const ServerSettings servers = ServerSettings::Current();
  guestDomain = servers.guestDomain;
  usersDomain = servers.usersDomain;
  settings->set_platform(kPlatform);
  settings->set_app_version(zorva::DeviceHelper::getInstance()->getAppVersion());
  settings->set_resource(kResource);
  // Only the starting value: a social login changes the host to usersDomain and a guest login sets
  // it to guestDomain again.
  settings->set_host(guestDomain);
  checkAndSetUseTlsAndServer();
  settings->set_allow_plain(true);
  // The server's certificate is always checked.
  settings->set_ignore_cert_errors(false);
  settings->set_server_host(servers.gameServiceHost);
  settings->set_store_public_key(servers.storePublicKey);
  // A test server's own CA; empty for the real servers.
  talk_base::SSLAdapter::SetExtraTrustedRootFile(servers.extraTrustedRoot);

  zorva::DeviceHelper::getInstance()->SetNetworkChangeListener([](std::unique_ptr<bool> reachable) {
    // A missing value counts as no network.
    const bool up = reachable && *reachable;
    protocol::trace("Main App Reachability : %d ", up ? 1 : 0);
    if (std::shared_ptr<SessionHub> hub = SessionHub::installed()) hub->onNetworkConnectivityChanged(up);
  });

  // The settings are complete before init gets them, and init runs before createJabber asks for
  // the controller.
  CJabber::init(settings);
  createJabber();
}

// Renews the two stored addresses only. The client settings keep their server until
// checkAndSetUseTlsAndServer runs again.
void TaskManager::ResetServers() {
  const ServerSettings servers = ServerSettings::Current();
  setTlsSupportedServer(servers.tlsHost, servers.tlsPort);
  SetPlainSupportedServer(servers.plainHost, servers.plainPort);
}

void TaskManager::setTlsSupportedServer(const std::string& host, int port) {
  tlsServer = talk_base::SocketAddress(host, port, false);
}

void TaskManager::SetPlainSupportedServer(const std::string& host, int port) {
  plainServer = talk_base::SocketAddress(host, port, false);
}

void TaskManager::checkAndSetUseTlsAndServer() {
  // Before InitializeJabber there are no settings to change, and the stored choice is picked up
  // once they exist.
  if (!clientSettings) return;
  // TLS is on when nothing is stored. The flag and the address are set together, so that a TLS
  // session is not pointed at the plain server or the other way round.
  const bool useTls = plat::UserDefault::getInstance()->getBoolForKey(buzz::kUseTlsKey, true);
  clientSettings->set_use_tls(useTls);
  clientSettings->set_server(useTls ? tlsServer : plainServer);
}

void TaskManager::setUseTls(bool useTls) {
  plat::UserDefault* store = plat::UserDefault::getInstance();
  // The choice is stored first because checkAndSetUseTlsAndServer reads it back from the store and
  // takes no argument.
  store->setBoolForKey(buzz::kUseTlsKey, useTls);
  store->flush();
  checkAndSetUseTlsAndServer();
}

// Tells what the client settings hold, not what is stored; false while there are no settings.
bool TaskManager::isUsingTLS() const { return clientSettings && clientSettings->use_tls(); }

std::string TaskManager::GetDeviceTypeString() const {
  switch (GameHelper::getInstance()->getDeviceType()) {
    case 1:
      return "iphone";
    case 2:
      return "ipad";
    case 3:
      return "android";
    case 4:
      return "wp8";
    default:
      return "Unknown";
  }
}

std::string TaskManager::GetRandomID() {
  std::string id;
  // Eight groups of four hex digits with dashes before groups 2 to 5 give the 8-4-4-4-12 shape of
  // a UUID, 36 characters in all.
  for (int group = 0; group < 8; ++group) {
    if (group == 2 || group == 3 || group == 4 || group == 5) id += '-';
    char digits[8];
    // The remainder runs from 0 to 9998, so a group lies between 0000 and 270e and fits the buffer
    // with its terminator; 255 becomes 00ff.
    std::snprintf(digits, sizeof digits, "%04lx", static_cast<long>(lrand48() % 9999));
    id += digits;
  }
  return id;
}

void TaskManager::runOnMainThread(std::function<void()> fn) {
  plat::Scheduler::getInstance()->performFunctionInMainThread(std::move(fn));
}

// ---------------------------------------------------------------- login

StoredLogin TaskManager::storedLogin() {
  // An empty kind, as before any login was stored, counts as guest. Any other kind than the guest
  // value is social and needs a token; without one the answer is kNone and not guest.
  // DoLoginMainApp makes the same test, so the two have to stay in step.
  const std::string kind = stored(kLoginKey);
  if (!kind.empty() && kind != kGuestLoginValue) {
    return buzz::SessionSecrets::read(buzz::kSecretSocialTokenKey).empty() ? StoredLogin::kNone
                                                               : StoredLogin::kSocial;
  }
  return StoredLogin::kGuest;
}

// Saves the device id as the user, in a social login too, with whatever password the settings hold
// at that moment. Both deviceId and the password therefore have to be set before the call.
void TaskManager::Configure() {
  buzz::SessionSecrets::store(buzz::kSecretUserKey, deviceId);
  buzz::SessionSecrets::store(buzz::kSecretPassKey,
                              clientSettings ? passwordText(clientSettings->pass()) : std::string());
  plat::UserDefault::getInstance()->flush();
}

void TaskManager::DoLoginMainApp() {
  zorva::DeviceHelper* device = zorva::DeviceHelper::getInstance();
  // Fetched on each attempt, before any use of deviceId by Configure or the guest login.
  deviceId = device->getAndroidId();
  // The device id is the guest password: the line says only whether there is one.
  logDebug("IN TASKMANGER", "DEVICE ID IS...%s", deviceId.empty() ? "(none)" : "(set)");
  // A login whose thread exists but has not reached its first state yet is
  // already under way, as is a closed session not yet torn down.
  if (!jabber || !CJabber::isJabberInitialised() || !jabber->IsLoggedOut() ||
      jabber->isMainThreadActive()) {
    logDebug("MainApp", "Returning MainApp DoLogin as already logging in");
    return;
  }
  std::shared_ptr<SessionHub> hub = SessionHub::installed();
  // No login is queued for later: once there is a network, this method has to be called again.
  if (!device->IsNetworkAvailable()) {
    if (hub) hub->showMessageDialog("Waiting for network...");
    logDebug("MainApp", "Returning MainApp DoLogin network Available = false");
    return;
  }
  if (hub) hub->showMessageDialog("Connecting...");

  const std::string kind = stored(kLoginKey);
  if (!kind.empty() && kind != kGuestLoginValue) {
    const std::string token = buzz::SessionSecrets::read(buzz::kSecretSocialTokenKey);
    // A stored id of 123 becomes the account fb_123, the form that namesSocialAccount recognises.
    const std::string account = "fb_" + stored(kSocialUserIdKey);
    plat::UserDefault::getInstance()->flush();
    // A social login that has lost its token ends here and does not turn into a guest login, in
    // line with kNone from storedLogin.
    if (token.empty()) return;
    if (hub) hub->restoreSocialSession(account, token);
    // The password has to be in the settings before Configure, which saves it from there, and the
    // host has to be set before the login starts.
    clientSettings->set_user(account);
    talk_base::InsecureCryptStringImpl secret;
    secret.password() = token;
    clientSettings->set_pass(talk_base::CryptString(secret));
    clientSettings->set_host(usersDomain);
    Configure();
    jabber->LoginFacebook(account, token);
    return;
  }

  const std::string user = buzz::SessionSecrets::read(buzz::kSecretUserKey);
  const std::string pass = buzz::SessionSecrets::read(buzz::kSecretPassKey);
  std::string token;
  // A stored user is reused only if a password is stored too and the name is not a social one.
  // After a stored fb_123, for instance, the guest login goes out with the device id, and
  // Configure saves that id as the user.
  if (!user.empty() && !pass.empty() && !namesSocialAccount(user)) {
    token = user;
  } else {
    token = deviceId;
    Configure();
  }
  // Set on each guest login, because an earlier social login may have left usersDomain in the
  // settings.
  clientSettings->set_host(guestDomain);
  jabber->LoginGuest(token);
}

// Gives 0 while there is no controller.
int TaskManager::GetJabberState() const { return jabber ? jabber->GetJabberState() : 0; }

// A running session is logged out by the controller, whose SignalLoggedOut leads to LoggedOut.
// With nothing running that handler is called directly with zeros for error and reason, so the hub
// still gets its OnLoggedOut and can act on showLogin.
void TaskManager::DoLogoutMainApp(bool showLogin) {
  const bool running = jabber && CJabber::isJabberInitialised() && !jabber->IsLoggedOut();
  if (running) {
    logDebug("onNetworkConnectivityChanged", "DoLogoutCalled");
    logDebug("TASKMANAGER", "onNetworkConnectivityChanged.....DoLogoutCalled");
    jabber->DoLogout(showLogin);
    return;
  }
  logDebug("onNetworkConnectivityChanged", "LOGGED OUT CALLED");
  LoggedOut(0, 0, showLogin);
}

// ---------------------------------------------------------------- signals

void TaskManager::createJabber() {
  // Links the controller's events to this manager. The controller lives longer than the manager,
  // which is why the destructor has to end the link before the members go.
  jabber = CJabber::getInstance();
  jabber->SignalListenersReady.connect(this, &TaskManager::OnInitListener);
  jabber->SignalLoggedIn.connect(this, &TaskManager::onLoggedIn);
  jabber->SignalStateChanged.connect(this, &TaskManager::StateChange);
  jabber->SignalFriendsInfo.connect(this, &TaskManager::OnFriendsList);
  jabber->SignalVcardInfoSuccess.connect(this, &TaskManager::OnVcardInfoSuccess);
  jabber->SignalVcardInfoError.connect(this, &TaskManager::OnVcardInfoError);
  jabber->SignalPurchaseSuccess.connect(this, &TaskManager::OnPurchaseSuccess);
  jabber->SignalPurchaseError.connect(this, &TaskManager::OnPurchaseError);
  jabber->SignalGamePromotionsError.connect(this, &TaskManager::OnGamePromotionsError);
  jabber->SignalGamePromotionsSuccess.connect(this, &TaskManager::OnGamePromotionsSuccess);
  jabber->SignalMessageReceived.connect(this, &TaskManager::OnMessageReceived);
  jabber->SignalAdminMessage.connect(this, &TaskManager::OnAdminMessageReceived);
  jabber->SignalProductList.connect(this, &TaskManager::OnGetProductListSuccess);
  jabber->SignalLoggedOut.connect(this, &TaskManager::LoggedOut);
  jabber->SignalPushTokenSet.connect(this, &TaskManager::OnSetPushTokenSuccess);
}

void TaskManager::onLoggedIn() {
  if (std::shared_ptr<SessionHub> hub = SessionHub::installed()) hub->OnLoggedIn();
}

void TaskManager::StateChange() {
  logDebug("TaskManager", "StateChange");
  if (std::shared_ptr<SessionHub> hub = SessionHub::installed()) hub->OnStateChange();
}

void TaskManager::OnFriendsList(std::vector<FriendInfo>* list, bool moreToCome) {
  // The wrapper lives in this stack frame and only points to the list, so the hub must not keep
  // either after the call.
  CPPFriendsList wrapper;
  wrapper.moreToCome = moreToCome;
  wrapper.friends = list;
  if (std::shared_ptr<SessionHub> hub = SessionHub::installed()) hub->UpdateFriendsList(wrapper);
}

void TaskManager::OnVcardInfoSuccess(VCardInfoStrt* card) {
  if (std::shared_ptr<SessionHub> hub = SessionHub::installed()) hub->OnVcardInfoSuccess(card);
}

void TaskManager::OnPurchaseSuccess(ProductInfoStruct* product) {
  std::shared_ptr<SessionHub> hub = SessionHub::installed();
  // The hub takes a reference, so a null product is dropped here without a call.
  if (hub && product) hub->OnPurchaseSuccess(*product);
}

void TaskManager::OnPurchaseError(std::string text) {
  if (std::shared_ptr<SessionHub> hub = SessionHub::installed()) hub->OnPurchaseError(text);
}

void TaskManager::OnMessageReceived(const buzz::Jid& from, const std::string& text,
                                    MessageReceivedType kind, bool delayed) {
  if (std::shared_ptr<SessionHub> hub = SessionHub::installed()) hub->OnMessageReceived(from, text, kind, delayed);
}

void TaskManager::OnGetProductListSuccess(ProductAndOfferInfoStruct* info) {
  std::shared_ptr<SessionHub> hub = SessionHub::installed();
  // As with a purchase, a null list does not reach the hub.
  if (hub && info) hub->OnGetProductListSuccess(*info);
}

void TaskManager::LoggedOut(const int& error, const int& reason, const bool& showLogin) {
  logDebug("TASKMANGER", "LOGGED OUT CALLED");
  if (std::shared_ptr<SessionHub> hub = SessionHub::installed()) hub->OnLoggedOut(error, reason, showLogin);
}

// Copies the controller's message field by field into the record type the hub takes, which then
// belongs to the caller.
std::unique_ptr<CPPAdminMessage> CopyAdminMessage(const AdminMessageInfo& info) {
  auto copy = std::make_unique<CPPAdminMessage>();
  copy->heading = info.heading;
  copy->subheading = info.subheading;
  copy->message = info.message;
  copy->positiveButton = info.positiveButton;
  copy->negativeButton = info.negativeButton;
  copy->type = info.type;
  copy->offer = info.offer;
  copy->timeLeft = static_cast<double>(info.timeLeft);
  copy->actionUrl = info.actionUrl;
  // Nothing here creates loyaltyBonus: the code relies on a new CPPAdminMessage already having
  // one.
  copy->loyaltyBonus->today = info.today;
  // The map keeps the days in ascending order.
  for (const auto& [day, amount] : info.loyaltyBonus) {
    auto entry = std::make_unique<DailyBonusStruct>();
    entry->day = day;
    entry->amount = amount;
    copy->loyaltyBonus->days.push_back(std::move(entry));
  }
  copy->flag = info.spareFlag;
  copy->text = info.spareText;
  return copy;
}

// The message stays the controller's; the hub gets its copy on a later turn
// of the main loop.
void TaskManager::OnAdminMessageReceived(AdminMessageInfo* info) {
  if (!info) return;
  // Copied before posting, because info belongs to the controller and may be gone when the main
  // loop gets to it. The copy travels in a shared_ptr since std::function needs a callable that
  // can be copied, which a lambda holding a unique_ptr is not.
  std::shared_ptr<CPPAdminMessage> copy(CopyAdminMessage(*info).release());
  // The hub is looked up when the posted call runs, so one installed or gone in the meantime is
  // taken into account. The contents are moved into the hub's own record, which leaves the shared
  // copy good for one run; without a hub it is freed along with the lambda.
  runOnMainThread([copy]() mutable {
    if (std::shared_ptr<SessionHub> hub = SessionHub::installed())
      hub->OnAdminMessageReceived(std::make_unique<CPPAdminMessage>(std::move(*copy)));
  });
}
