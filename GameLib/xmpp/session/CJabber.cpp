// Life cycle, login and the engine's state machine of the session controller.
#include "GameLib/xmpp/session/CJabber.h"

#include <cstdlib>
#include <typeinfo>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/SessionLink.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/talk/base/cryptstring.h"
#include "GameLib/talk/base/physicalsocketserver.h"
#include "GameLib/talk/base/ssladapter.h"
#include "GameLib/talk/base/thread.h"
#include "GameLib/talk/base/timeutils.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppClient.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/XmppPump.h"
#include "GameLib/xmpp/XmppSocket.h"
#include "GameLib/xmpp/session/SessionServices.h"
#include "GameLib/xmpp/session/TransportChoice.h"

using buzz::XmppEngine;

// Set by the constructor and cleared at the end of the destructor, so services called during
// set-up or teardown still find the controller.
CJabber* CJabber::m_jabber = nullptr;

namespace {

void logDebug(const char* tag, const std::string& text) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, tag, text);
}

// Every controller gets its own number; a closure it queued finds it only
// while it still is the controller, never a later one at the same address.
std::atomic<uint64_t> g_nextGeneration{1};
// Zero stands for no live controller; the numbers handed out start at 1.
std::atomic<uint64_t> g_liveGeneration{0};

const char* const kPresenceVersion = "1.0.0.67";

}  // namespace

// Runs body on the main thread, provided this controller is still the current one by then. The
// closure carries the number and not the pointer: if controller 1 queues it and is replaced by
// controller 2 before it runs, 1 differs from 2 and the closure is dropped.
void CJabber::postSelf(std::function<void(CJabber&)> body) {
  const uint64_t generation = m_generation;
  PostToMain([generation, body = std::move(body)] {
    CJabber* self = m_jabber;
    if (!self || g_liveGeneration.load() != generation) return;
    body(*self);
  });
}

// ---------------------------------------------------------------- singleton

CJabber* CJabber::init(buzz::XmppClientSettings* settings) {
  // Null settings leave an existing controller untouched. Otherwise the old one is fully destroyed
  // before the new one is made, and the new one owns the settings.
  if (!settings) return nullptr;
  destruct();
  return new CJabber(settings);
}

// Throws when there is no controller; isJabberInitialised lets a caller find out beforehand.
CJabber* CJabber::getInstance() {
  if (!m_jabber) throw JabberException();
  return m_jabber;
}

bool CJabber::isJabberInitialised() { return m_jabber != nullptr; }

namespace {

// Runs the closure sent with the message on the thread that handles it.
class ClosureRunner : public talk_base::MessageHandler {
 public:
  void OnMessage(talk_base::Message* msg) override {
    // Takes the payload out of the message so that it is freed here, after the closure has run.
    // The cast below holds only for messages that carry a TypedMessageData of this function type.
    std::unique_ptr<talk_base::MessageData> data(msg->data);
    msg->data = nullptr;
    if (data) static_cast<talk_base::TypedMessageData<std::function<void()>>*>(data.get())->data()();
  }
};

}  // namespace

// Cuts the receiver's signal connections on the XMPP thread, where the client raises its signals,
// so that no signal can be half-way through the receiver while it is being disconnected.
void CJabber::disconnectInStep(sigslot::has_slots<>& receiver) {
  bool done = false;
  auto disconnect = [&receiver, &done] {
    receiver.disconnect_all();
    done = true;
  };
  // Only this thread starts and stops the XMPP thread, so it stays as seen
  // here until the call returns. One that has not started raises nothing.
  talk_base::Thread* thread = m_jabber ? m_jabber->m_thread.load() : nullptr;
  if (thread && thread->started()) {
    ClosureRunner runner;
    // Send blocks until the message is handled, which is why the runner and the variables captured
    // by reference may live on this stack.
    thread->Send(&runner, 0, new talk_base::TypedMessageData<std::function<void()>>(disconnect));
  }
  // Covers the case without a running thread, and a Send that came back without running the
  // closure.
  if (!done) disconnect();
}

buzz::XmppClient* CJabber::getXmppClient() {
  CJabber* self = m_jabber;
  return self && self->m_pump ? self->m_pump->client() : nullptr;
}

// The pointer is cleared after the delete, not before, because the teardown still looks up the
// controller through it.
void CJabber::destruct() {
  delete m_jabber;
  m_jabber = nullptr;
}

