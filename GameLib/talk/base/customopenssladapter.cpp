/*
 * Runs the client side of TLS on top of another asynchronous socket, as a state machine driven by
 * that socket's events. StartSSL begins the handshake at once or waits for the connect event; read
 * and write events then resume ContinueSSL until the session is connected or has failed. After
 * that Send and Recv go through OpenSSL, whose records reach the wrapped socket by way of a custom
 * BIO. In the idle state data passes through unencrypted, so a failed session must stay in
 * TLS_FAILED until it is closed.
 */
#include "GameLib/talk/base/customopenssladapter.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/talk/base/builtinroots.h"
#include "GameLib/talk/base/thread.h"

namespace talk_base {

namespace {

const uint32_t kMsgHandshakeTimeout = 0;

#if defined(TIVOKA_TESTING_BUILD) && TIVOKA_TESTING_BUILD
const bool kBadCertificatesMayBeIgnored = true;
#else
// A compile-time gate: with false here, setting ignore_bad_cert at run time only causes a log
// line.
const bool kBadCertificatesMayBeIgnored = false;
#endif

std::mutex g_state_lock;               // guards the two below
// Its presence also serves as the initialised flag that CleanupSSL tests.
std::unique_ptr<std::mutex> g_ssl_mutex;  // set while TLS is initialised
std::string g_extra_root_file;

// --- The BIO that moves TLS records through the wrapped socket -------------

int SocketBioWrite(BIO* b, const char* in, int inl) {
  if (!in) return -1;
  AsyncSocket* socket = static_cast<AsyncSocket*>(BIO_get_data(b));
  // A retry flag left from an earlier call would make a hard failure look like a blocked one.
  BIO_clear_retry_flags(b);
  int result = socket->Send(in, static_cast<size_t>(inl));
  if (result > 0) return result;
  // The flag is what makes SSL_get_error report WANT_WRITE, so the caller waits for an event
  // instead of failing the session.
  if (IsBlockingError(socket->GetError())) BIO_set_retry_write(b);
  return -1;
}

int SocketBioRead(BIO* b, char* out, int outl) {
  if (!out) return -1;
  AsyncSocket* socket = static_cast<AsyncSocket*>(BIO_get_data(b));
  BIO_clear_retry_flags(b);
  int result = socket->Recv(out, static_cast<size_t>(outl));
  // A result of 0 is reported as -1 too; without a blocking error no retry flag is set and OpenSSL
  // sees a failure.
  if (result > 0) return result;
  if (IsBlockingError(socket->GetError())) BIO_set_retry_read(b);
  return -1;
}

int SocketBioPuts(BIO* b, const char* str) {
  return SocketBioWrite(b, str, static_cast<int>(strlen(str)));
}

long SocketBioCtrl(BIO* b, int cmd, long, void*) {
  switch (cmd) {
    // OpenSSL flushes the BIO during the handshake and needs a positive answer. Nothing is
    // buffered here, so there is no work to do.
    case BIO_CTRL_FLUSH:
      return 1;
    case BIO_CTRL_EOF: {
      AsyncSocket* socket = static_cast<AsyncSocket*>(BIO_get_data(b));
      return socket->GetState() == Socket::CONN_CLOSED ? 1 : 0;
    }
    default:
      return 0;
  }
}

int SocketBioCreate(BIO* b) {
  BIO_set_shutdown(b, 0);
  // OpenSSL refuses to read or write through a BIO that is not marked as initialised. The socket
  // itself is attached later, in BeginSSL.
  BIO_set_init(b, 1);
  BIO_set_data(b, nullptr);
  return 1;
}

int SocketBioDestroy(BIO* b) { return b ? 1 : 0; }  // the socket is not ours

BIO_METHOD* SocketBioMethod() {
  // Built once, on first use, and kept for the life of the process. If BIO_meth_new fails, the
  // null stays and BeginSSL fails each time.
  static BIO_METHOD* const method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_TYPE_BIO, "socket");
    if (m) {
      BIO_meth_set_write(m, SocketBioWrite);
      BIO_meth_set_read(m, SocketBioRead);
      BIO_meth_set_puts(m, SocketBioPuts);
      BIO_meth_set_ctrl(m, SocketBioCtrl);
      BIO_meth_set_create(m, SocketBioCreate);
      BIO_meth_set_destroy(m, SocketBioDestroy);
    }
    return m;
  }();
  return method;
}

