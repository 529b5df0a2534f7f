/*
 * Runs one login as a task and joins a socket to an XMPP engine. Connect only wires and stores;
 * ProcessStart then either asks the pre-authenticator or installs a PLAIN handler,
 * ProcessStartXmppLogin opens the socket, and ProcessResponse waits until the engine closes.
 * Incoming bytes go from socket to Private to engine, and outgoing bytes take the same path back.
 * Private holds the state both sides share, and engine state changes wake the task so that it can
 * look again.
 */
#include "GameLib/xmpp/XmppClient.h"

#include "GameLib/xmpp/XmppAsyncSocket.h"
#include "GameLib/xmpp/XmppTask.h"
#include "GameLib/xmpp/sasl/PlainSaslHandler.h"

namespace buzz {

// Sits between the socket, whose signals it receives, and the engine, which calls it for session
// events and output. It keeps a bare pointer to the client that owns it, so it must not outlive
// that client.
class XmppClient::Private : public sigslot::has_slots<>,
                            public XmppSessionHandler,
                            public XmppOutputHandler {
 public:
  explicit Private(XmppClient* client) : client_(client) {}

  ~Private() override {
    // The socket goes first: it may still raise events into the engine.
    if (socket_) {
      socket_->SignalConnected.disconnect(this);
      socket_->SignalRead.disconnect(this);
      socket_->SignalClosed.disconnect(this);
      socket_->SignalError.disconnect(this);
      socket_.reset();
    }
    pre_auth_.reset();
    engine_.reset();
  }

  void OnSocketConnected() {
    if (engine_) engine_->Connect();
  }

  void OnSocketRead() {
    char bytes[4096];
    size_t read;
    for (;;) {
      // The socket is tested again on every pass because a slot reached from HandleInput may call
      // Disconnect, which destroys it. With 10000 bytes waiting and each read filling the buffer
      // as far as it can, the engine gets 4096, 4096 and 1808 bytes.
      if (!socket_ || !socket_->Read(bytes, sizeof(bytes), &read) || read == 0) break;
      // The bytes carry no terminator, so listeners must use the length.
      client_->SignalLogInput(bytes, static_cast<int>(read));
      if (!engine_) break;
      engine_->HandleInput(bytes, read);
    }
  }

  void OnSocketClosed() {
    if (engine_) engine_->ConnectionClosed(socket_ ? socket_->GetError() : 0);
  }

  // The transport closed before its TLS handshake completed.
  void OnSocketTlsFailed() {
    if (engine_) engine_->TlsFailed(socket_ ? socket_->GetError() : 0);
  }

  void OnStateChange(int state) override {
    // Closing goes through EnsureClosed so that listeners hear it once, even if another path has
    // already reported it.
    if (state == XmppEngine::STATE_CLOSED)
      client_->EnsureClosed();
    else
      client_->SignalStateChange(static_cast<XmppEngine::State>(state));
    // Wakes the task after the signal, since ProcessResponse is what turns a closed engine into a
    // finished task.
    client_->Wake();
  }

  void OnStreamOpened() override { client_->SignalStreamOpened(); }

  void WriteOutput(const char* bytes, size_t len) override {
    client_->SignalLogOutput(bytes, static_cast<int>(len));
    if (socket_) socket_->Write(bytes, len);
  }

  bool StartTls(const std::string& domain) override {
    return socket_ ? socket_->StartTls(domain) : false;
  }

  void CloseConnection() override {
    if (!socket_) return;
    // Closed but kept, so its error can still be read; Disconnect or the destructor frees it.
    socket_->Close();
    // Bytes the close could not send (the stream end among them) make an
    // end the engine counts as clean a socket error.
    if (int lost = socket_->GetError()) {
      close_error_ = XmppEngine::ERROR_SOCKET;
      close_subcode_ = lost;
    }
  }

  XmppClient* client_;
  std::unique_ptr<AsyncSocket> socket_;
  std::unique_ptr<XmppEngine> engine_;
  std::unique_ptr<PreXmppAuth> pre_auth_;
  talk_base::CryptString pass_;
  std::string auth_cookie_;
  talk_base::SocketAddress server_;
  std::string proxy_host_;
  int proxy_port_ = 0;
  // An error found before the stream starts; GetError reports it ahead of the engine's own.
  XmppEngine::Error pre_engine_error_ = XmppEngine::ERROR_NONE;
  int pre_engine_subcode_ = 0;
  XmppEngine::Error close_error_ = XmppEngine::ERROR_NONE;
  int close_subcode_ = 0;
  CaptchaChallenge captcha_challenge_;
  // Set once and never cleared: the closed state is reported a single time per client.
  bool signal_closed_ = false;
  bool allow_plain_ = false;
  std::string platform_;
  std::string app_version_;
  std::string language_;
  std::string app_name_;
  std::string latitude_;
  std::string longitude_;
  std::string network_type_;
};

XmppClient::XmppClient(talk_base::TaskParent* parent)
    : Task(parent), d_(new Private(this)), delivering_signal_(false), valid_(true) {}

XmppClient::~XmppClient() {
  valid_ = false;
  d_.reset();
}

XmppReturnStatus XmppClient::Connect(const XmppClientSettings& settings,
                                     const std::string& language, AsyncSocket* socket,
                                     PreXmppAuth* preAuth) {
  // Both failures return before anything is stored, so the caller still owns socket and preAuth.
  if (!socket) return XMPP_RETURN_BADARGUMENT;
  if (d_->socket_) return XMPP_RETURN_BADSTATE;

  d_->socket_.reset(socket);
  d_->socket_->SignalConnected.connect(d_.get(), &Private::OnSocketConnected);
  d_->socket_->SignalRead.connect(d_.get(), &Private::OnSocketRead);
  d_->socket_->SignalClosed.connect(d_.get(), &Private::OnSocketClosed);
  d_->socket_->SignalError.connect(d_.get(), &Private::OnSocketTlsFailed);

  d_->engine_.reset(XmppEngine::Create());
  d_->engine_->SetSessionHandler(d_.get());
  d_->engine_->SetOutputHandler(d_.get());
  if (!settings.resource().empty()) d_->engine_->SetRequestedResource(settings.resource());
  d_->engine_->SetUseTls(settings.use_tls());
  // The engine gets the language argument, while the PLAIN handler later gets settings.language().
  d_->engine_->SetLanguage(language);
  // The resource is left out of the Jid here and requested separately above.
  d_->engine_->SetUser(Jid(settings.user(), settings.host(), std::string()));
  d_->engine_->platform_ = settings.platform();
  d_->engine_->version_ = settings.app_version();

  d_->pass_ = settings.pass();
  d_->auth_cookie_ = settings.auth_cookie();
  d_->server_ = settings.server();
  d_->proxy_host_ = settings.proxy_host();
  d_->proxy_port_ = settings.proxy_port();
  d_->allow_plain_ = settings.allow_plain();
  d_->platform_ = settings.platform();
  d_->app_version_ = settings.app_version();
  d_->app_name_ = settings.app_name();
  d_->language_ = settings.language();
  d_->latitude_ = settings.location().latitude;
  d_->longitude_ = settings.location().longitude;
  d_->network_type_ = settings.network_type();

  // May be null, in which case ProcessStart falls back to PLAIN with the stored password.
  d_->pre_auth_.reset(preAuth);
  return XMPP_RETURN_OK;
}

XmppReturnStatus XmppClient::Disconnect() {
  if (!d_->socket_) return XMPP_RETURN_BADSTATE;
  // The engine goes first while the socket is still attached, so what it writes on leaving can be
  // sent. It is kept afterwards, so state and error queries still work.
  if (d_->engine_) d_->engine_->Disconnect();
  d_->socket_->SignalConnected.disconnect(d_.get());
  d_->socket_->SignalRead.disconnect(d_.get());
  d_->socket_->SignalClosed.disconnect(d_.get());
  d_->socket_->SignalError.disconnect(d_.get());
  d_->socket_.reset();
  return XMPP_RETURN_OK;
}

XmppEngine::State XmppClient::GetState() const {
  return d_->engine_ ? d_->engine_->GetState() : XmppEngine::STATE_NONE;
}

// Looks in three places: a pre-login error wins, then the engine's, then one left by closing the
// socket. If the engine ended with ERROR_NONE but the close left code 32, the result is
// ERROR_SOCKET with subcode 32.
XmppEngine::Error XmppClient::GetError(int* subcode) {
  if (subcode) *subcode = 0;
  if (!d_->engine_) return XmppEngine::ERROR_NONE;
  if (d_->pre_engine_error_ != XmppEngine::ERROR_NONE) {
    if (subcode) *subcode = d_->pre_engine_subcode_;
    return d_->pre_engine_error_;
  }
  const XmppEngine::Error error = d_->engine_->GetError(subcode);
  if (error == XmppEngine::ERROR_NONE && d_->close_error_ != XmppEngine::ERROR_NONE) {
    if (subcode) *subcode = d_->close_subcode_;
    return d_->close_error_;
  }
  return error;
}

const XmlElement* XmppClient::GetStreamError() {
  return d_->engine_ ? d_->engine_->GetStreamError() : nullptr;
}

CaptchaChallenge XmppClient::GetCaptchaChallenge() {
  return d_->engine_ ? d_->captcha_challenge_ : CaptchaChallenge();
}

std::string XmppClient::GetAuthCookie() {
  return d_->engine_ ? d_->auth_cookie_ : std::string();
}

// Returns a reference, so without an engine it needs the static empty Jid to refer to.
const Jid& XmppClient::jid() const {
  static const Jid kEmpty;
  return d_->engine_ ? d_->engine_->FullJid() : kEmpty;
}

std::string XmppClient::NextId() { return d_->engine_ ? d_->engine_->NextId() : std::string(); }

XmppReturnStatus XmppClient::SendStanza(const XmlElement* stanza) {
  return d_->engine_ ? d_->engine_->SendStanza(stanza) : XMPP_RETURN_BADSTATE;
}

XmppReturnStatus XmppClient::SendStanzaError(const XmlElement* stanza, XmppStanzaError error,
                                             const std::string& text) {
  return d_->engine_ ? d_->engine_->SendStanzaError(stanza, error, text) : XMPP_RETURN_BADSTATE;
}

XmppReturnStatus XmppClient::SendRaw(const std::string& text) {
  return d_->engine_ ? d_->engine_->SendRaw(text) : XMPP_RETURN_BADSTATE;
}

XmppEngine* XmppClient::engine() { return d_->engine_.get(); }

XmppReturnStatus XmppClient::AddXmppTask(XmppTask* task, XmppEngine::HandlerLevel level) {
  return d_->engine_ ? d_->engine_->AddStanzaHandler(task, level) : XMPP_RETURN_BADSTATE;
}

XmppReturnStatus XmppClient::RemoveXmppTask(XmppTask* task) {
  return d_->engine_ ? d_->engine_->RemoveStanzaHandler(task) : XMPP_RETURN_BADSTATE;
}

std::string XmppClient::appName() const { return d_->app_name_; }
std::string XmppClient::appVersion() const { return d_->app_version_; }
std::string XmppClient::platform() const { return d_->platform_; }

talk_base::TaskParent* XmppClient::GetParent(int code) {
  if (code == kClientCode) return this;
  return Task::GetParent(code);
}

std::string XmppClient::GetStateName(int state) const {
  switch (state) {
    case STATE_PRE_XMPP_LOGIN:
      return "PRE_XMPP_LOGIN";
    case STATE_START_XMPP_LOGIN:
      return "START_XMPP_LOGIN";
    default:
      return Task::GetStateName(state);
  }
}

int XmppClient::Process(int state) {
  switch (state) {
    case STATE_PRE_XMPP_LOGIN:
      return ProcessCookieLogin();
    case STATE_START_XMPP_LOGIN:
      return ProcessStartXmppLogin();
    default:
      return Task::Process(state);
  }
}

int XmppClient::ProcessStart() {
  if (d_->pre_auth_) {
    // Connected before the start call because the authenticator may finish at once: XmppAuth
    // raises the signal inside StartPreXmppAuth. That early wake loses nothing, as
    // ProcessCookieLogin checks IsAuthDone before blocking.
    d_->pre_auth_->SignalAuthDone.connect(this, &XmppClient::OnAuthDone);
    d_->pre_auth_->StartPreXmppAuth(d_->engine_->GetUser(), d_->server_, d_->pass_,
                                    d_->auth_cookie_);
    d_->pass_.Clear();
    return STATE_PRE_XMPP_LOGIN;
  }
  if (d_->engine_) {
    d_->engine_->SetSaslHandler(new PlainSaslHandler(
        d_->engine_->GetUser(), d_->pass_, d_->allow_plain_, d_->platform_, d_->app_version_,
        d_->engine_->GetRequestedResource(), d_->language_, d_->latitude_, d_->longitude_,
        d_->network_type_));
    // From here on only the handler holds the secret.
    d_->pass_.Clear();
  }
  return STATE_START_XMPP_LOGIN;
}

void XmppClient::OnAuthDone() { Wake(); }

int XmppClient::ProcessCookieLogin() {
  if (!d_->pre_auth_) {
    d_->pre_engine_error_ = XmppEngine::ERROR_AUTH;
    EnsureClosed();
    return STATE_ERROR;
  }
  if (!d_->pre_auth_->IsAuthDone()) return STATE_BLOCKED;
  if (d_->pre_auth_->IsAuthorized()) {
    // The cookie is copied before ownership moves to the engine, which uses the same object as its
    // SASL handler; pre_auth_ is null from then on.
    d_->auth_cookie_ = d_->pre_auth_->GetAuthCookie();
    d_->engine_->SetSaslHandler(d_->pre_auth_.release());
    return STATE_START_XMPP_LOGIN;
  }
  if (d_->pre_auth_->HadError()) {
    d_->pre_engine_error_ = XmppEngine::ERROR_AUTH;
    d_->pre_engine_subcode_ = d_->pre_auth_->GetError();
  } else {
    // Refusal without an error is reported as unauthorized, and only this branch fetches a
    // captcha.
    d_->pre_engine_error_ = XmppEngine::ERROR_UNAUTHORIZED;
    d_->pre_engine_subcode_ = 0;
    d_->captcha_challenge_ = d_->pre_auth_->GetCaptchaChallenge();
  }
  d_->pre_auth_.reset();
  EnsureClosed();
  return STATE_ERROR;
}

int XmppClient::ProcessStartXmppLogin() {
  // Without a socket, for instance after an early Disconnect, there is nothing to open and the
  // task simply ends.
  if (!d_->socket_) return STATE_DONE;
  if (d_->server_.IsUnresolvedIP()) {
    int error = 0;
    d_->server_.ResolveIP(false, &error, true);
  }
  if (!d_->socket_->Connect(d_->server_)) {
    EnsureClosed();
    return STATE_ERROR;
  }
  return STATE_RESPONSE;
}

int XmppClient::ProcessResponse() {
  // A listener may run this task again from inside the closed signal; blocking keeps it from
  // finishing until the listeners have returned.
  if (delivering_signal_) return STATE_BLOCKED;
  if (!d_->engine_ || d_->engine_->GetState() == XmppEngine::STATE_CLOSED) return STATE_DONE;
  return STATE_BLOCKED;
}

void XmppClient::EnsureClosed() {
  if (d_->signal_closed_) return;
  // The flag is set before the signal so that a listener which ends up here again returns at once.
  d_->signal_closed_ = true;
  delivering_signal_ = true;
  SignalStateChange(XmppEngine::STATE_CLOSED);
  delivering_signal_ = false;
}

}  // namespace buzz