namespace {

// What the device bridge asks of the session: the signed-in node, the login
// secret (the device helper's token) and the push-token hand-over.
class JabberSessionLink : public zorva::SessionControl {
 public:
  // The reference stays valid because the controller owns the link and unregisters it first thing
  // in its destructor.
  explicit JabberSessionLink(CJabber& jabber) : jabber_(jabber) {}
  std::string myJidNode() override { return jabber_.GetMyJid().node(); }
  std::string loginSecret() override {
    const talk_base::CryptString& pass = jabber_.GetSettings()->pass();
    // One byte more than the secret, for the terminator that CopyTo writes: 8 characters need a
    // buffer of 9, which is then cut back to 8.
    std::string secret(pass.GetLength() + 1, '\0');
    pass.CopyTo(&secret[0], true);
    secret.resize(pass.GetLength());
    return secret;
  }
  void SetPushToken(const std::string& token) override { jabber_.SetPushToken(token); }

 private:
  CJabber& jabber_;
};

}  // namespace

CJabber::CJabber(buzz::XmppClientSettings* settings)
    : m_settings(settings), m_generation(g_nextGeneration.fetch_add(1)) {
  // The controller makes itself findable before it calls any service, and the generation must be
  // live before the first postSelf closure can run.
  m_jabber = this;
  g_liveGeneration = m_generation;
  srand48(talk_base::Time());
  talk_base::InitializeSSL(nullptr);
  m_friendStore.reset(new CFriendStore());
  if (m_settings->app_name().empty())
    m_settings->set_app_name(zorva::DeviceHelper::getInstance()->getAppName());
  if (buzz::SessionAnalytics* analytics = buzz::SessionServices::analytics()) analytics->attach(*this);
  m_sessionLink.reset(new JabberSessionLink(*this));
  zorva::setSessionControl(m_sessionLink.get());
  // Put off until the main loop gets to it, when the constructor has finished; if the controller
  // is gone by then, neither the analytics nor the listener is set up.
  postSelf([](CJabber& self) {
    if (buzz::SessionAnalytics* analytics = buzz::SessionServices::analytics())
      analytics->initialize();
    const uint64_t generation = self.m_generation;
    // The device keeps the listener for good; it reaches this controller
    // only while it lives.
    zorva::DeviceHelper::getInstance()->SetNetworkChangeListener(
        [generation](std::unique_ptr<bool> reachable) {
          if (m_jabber && g_liveGeneration.load() == generation)
            m_jabber->OnNetworkChanged(reachable.get());
        });
  });
}

CJabber::~CJabber() {
  // Waits for calls through the link that are under way.
  zorva::setSessionControl(nullptr);
  // The session goes first: its socket still reads the settings.
  Clear(false);
  // Purchases still get a complete controller here; the friend store and the settings are released
  // further down.
  if (buzz::SessionPurchases* purchases = buzz::SessionServices::purchases())
    purchases->destruct(*this);
  if (buzz::SessionAnalytics* analytics = buzz::SessionServices::analytics()) analytics->stop();
  m_friendStore.reset();
  m_settings.reset();
  // Setting the generation to zero also makes closures and network callbacks that are still queued
  // do nothing.
  if (m_jabber == this) {
    m_jabber = nullptr;
    g_liveGeneration = 0;
  }
}

// ---------------------------------------------------------------- queries

bool CJabber::IsLoggedOut() const {
  // The state is loaded once, so both comparisons judge the same value even if the XMPP thread
  // changes it meanwhile.
  const int state = m_state.load();
  return state == XmppEngine::STATE_NONE || state == XmppEngine::STATE_CLOSED;
}

bool CJabber::IsLoggingIn() const {
  const int state = m_state.load();
  return state == XmppEngine::STATE_START || state == XmppEngine::STATE_OPENING;
}

// Gives null during teardown as well, so callers neither post to a thread that is being stopped
// nor act on its last events.
talk_base::Thread* CJabber::liveThread() const {
  if (m_tearingDown.load()) return nullptr;
  return m_thread.load();
}

// Returns a copy made under the lock, as the XMPP thread writes the status when the session opens.
// Outside a signed-in session the result is an empty Jid.
buzz::Jid CJabber::GetMyJid() const {
  if (!IsLoggedIn()) return buzz::Jid();
  talk_base::CritScope scope(&m_statusLock);
  return m_status.jid;
}