void LogError(const char* text) { zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, text); }

// The check a refused certificate failed, in the words the log uses.
std::string FailedCheck(long verify_result) {
  switch (verify_result) {
    case X509_V_ERR_HOSTNAME_MISMATCH:
      return "name mismatch";
    // These five share one wording because in each case the chain could not be tied to a trusted
    // root.
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      return "unknown issuer";
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return "expired";
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return "not yet valid";
    default:
      return X509_verify_cert_error_string(verify_result);
  }
}

// One error line (the default mask writes it, so it reaches the log file)
// saying which check refused the server; the session still sees the TLS
// error alone.
void LogRefusal(SSL* ssl, const std::string& host, const char* stage, bool name_failed) {
  // The verify result is looked at first, as it is more exact than the general text in the error
  // queue. It is also X509_V_OK when the peer sent no certificate, which is why the name branch
  // looks for one.
  const long verify_result = ssl ? SSL_get_verify_result(ssl) : X509_V_OK;
  std::string reason;
  if (verify_result != X509_V_OK) {
    reason = "certificate refused: " + FailedCheck(verify_result);
  } else if (name_failed) {
    reason = ssl && SSL_get0_peer_certificate(ssl) ? "certificate refused: name mismatch"
                                                   : "no certificate";
  } else if (const char* text = ERR_reason_error_string(ERR_peek_error())) {
    reason = text;
  } else {
    reason = "the connection ended";
  }
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, "SSL", "TLS with %s failed %s: %s",
                                      host.empty() ? "(no name)" : host.c_str(), stage,
                                      reason.c_str());
}

}  // namespace

// --- Process-wide set-up ----------------------------------------------------

VerificationCallback CustomOpenSSLAdapter::custom_verify_callback_ = nullptr;

bool CustomOpenSSLAdapter::InitializeSSL(VerificationCallback callback) {
  {
    std::lock_guard<std::mutex> lock(g_state_lock);
    g_ssl_mutex.reset(new std::mutex);
  }
  if (!OPENSSL_init_ssl(0, nullptr)) return false;
  OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
  OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
  RAND_poll();
  custom_verify_callback_ = callback;
  return true;
}

bool CustomOpenSSLAdapter::InitializeSSLThread() {
  std::lock_guard<std::mutex> lock(g_state_lock);
  g_ssl_mutex.reset(new std::mutex);
  return true;
}

// Returns false if TLS was not initialised or was already cleaned up.
bool CustomOpenSSLAdapter::CleanupSSL() {
  std::lock_guard<std::mutex> lock(g_state_lock);
  if (!g_ssl_mutex) return false;
  g_ssl_mutex.reset();
  return true;
}

bool InitializeSSL(VerificationCallback callback) { return CustomOpenSSLAdapter::InitializeSSL(callback); }
bool InitializeSSLThread() { return true; }
bool CleanupSSL() { return CustomOpenSSLAdapter::CleanupSSL(); }

SSLAdapter* SSLAdapter::Create(AsyncSocket* socket) { return new CustomOpenSSLAdapter(socket); }

// The file is read when a context is created, so a new path affects later sessions and not running
// ones.
void SSLAdapter::SetExtraTrustedRootFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_state_lock);
  g_extra_root_file = path;
}

std::string SSLAdapter::ExtraTrustedRootFile() {
  std::lock_guard<std::mutex> lock(g_state_lock);
  return g_extra_root_file;
}

// --- The adapter --------------------------------------------------------------

CustomOpenSSLAdapter::CustomOpenSSLAdapter(AsyncSocket* socket) : SSLAdapter(socket) {}

CustomOpenSSLAdapter::~CustomOpenSSLAdapter() {
  // An owner that lets go without Close still ends the session in order.
  SendTlsClose();
  // Has to follow SendTlsClose, which needs the session that this frees.
  Cleanup();
}

