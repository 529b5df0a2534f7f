// The adapter over OpenSSL. Data goes through a BIO that reads and writes the
// wrapped socket; every handshake gets its own context and root store.
#pragma once

#include <openssl/ssl.h>

#include <string>

#include "GameLib/talk/base/messagequeue.h"
#include "GameLib/talk/base/socketserver.h"
#include "GameLib/talk/base/ssladapter.h"

namespace talk_base {

class CustomOpenSSLAdapter : public SSLAdapter, public MessageHandler {
 public:
  enum SSLState { TLS_IDLE = 0, TLS_WAITING = 1, TLS_HANDSHAKING = 2, TLS_CONNECTED = 3, TLS_FAILED = 4 };

  explicit CustomOpenSSLAdapter(AsyncSocket* socket);
  ~CustomOpenSSLAdapter() override;

  static bool InitializeSSL(VerificationCallback callback);
  static bool InitializeSSLThread();
  static bool CleanupSSL();

  int StartSSL(const char* host, bool restartable) override;
  int Send(const void* pv, size_t cb) override;
  // After the peer's orderly TLS close: -1 with EWOULDBLOCK, like the end of
  // a plain stream, and the close event (error 0) follows once the handler
  // that read it has returned, our own TLS close sent just before it.
  int Recv(void* pv, size_t cb) override;
  int SendTlsClose() override;
  // A connected session sends its TLS close message first; so does the
  // destructor of one never closed.
  int Close() override;
  ConnectionState GetState() const override;

  void Error(const char* context, int err, bool signal = true);
  SSLState ssl_state() const { return state_; }

  // Adds every built-in root that decodes to ctx's store; true when at least
  // one was added. The extra trusted root, when set, is added as well.
  static bool LoadBuiltinSSLRootCertificates(SSL_CTX* ctx);

 protected:
  void OnConnectEvent(AsyncSocket* socket) override;
  void OnReadEvent(AsyncSocket* socket) override;
  void OnWriteEvent(AsyncSocket* socket) override;
  void OnCloseEvent(AsyncSocket* socket, int err) override;
  void OnMessage(Message* msg) override;

 private:
  friend class CustomOpenSSLAdapterTestPeer;

  // Releases the session and context whenever BeginSSL leaves early.
  class EarlyExitCatcher {
   public:
    explicit EarlyExitCatcher(CustomOpenSSLAdapter& adapter) : adapter_(adapter) {}
    ~EarlyExitCatcher() {
      if (!disabled_) adapter_.Cleanup();
    }
    void disable() { disabled_ = true; }

   private:
    CustomOpenSSLAdapter& adapter_;
    bool disabled_ = false;
  };

  int BeginSSL();
  int ContinueSSL();
  SSL_CTX* CreateContext();
  bool SSLPostConnectionCheck(SSL* ssl, const char* host);
  static bool VerifyPeerCertMatchesHost(SSL* ssl, const std::string& host);
  bool IgnoringBadCertificates() const;
  // A failed handshake step seen by an event slot.
  void FailHandshake(int err);
  // Answers a peer's orderly TLS shutdown with ours and raises the close
  // event, once, after the owner's handler has returned.
  void ReportPeerClose();
  void OnReadyEvent(AsyncSocket* socket, uint32_t event);
  bool BlockedOrFailed(int* result);
  int WouldBlock();
  int HardDataError(int code);
  void Cleanup();

  SSLState state_ = TLS_IDLE;
  bool ssl_write_needs_read_ = false;
  bool restartable_ = false;
  // The peer ended the TLS session in order; its close event is pending or
  // was raised.
  bool peer_closed_ = false;
  // This adapter raised the session's close itself (a failure or the peer's
  // TLS close); the wrapped socket's own close then adds nothing.
  bool close_reported_ = false;
  // Our TLS close message went out.
  bool close_sent_ = false;
  SSL* ssl_ = nullptr;
  SSL_CTX* ssl_ctx_ = nullptr;
  std::string ssl_host_name_;

  static VerificationCallback custom_verify_callback_;
};

}  // namespace talk_base