buzz::Jid CJabber::getBaseServer() const {
  if (!m_settings) return buzz::Jid();
  return buzz::Jid(m_settings->host());
}

buzz::Jid CJabber::getGameServer() const {
  if (!m_settings) return buzz::Jid();
  return buzz::Jid(m_settings->server_host());
}

std::string CJabber::getLoginTypeValue() const {
  switch (m_loginType.load()) {
    case LOGIN_GUEST:
      return "guest";
    case LOGIN_FACEBOOK:
      return "facebook";
    case LOGIN_GOOGLE:
      return "google";
    default:
      return "none";
  }
}

// Text for the log. For a stream error the server's own text is used only when called on the XMPP
// thread with a client present and a text element in the error; otherwise the fixed sentence is
// returned.
std::string CJabber::GetErrorStr(XmppEngine::Error error) const {
  switch (error) {
    case XmppEngine::ERROR_NONE:
      return "";
    case XmppEngine::ERROR_XML:
      return "Malformed XML or encoding error";
    case XmppEngine::ERROR_STREAM: {
      // The server's own words, when it gave any. The client is read on its
      // own thread only.
      talk_base::Thread* thread = liveThread();
      buzz::XmppClient* client =
          thread && talk_base::Thread::Current() == thread ? getXmppClient() : nullptr;
      if (client) {
        if (const buzz::XmlElement* streamError = client->GetStreamError()) {
          if (const buzz::XmlElement* text = streamError->FirstNamed(buzz::QN_XSTREAM_TEXT))
            return text->BodyText();
        }
      }
      return "XMPP stream error";
    }
    case XmppEngine::ERROR_VERSION:
      return "XMPP version error";
    case XmppEngine::ERROR_UNAUTHORIZED:
      return "User is not authorized (Check your username and password)";
    case XmppEngine::ERROR_TLS:
      return "TLS could not be negotiated";
    case XmppEngine::ERROR_AUTH:
      return "Authentication could not be negotiated";
    case XmppEngine::ERROR_BIND:
      return "Resource or session binding could not be negotiated";
    case XmppEngine::ERROR_CONNECTION_CLOSED:
      return "Connection closed by output handler.";
    case XmppEngine::ERROR_DOCUMENT_CLOSED:
      return "Closed by </stream:stream>";
    case XmppEngine::ERROR_SOCKET:
      return "Socket error";
    case XmppEngine::ERROR_TLS_NOT_SUPPORTED:
    case XmppEngine::ERROR_TLS_REQUIRED:
      return "TLS Not supported try plain";
    default:
      return "Unknown error";
  }
}

// ---------------------------------------------------------------- login

bool CJabber::login(LoginType type, const char* logLine, const std::string& user, UserName form,
                    const std::string& password) {
  logDebug(m_logTag, logLine);
  // The thread outlives the closed state, so a session that has ended still blocks a login until
  // Clear has removed the thread.
  if (m_thread.load() != nullptr) {
    logDebug(m_logTag, IsLoggingIn() || IsLoggedIn() ? "Returning as Not LoggedOut"
                                                     : "Returning as Mainthread is not fully Destroyed");
    return false;
  }
  if (!m_settings) return false;
  // The user setter depends on the form in which the caller has the name: guest tokens and Google
  // users come as kDigest, Facebook users as given.
  if (form == UserName::kDigest)
    m_settings->set_user_MD5(user);
  else
    m_settings->set_user(user);
  talk_base::InsecureCryptStringImpl secret;
  secret.password() = password;
  m_settings->set_pass(talk_base::CryptString(secret));
  // Only starts the session; a true result says that the attempt is under way, and success or
  // failure arrives later through the signals.
  DoNormalLogin();
  m_loginType = type;
  return true;
}

void CJabber::LoginGuest(const std::string& token) {
  // The one token serves as both user name and password.
  login(LOGIN_GUEST, "Performing Guest Login", token, UserName::kDigest, token);
}

void CJabber::LoginGuest(const std::string& user, const std::string& password) {
  login(LOGIN_GUEST, "Performing Guest Login (deprecated)", user, UserName::kAsGiven, password);
}

void CJabber::LoginFacebook(const std::string& user, const std::string& token) {
  login(LOGIN_FACEBOOK, "Performing Facebook Login", user, UserName::kAsGiven, token);
}

void CJabber::LoginGoogle(const std::string& user, const std::string& token) {
  login(LOGIN_GOOGLE, "Performing Google Login", user, UserName::kDigest, token);
}