// Returns 0 both when the handshake is under way and when it still waits for the connection. The
// result is -1 unless the adapter is idle, so a second start needs a Close or Cleanup first.
int CustomOpenSSLAdapter::StartSSL(const char* host, bool restartable) {
  if (state_ != TLS_IDLE) return -1;
  // With an empty name no server name is sent, and the check after the handshake fails unless bad
  // certificates are ignored.
  ssl_host_name_ = host ? host : "";
  restartable_ = restartable;
  if (ignore_bad_cert && !kBadCertificatesMayBeIgnored)
    LogError("SSL: ignoring bad certificates is not allowed in this build; the peer is checked.");
  if (socket_->GetState() != Socket::CONN_CONNECTED) {
    state_ = TLS_WAITING;
    return 0;
  }
  // Set before BeginSSL, because a handshake that finishes inside that call sets TLS_CONNECTED
  // itself.
  state_ = TLS_HANDSHAKING;
  int err = BeginSSL();
  if (err != 0) {
    // ContinueSSL may have run Cleanup, which leaves the state idle; without this line Send would
    // then pass plain data. The failure reaches the caller as the return value, with no close
    // event.
    state_ = TLS_FAILED;
    SetError(err);
    return err;
  }
  return 0;
}

bool CustomOpenSSLAdapter::IgnoringBadCertificates() const {
  return kBadCertificatesMayBeIgnored && ignore_bad_cert;
}

