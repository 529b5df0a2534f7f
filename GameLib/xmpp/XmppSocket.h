#ifndef GAMELIB_XMPP_XMPPSOCKET_H
#define GAMELIB_XMPP_XMPPSOCKET_H

#include <memory>
#include <string>

#include "GameLib/talk/base/bytebuffer.h"
#include "GameLib/talk/base/messagequeue.h"
#include "GameLib/talk/base/sigslot.h"
#include "GameLib/xmpp/XmppAsyncSocket.h"
#include "GameLib/xmpp/XmppClientSettings.h"

namespace talk_base {
class AsyncSocket;
class SSLAdapter;
}  // namespace talk_base

namespace buzz {

// The client's connection: a TCP socket of the calling thread's socket
// server inside the TLS adapter, so TLS can start at any moment, with a send
// buffer that keeps bytes until the transport takes them. Nothing leaves
// the buffer while the TLS handshake runs.
//
// A transport that closes is reported at once: SignalError when it closed
// during the TLS handshake (the handshake failed), SignalClosed otherwise.
// GetError() then gives the transport's error code (0 for an orderly close).
//
// Close ends an open connection in order: the send buffer is flushed, a TLS
// session sends its close message, unread input is dropped so the close is
// not a reset. When bytes could not go out, GetError() is non-zero after it.
//
// Memory stays bounded when the server pushes faster than it reads: at most
// kMaxUnsentBytes wait to be sent (past that the connection closes with
// ENOBUFS, reported as a close on the next message of the thread), and one
// read signal hands out at most kReadBudget bytes before the thread's queued
// work (the tasks the stanzas read so far woke) runs and reading resumes.
class XmppSocket : public AsyncSocket,
                   public sigslot::has_slots<>,
                   private talk_base::MessageHandler {
 public:
  static constexpr size_t kMaxUnsentBytes = 4 * 1024 * 1024;
  static constexpr size_t kReadBudget = 64 * 1024;

  explicit XmppSocket(XmppClientSettings* settings);
  // Over a given transport (which it owns); for tests.
  XmppSocket(XmppClientSettings* settings, talk_base::SSLAdapter* transport);
  ~XmppSocket() override;
  XmppSocket(const XmppSocket&) = delete;
  XmppSocket& operator=(const XmppSocket&) = delete;

  State state() override { return state_; }
  int error() override { return close_error_; }
  int GetError() override { return close_error_; }
  bool Connect(const talk_base::SocketAddress& address) override;
  bool Read(char* data, size_t len, size_t* read) override;
  bool Write(const char* data, size_t len) override;
  bool Close() override;
  bool StartTls(const std::string& domain) override;

  sigslot::signal1<int> SignalCloseEvent;

  // Bytes written and not yet taken by the transport.
  size_t unsent() const { return buffer_.Length(); }

 private:
  enum MessageId { MSG_READ_MORE, MSG_CLOSED };

  void OnMessage(talk_base::Message* message) override;
  void CloseForBacklog();
  void Attach(talk_base::SSLAdapter* transport);
  void OnReadEvent(talk_base::AsyncSocket* socket);
  void OnWriteEvent(talk_base::AsyncSocket* socket);
  void OnConnectEvent(talk_base::AsyncSocket* socket);
  void OnCloseEvent(talk_base::AsyncSocket* socket, int error);
  void FlushSendBuffer();
  void FinishOutput();

  std::unique_ptr<talk_base::SSLAdapter> transport_;
  State state_;
  talk_base::ByteBuffer buffer_;
  XmppClientSettings* settings_;
  int close_error_;
  bool close_signalled_;
  size_t read_budget_ = kReadBudget;
  bool read_more_posted_ = false;
};

}  // namespace buzz

#endif