// Makes the parts of a session without starting it. The socket server comes first because the
// thread is built on it, and the signals are connected while the thread is not yet running, so no
// event is missed or raised during the connecting.
void CJabber::Init() {
  m_socketServer.reset(new talk_base::PhysicalSocketServer());
  m_pump = new buzz::XmppPump();
  auto* thread = new talk_base::Thread(m_socketServer.get());
  thread->SetName("XMPP", this);
  m_thread = thread;
  m_pump->client()->SignalStateChange.connect(this, &CJabber::OnStateChange);
  m_pump->client()->SignalStreamOpened.connect(this, &CJabber::OnStreamOpened);
}

void CJabber::DoNormalLogin() {
  // One session at a time: a second one would orphan the first's thread.
  if (m_thread.load() != nullptr) {
    logDebug(m_logTag, "Returning as Not LoggedOut");
    return;
  }
  if (buzz::SessionPurchases* purchases = buzz::SessionServices::purchases())
    purchases->load(*this, m_settings ? m_settings->store_public_key() : std::string());
  // A flag left over from an earlier logout would make OnClosed take the next connection failure
  // for a requested one and keep the bad address.
  m_logoutRequested = false;
  Init();
  if (talk_base::Thread* thread = m_thread.load()) {
    thread->Start();
    // Queued before the connect, so the polling message is handled first.
    thread->Post(this, MSG_POLL_TASKS);
    thread->Post(this, MSG_CONNECT);
  }
}

// Both flags are set before the message is posted, as OnClosed reads them on the XMPP thread. With
// no live thread only the flags change.
void CJabber::DoLogout(bool showLogin) {
  m_logoutRequested = true;
  m_showLoginOnClose = showLogin;
  if (talk_base::Thread* thread = liveThread()) thread->Post(this, MSG_LOGOUT);
}

// Addresses looked up on the previous network may not suit the new one, so any change empties the
// cache, whether the network came or went.
void CJabber::OnNetworkChanged(bool* /*reachable*/) { talk_base::SocketAddress::clearCache(); }

// Takes the session down completely and, if asked, starts a new one with the same settings. The
// order matters: first silence the events, then let the XMPP thread free what lives on it, then
// stop and delete the thread, and only then free the socket server the thread was built on.
void CJabber::Clear(bool loginAgain) {
  talk_base::Thread* thread = m_thread.load();
  // From here on liveThread returns null, so OnStateChange ignores whatever the dying client still
  // reports.
  m_tearingDown = true;
  if (thread) {
    // Queued connects, polls and time-outs must not run ahead of the teardown message.
    thread->Clear(this);
    // A location login may still wait with its thread not running; started
    // now, the thread takes its own pump down.
    if (!thread->started()) thread->Start();
    // Waits until the XMPP thread has dropped the queue and the pump.
    thread->Send(this, MSG_TEARDOWN);
    thread->Stop();
    delete thread;
  }
  m_thread = nullptr;
  m_tearingDown = false;
  m_socketServer.reset();
  // Set by hand, because the state changes raised during the teardown were ignored.
  m_state = XmppEngine::STATE_NONE;
  // m_thread is null again by now, which is what lets DoNormalLogin past its guard.
  if (loginAgain) DoNormalLogin();
}

// ---------------------------------------------------------------- XMPP thread

void CJabber::Connect() {
  // Called directly and not by the client, so that the connect time-out is already running when
  // the address is looked up.
  OnStateChange(XmppEngine::STATE_START);
  const std::string host = m_settings->server().hostname();
  if (std::optional<talk_base::DNSCache> entry = talk_base::SocketAddress::next(host)) {
    // Remembered so that OnClosed can remove exactly this address after a failure, and the next
    // attempt does not meet it again.
    m_serverEntry = *entry;
    logDebug(m_logTag, "jabber " + host + " resolved to " + m_serverEntry.ip.ToString() + "\n");
  } else {
    m_serverEntry = talk_base::DNSCache();
  }
  // Without a cached address only the host name is left, and the socket
  // resolves it.
  talk_base::SocketAddress server = m_settings->server();
  server.SetIP(m_serverEntry.ip);
  m_settings->set_server(server);
  auto* socket = new buzz::XmppSocket(m_settings.get());
  m_pump->DoLogin(*m_settings, socket, nullptr);
}