int CustomOpenSSLAdapter::BeginSSL() {
  // Disabled only when ContinueSSL returns 0; each failing return leaves it armed.
  EarlyExitCatcher guard(*this);
  ssl_ctx_ = CreateContext();
  if (!ssl_ctx_) return -1;
  BIO_METHOD* method = SocketBioMethod();
  BIO* bio = method ? BIO_new(method) : nullptr;
  if (!bio) return -1;
  BIO_set_data(bio, socket_);
  ssl_ = SSL_new(ssl_ctx_);
  if (!ssl_) {
    // Until SSL_set_bio hands the BIO to the session, it has to be freed by hand.
    BIO_free(bio);
    return -1;
  }
  // SSL_write may now accept part of the data, and a blocked write may be repeated from a
  // different buffer address. Without the second mode OpenSSL rejects such a retry as an error.
  SSL_set_mode(ssl_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  if (!ssl_host_name_.empty()) {
    SSL_set_tlsext_host_name(ssl_, ssl_host_name_.c_str());
    // The name is checked during the handshake too, so a wrong peer never
    // sees the end of it.
    if (!IgnoringBadCertificates()) {
      // A wildcard must fill a whole label: "*.example.com" can match, "w*.example.com" cannot.
      SSL_set_hostflags(ssl_, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
      SSL_set1_host(ssl_, ssl_host_name_.c_str());
    }
  }
  // One BIO serves both directions, and the session takes over its single reference.
  SSL_set_bio(ssl_, bio, bio);
  int err = ContinueSSL();
  if (err == 0) guard.disable();
  return err;
}

SSL_CTX* CustomOpenSSLAdapter::CreateContext() {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  if (!ctx) {
    ERR_get_error();
    return nullptr;
  }
  // With no root at all no peer could be verified, so the context is given up here.
  if (!LoadBuiltinSSLRootCertificates(ctx)) {
    LogError("SSL_CTX creation failed: Failed to load any trusted ssl root certificates.");
    SSL_CTX_free(ctx);
    return nullptr;
  }
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  // SSL_VERIFY_PEER aborts the handshake on a bad chain. With SSL_VERIFY_NONE it goes on and the
  // result is left for SSLPostConnectionCheck.
  SSL_CTX_set_verify(ctx, IgnoringBadCertificates() ? SSL_VERIFY_NONE : SSL_VERIFY_PEER, nullptr);
  // Up to four intermediate certificates may stand between the server's own and the trusted root.
  SSL_CTX_set_verify_depth(ctx, 4);
  return ctx;
}

bool CustomOpenSSLAdapter::LoadBuiltinSSLRootCertificates(SSL_CTX* ctx) {
  X509_STORE* store = SSL_CTX_get_cert_store(ctx);
  int added = 0;
  for (size_t i = 0; i < kBuiltinRootCertificateCount; ++i) {
    // d2i_X509 advances the pointer it is given, so it gets a local copy and the table stays
    // intact.
    const unsigned char* der = kBuiltinRootCertificates[i];
    X509* cert = d2i_X509(nullptr, &der, static_cast<long>(kBuiltinRootCertificateLengths[i]));
    if (!cert) continue;
    if (X509_STORE_add_cert(store, cert))
      ++added;
    else
      zorva::Log::getInstance()->writeLog(zorva::Log::LOG_WARNING, "Unable to add certificate.");
    // The store holds its own reference, so ours is released whether or not the add worked.
    X509_free(cert);
  }
  std::string extra = SSLAdapter::ExtraTrustedRootFile();
  if (!extra.empty()) {
    if (X509_STORE_load_file(store, extra.c_str()) == 1) {
      // The file counts as one however many certificates it holds, so it is enough even if no
      // built-in root loads.
      ++added;
    } else {
      zorva::Log::getInstance()->writeLog(zorva::Log::LOG_WARNING, nullptr,
                                          "Unable to load the extra trusted root file %s.", extra.c_str());
    }
  }
  // Errors from skipped certificates must not remain for a later SSL_get_error to find.
  ERR_clear_error();
  return added > 0;
}

// Takes the handshake as far as it can go without blocking. A return of 0 means finished or still
// pending, and state_ tells which; any other value is a failure that the caller must turn into
// TLS_FAILED.
int CustomOpenSSLAdapter::ContinueSSL() {
  if (Thread* current = Thread::Current()) current->Clear(this, kMsgHandshakeTimeout);
  // SSL_get_error also consults this thread's error queue, so an old entry could turn a plain
  // WANT_READ into a fatal error.
  ERR_clear_error();
  int code = SSL_connect(ssl_);
  switch (SSL_get_error(ssl_, code)) {
    case SSL_ERROR_NONE: {
      const SSL_CIPHER* cipher = SSL_get_current_cipher(ssl_);
      zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, "SLT", "SSL Version %s %s",
                                          SSL_CIPHER_get_version(cipher), SSL_CIPHER_get_name(cipher));
      if (!SSLPostConnectionCheck(ssl_, ssl_host_name_.c_str())) {
        // Logged before Cleanup, which frees the session the reason is read from.
        LogRefusal(ssl_, ssl_host_name_, "after the handshake",
                   !VerifyPeerCertMatchesHost(ssl_, ssl_host_name_));
        Cleanup();
        return -1;
      }
      // Set before the signal so that the owner's handler can already send.
      state_ = TLS_CONNECTED;
      SignalConnectEvent(this);
      return 0;
    }
    case SSL_ERROR_WANT_READ: {
      timeval timeout;
      if (DTLSv1_get_timeout(ssl_, &timeout)) {
        int delay = static_cast<int>(timeout.tv_sec * 1000 + timeout.tv_usec / 1000);
        if (Thread* current = Thread::Current())
          current->PostDelayed(delay, this, kMsgHandshakeTimeout, nullptr);
      }
      return 0;
    }
    case SSL_ERROR_WANT_WRITE:
      return 0;
    default:
      LogRefusal(ssl_, ssl_host_name_, "in the handshake", false);
      ERR_clear_error();
      // A refused handshake can give code 0, which callers would take for success, so it becomes
      // -1.
      return code != 0 ? code : -1;
  }
}

void CustomOpenSSLAdapter::OnMessage(Message* msg) {
  // A timer message that arrives after Cleanup finds no session and is dropped.
  if (msg->message_id != kMsgHandshakeTimeout || !ssl_) return;
  DTLSv1_handle_timeout(ssl_);
  ContinueSSL();
}

bool CustomOpenSSLAdapter::VerifyPeerCertMatchesHost(SSL* ssl, const std::string& host) {
  if (!ssl || host.empty()) return false;
  // This is a borrowed pointer, so it is not freed here.
  X509* certificate = SSL_get0_peer_certificate(ssl);
  if (!certificate) return false;
  // Only 1 means a match; 0 is a mismatch and negative values are errors.
  return X509_check_host(certificate, host.c_str(), host.size(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS,
                         nullptr) == 1;
}

// Both checks are needed: a valid chain may belong to another host, and a matching name proves
// nothing without a trusted issuer.
bool CustomOpenSSLAdapter::SSLPostConnectionCheck(SSL* ssl, const char* host) {
  if (VerifyPeerCertMatchesHost(ssl, host) && SSL_get_verify_result(ssl) == X509_V_OK) return true;
  return IgnoringBadCertificates();
}

void CustomOpenSSLAdapter::Error(const char*, int err, bool signal) {
  state_ = TLS_FAILED;
  SetError(err);
  if (!signal) return;
  // Set before the signal, so a close event from the wrapped socket is not reported a second time.
  close_reported_ = true;
  SignalCloseEvent(this, err);
}

void CustomOpenSSLAdapter::FailHandshake(int err) { Error("handshake", err, true); }

void CustomOpenSSLAdapter::Cleanup() {
  // Idle means pass-through, so callers that must not send plain data set another state
  // afterwards.
  state_ = TLS_IDLE;
  ssl_write_needs_read_ = false;
  peer_closed_ = false;
  close_reported_ = false;
  close_sent_ = false;
  if (ssl_) {
    SSL_free(ssl_);  // frees the BIO too
    ssl_ = nullptr;
  }
  if (ssl_ctx_) {
    SSL_CTX_free(ssl_ctx_);
    ssl_ctx_ = nullptr;
  }
}

// Send and Recv outside TLS_CONNECTED: true when *result is the answer
// (pass-through in TLS_IDLE is left to the caller).
bool CustomOpenSSLAdapter::BlockedOrFailed(int* result) {
  switch (state_) {
    case TLS_WAITING:
    case TLS_HANDSHAKING:
      SetError(EWOULDBLOCK);
      *result = -1;
      return true;
    // SetError is not called here, so the error recorded at the failure is not overwritten.
    case TLS_FAILED:
      *result = -1;
      return true;
    default:
      return false;
  }
}

int CustomOpenSSLAdapter::WouldBlock() {
  SetError(EWOULDBLOCK);
  return -1;
}

// Ends the session for good but raises no close event; the owner learns of it from the -1 and the
// stored error.
int CustomOpenSSLAdapter::HardDataError(int code) {
  ERR_clear_error();
  state_ = TLS_FAILED;
  SetError(code != 0 ? code : -1);
  return -1;
}

int CustomOpenSSLAdapter::Send(const void* pv, size_t cb) {
  if (state_ == TLS_IDLE) return AsyncSocketAdapter::Send(pv, cb);
  int result;
  if (BlockedOrFailed(&result)) return result;
  // OpenSSL leaves SSL_write with a length of 0 undefined, so it is answered here.
  if (cb == 0) return 0;
  ssl_write_needs_read_ = false;
  ERR_clear_error();
  int code = SSL_write(ssl_, pv, static_cast<int>(cb));
  switch (SSL_get_error(ssl_, code)) {
    case SSL_ERROR_NONE:
      return code;
    case SSL_ERROR_WANT_READ:
      // Makes OnReadyEvent raise a write event when data arrives, since that is what this write
      // waits for.
      ssl_write_needs_read_ = true;
      return WouldBlock();
    case SSL_ERROR_WANT_WRITE:
    case SSL_ERROR_ZERO_RETURN:
      return WouldBlock();
    default:
      return HardDataError(code);
  }
}

int CustomOpenSSLAdapter::Recv(void* pv, size_t cb) {
  if (state_ == TLS_IDLE) return AsyncSocketAdapter::Recv(pv, cb);
  int result;
  if (BlockedOrFailed(&result)) return result;
  if (cb == 0) return 0;
  // After an orderly end the owner sees "would block", not 0, and learns of the end from the close
  // event.
  if (peer_closed_) return WouldBlock();
  ERR_clear_error();
  int code = SSL_read(ssl_, pv, static_cast<int>(cb));
  switch (SSL_get_error(ssl_, code)) {
    case SSL_ERROR_NONE:
      return code;
    case SSL_ERROR_ZERO_RETURN:
      // The peer ended the session in order; ReportPeerClose raises the
      // close event once the owner's handler has returned.
      peer_closed_ = true;
      return WouldBlock();
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
      return WouldBlock();
    default:
      return HardDataError(code);
  }
}

int CustomOpenSSLAdapter::SendTlsClose() {
  if (state_ != TLS_CONNECTED || !ssl_ || close_sent_) return 0;
  ERR_clear_error();
  // One call: it sends our close message; the peer's answer is not awaited.
  const int code = SSL_shutdown(ssl_);
  // 0 means our message went out and 1 that the peer's has arrived too; either way ours need not
  // be sent again.
  if (code >= 0) {
    close_sent_ = true;
    return 0;
  }
  const int reason = SSL_get_error(ssl_, code);
  ERR_clear_error();
  // close_sent_ stays false on this path, so a later call can try again.
  SetError(reason == SSL_ERROR_WANT_WRITE || reason == SSL_ERROR_WANT_READ ? EWOULDBLOCK : -1);
  return -1;
}

int CustomOpenSSLAdapter::Close() {
  SendTlsClose();
  Cleanup();
  // Set after Cleanup, which resets it to idle. A restartable adapter waits for the next connect
  // event and then starts a new handshake with the same host name.
  state_ = restartable_ ? TLS_WAITING : TLS_IDLE;
  return AsyncSocketAdapter::Close();
}

// Reports a connected socket as still connecting until the handshake is over, so an owner that
// polls does not send too early.
Socket::ConnectionState CustomOpenSSLAdapter::GetState() const {
  ConnectionState state = socket_->GetState();
  if (state == CONN_CONNECTED && (state_ == TLS_WAITING || state_ == TLS_HANDSHAKING))
    state = CONN_CONNECTING;
  return state;
}

void CustomOpenSSLAdapter::ReportPeerClose() {
  // The owner's handler may have called Close just before this, which clears peer_closed_ and
  // leaves nothing to report.
  if (!peer_closed_ || close_reported_ || state_ != TLS_CONNECTED) return;
  close_reported_ = true;
  // The peer's close is answered with ours before the owner hears of it.
  SendTlsClose();
  SignalCloseEvent(this, 0);
}

void CustomOpenSSLAdapter::OnConnectEvent(AsyncSocket* socket) {
  // While waiting, the event is held back from the owner, who gets it from ContinueSSL once the
  // handshake is done.
  if (state_ != TLS_WAITING) {
    AsyncSocketAdapter::OnConnectEvent(socket);
    return;
  }
  state_ = TLS_HANDSHAKING;
  // On a fast peer the whole handshake, and so its failure, can happen in
  // here. A failed start stays failed: falling back to the idle state would
  // pass the owner's data through unencrypted.
  int err = BeginSSL();
  if (err != 0) FailHandshake(err);
}

// The read and write slots differ only in what a connected session raises.
void CustomOpenSSLAdapter::OnReadEvent(AsyncSocket* socket) { OnReadyEvent(socket, EVENT_READ); }
void CustomOpenSSLAdapter::OnWriteEvent(AsyncSocket* socket) { OnReadyEvent(socket, EVENT_WRITE); }

void CustomOpenSSLAdapter::OnReadyEvent(AsyncSocket* socket, uint32_t event) {
  switch (state_) {
    case TLS_IDLE:
      if (event == EVENT_READ)
        AsyncSocketAdapter::OnReadEvent(socket);
      else
        AsyncSocketAdapter::OnWriteEvent(socket);
      return;
    case TLS_WAITING:
    case TLS_FAILED:
      return;
    case TLS_HANDSHAKING: {
      int err = ContinueSSL();
      // Sets TLS_FAILED over any idle state left by Cleanup and raises the close event.
      if (err != 0) FailHandshake(err);
      return;
    }
    case TLS_CONNECTED:
      // TLS may need to read to write and write to read, so a connected
      // session raises both: a blocked write waits on a read event, and a
      // write event may free a read.
      if (event == EVENT_READ) {
        if (ssl_write_needs_read_) AsyncSocketAdapter::OnWriteEvent(socket);
        AsyncSocketAdapter::OnReadEvent(socket);
      } else {
        AsyncSocketAdapter::OnReadEvent(socket);
        AsyncSocketAdapter::OnWriteEvent(socket);
      }
      ReportPeerClose();
      return;
  }
}

void CustomOpenSSLAdapter::OnCloseEvent(AsyncSocket* socket, int err) {
  // The owner has already heard of the end, from ReportPeerClose or from Error.
  if (close_reported_) return;
  AsyncSocketAdapter::OnCloseEvent(socket, err);
}

}  // namespace talk_base
