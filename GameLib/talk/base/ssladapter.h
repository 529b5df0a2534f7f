// A TLS client session over any AsyncSocket, and the process-wide TLS
// set-up. The peer is always checked: its chain against the built-in roots
// (plus one optional extra root) and its name against the host given to
// StartSSL.
#pragma once

#include <string>

#include "GameLib/talk/base/asyncsocket.h"

namespace talk_base {

class SSLAdapter : public AsyncSocketAdapter {
 public:
  explicit SSLAdapter(AsyncSocket* socket) : AsyncSocketAdapter(socket) {}

  // Starts the handshake now, or on the wrapped socket's connect event when
  // it is not connected yet. 0, or an error (-1 when already started).
  virtual int StartSSL(const char* host, bool restartable) = 0;

  // Sends the TLS close message of a connected session (once); Close, the
  // destructor and the answer to the peer's own close do it too. 0 when it
  // went out or there is no session to end; -1 with the error set when it
  // could not be written now.
  virtual int SendTlsClose() = 0;

  // A new adapter over socket, which it owns.
  static SSLAdapter* Create(AsyncSocket* socket);

  // One more trusted root (a PEM file) for every later handshake; an empty
  // path removes it. Any thread, before the handshake that needs it.
  static void SetExtraTrustedRootFile(const std::string& path);
  static std::string ExtraTrustedRootFile();

  // Accepts a peer that fails the checks. Honoured only in a build made for
  // testing; elsewhere StartSSL logs an error and the checks stay on.
  bool ignore_bad_cert = false;
};

typedef bool (*VerificationCallback)(void* cert);

// Once per process, before the first adapter.
bool InitializeSSL(VerificationCallback callback = nullptr);
bool InitializeSSLThread();
bool CleanupSSL();

}  // namespace talk_base