// Handles the engine's states on the XMPP thread; whatever concerns listeners is passed to the
// main thread through postSelf.
void CJabber::OnStateChange(XmppEngine::State state) {
  logDebug("CJabber", "OnStateChange");
  talk_base::Thread* thread = liveThread();
  if (!thread) {
    logDebug("JABBER", "OnStateChange Returning As MainThread is cleaning up");
    return;
  }
  // The exchange hands back the previous state, from which OnClosed tells a lost session from a
  // login that never opened.
  const int oldState = m_state.exchange(state);
  switch (state) {
    case XmppEngine::STATE_START:
      logDebug("Jabber", "Connecting...");
      m_streamOpened = false;
      thread->PostDelayed(kConnectTimeoutMs, this, MSG_CONNECT_TIMEOUT);
      postSelf([](CJabber& self) { self.SignalStateChanged(); });
      break;
    case XmppEngine::STATE_OPENING:
      logDebug("Jabber", "Logging in...");
      InitListeners();
      // The engine opens as soon as the connection is up; the connect
      // time-out runs on until the server's stream header (OnStreamOpened).
      postSelf([](CJabber& self) { self.SignalStateChanged(); });
      break;
    case XmppEngine::STATE_OPEN: {
      {
        // The inner block ends the lock before presence and closures are dealt with; it only
        // guards m_status against readers such as GetMyJid.
        buzz::XmppClient* client = getXmppClient();
        talk_base::CritScope scope(&m_statusLock);
        m_status.jid = client ? client->jid() : buzz::Jid();
        m_status.available = true;
        m_status.show = buzz::Status::SHOW_ONLINE;
        m_status.status = "Available";
        m_status.priority = 0;
        m_status.know_capabilities = true;
        m_status.voice_capability = false;
        m_status.pmuc_capability = false;
        m_status.video_capability = false;
        m_status.camera_capability = false;
        m_status.announces_capabilities = false;
        m_status.version = kPresenceVersion;
      }
      // The login is complete, and a time-out still queued would otherwise strike an open session.
      thread->Clear(this, MSG_CONNECT_TIMEOUT);
      thread->Clear(this, MSG_LOGIN_TIMEOUT);
      InitPresence();
      logDebug("Jabber", "Logged In...");
      // The starting value for the end of this session: OnClosed lowers it when it drops the
      // address, and DoLogout replaces it with the caller's wish.
      m_showLoginOnClose = true;
      postSelf([](CJabber& self) {
        self.SignalStateChanged();
        self.SignalLoggedIn();
        self.HandleLoggedIn();
      });
      break;
    }
    case XmppEngine::STATE_CLOSED:
      OnClosed(oldState);
      break;
    default:
      break;
  }
}

// Moves the login from its first time limit to its second: the server has answered, so the connect
// time-out is replaced by one for the authentication. A header that arrives in any state but
// opening changes nothing.
void CJabber::OnStreamOpened() {
  talk_base::Thread* thread = liveThread();
  if (!thread || m_state.load() != XmppEngine::STATE_OPENING) return;
  m_streamOpened = true;
  thread->Clear(this, MSG_CONNECT_TIMEOUT);
  thread->PostDelayed(kLoginTimeoutMs, this, MSG_LOGIN_TIMEOUT);
}

// Ends a session on the XMPP thread: stops its messages, reads the error, decides whether the
// server address is to blame, and leaves the rest to a closure on the main thread. The thread and
// the pump stay in place until Clear.
void CJabber::OnClosed(int oldState) {
  logDebug("CJabber", "OnStateChange...1");
  // A close that finds the state already closed has been dealt with by the main thread.
  if (oldState == XmppEngine::STATE_CLOSED) return;
  logDebug("CJabber", "OnStateChange...2");
  if (talk_base::Thread* thread = liveThread()) {
    thread->Clear(this, MSG_CONNECT_TIMEOUT);
    thread->Clear(this, MSG_LOGIN_TIMEOUT);
    // Also drops the remaining messages for this controller, such as a queued connect or logout.
    thread->Clear(this);
  }
  int reason = 0;
  buzz::XmppClient* client = getXmppClient();
  // Read here because the client may be touched only on its own thread; the closure below gets
  // plain numbers.
  const XmppEngine::Error error = client ? client->GetError(&reason) : XmppEngine::ERROR_NONE;
  logDebug("Jabber", "Logged Out...  " + GetErrorStr(error));
  logDebug("CJabber", "OnStateChange...3");

  // A logout, a refusal and a failed TLS keep the address; so does a refused
  // TLS that we may not leave for plain. Keeping it leaves the login-screen
  // flag as it was: the hub shows these refusals whatever the flag says.
  const bool refusedBeforeOpen = oldState != XmppEngine::STATE_OPEN &&
                                 (error == XmppEngine::ERROR_STREAM || error == XmppEngine::ERROR_VERSION);
  const bool tlsRefusedForGood =
      error == XmppEngine::ERROR_TLS_NOT_SUPPORTED && !buzz::AllowPlainFallback();
  // A socket error while opening meets none of these conditions, so the address is dropped. A
  // stream error keeps the address before the session opened but loses it afterwards, since
  // refusedBeforeOpen is then false.
  const bool keep = m_logoutRequested.load() || error == XmppEngine::ERROR_UNAUTHORIZED ||
                    error == XmppEngine::ERROR_TLS || refusedBeforeOpen || tlsRefusedForGood;
  if (!keep) {
    talk_base::SocketAddress::RemoveCachedHost(m_serverEntry);
    m_serverEntry = talk_base::DNSCache();
    m_showLoginOnClose = false;
    // Removing the last cached address means there is no other server to try, which the listeners
    // are told.
    if (talk_base::SocketAddress::CacheSize() == 0)
      postSelf([](CJabber& self) { self.SignalServersExhausted(); });
  }
  // Until the main thread has seen the close, the state reads "start", so a
  // connect message cannot start a new login on this half-closed session.
  m_state = XmppEngine::STATE_START;
  const int errorCode = error;
  // The account's data is cleared and the state set to closed before the signals go out, so a
  // listener that asks IsLoggedOut gets true.
  postSelf([errorCode, reason](CJabber& self) {
    self.HandleLoggedOut();
    self.m_state = XmppEngine::STATE_CLOSED;
    self.SignalStateChanged();
    // Read when the closure runs, so a logout requested since the close still has its say.
    const bool showLogin = self.m_showLoginOnClose.load();
    self.SignalLoggedOut(errorCode, reason, showLogin);
  });
}

// Treats an unanswered ping as a lost connection and enters the closed state without waiting for
// the socket to notice. A null task gives the same close without the time-out signal.
void CJabber::OnPingmeBackFailed(talk_base::Task* task) {
  if (task) {
    // The name is taken now because the task may be gone when the closure runs. Its spelling
    // depends on the compiler.
    const std::string className = typeid(*task).name();
    postSelf([className](CJabber& self) { self.SignalTaskTimedOut(className); });
  }
  logDebug("CJabber", "OnPingmeBackFailed");
  OnStateChange(XmppEngine::STATE_CLOSED);
}

void CJabber::OnPingFailed() { OnPingmeBackFailed(nullptr); }

// ---------------------------------------------------------------- main thread

void CJabber::HandleLoggedIn() {
  // Purchases may be absent. When present, their listener is added before the data store is set
  // up, and onLoggedIn comes last, once the store is there.
  buzz::SessionPurchases* purchases = buzz::SessionServices::purchases();
  LoginNotify();
  if (purchases) purchases->addInAppListener(*this);
  if (buzz::SessionAnalytics* analytics = buzz::SessionServices::analytics())
    analytics->setSessionStartTime();
  initDataStore();
  if (purchases) purchases->onLoggedIn(*this);
}

void CJabber::HandleLoggedOut() {
  // The next login may be for another account, which must not see these friends.
  m_friendStore->ClearStore();
  m_loginType = LOGIN_NONE;
  if (buzz::SessionPurchases* purchases = buzz::SessionServices::purchases())
    purchases->onLoggedOut(*this);
}

void CJabber::InstallNotify() {
  // The closure uses nothing of the controller, so it is posted without the generation check and
  // runs even if the controller has gone.
  PostToMain([] {
    if (buzz::SessionAnalytics* analytics = buzz::SessionServices::analytics())
      analytics->notifyServer(buzz::SessionAnalytics::kInstall, "");
  });
}

void CJabber::LoginNotify() {
  // Posted and not called, so the notice goes out after the rest of HandleLoggedIn when that runs
  // on the main thread.
  PostToMain([] {
    if (buzz::SessionAnalytics* analytics = buzz::SessionServices::analytics())
      analytics->notifyServer(buzz::SessionAnalytics::kLogin, "");
  });
}
