#ifndef GAMELIB_XMPP_XMPPENGINE_H
#define GAMELIB_XMPP_XMPPENGINE_H

#include <cstddef>
#include <string>
#include <vector>

#include "GameLib/xmpp/Jid.h"

namespace buzz {

class XmlElement;
class SaslHandler;

enum XmppReturnStatus {
  XMPP_RETURN_OK = 0,
  XMPP_RETURN_BADARGUMENT = 1,
  XMPP_RETURN_BADSTATE = 2,
};

// Stanza error conditions, in the order of the reply table in the engine.
enum XmppStanzaError {
  XSE_BAD_REQUEST = 0,
  XSE_CONFLICT,
  XSE_FEATURE_NOT_IMPLEMENTED,
  XSE_FORBIDDEN,
  XSE_GONE,
  XSE_INTERNAL_SERVER_ERROR,
  XSE_ITEM_NOT_FOUND,
  XSE_JID_MALFORMED,
  XSE_NOT_ACCEPTABLE,
  XSE_NOT_ALLOWED,
  XSE_PAYMENT_REQUIRED,
  XSE_RECIPIENT_UNAVAILABLE,
  XSE_REDIRECT,
  XSE_REGISTRATION_REQUIRED,
  XSE_SERVER_NOT_FOUND,
  XSE_SERVER_TIMEOUT,
  XSE_RESOURCE_CONSTRAINT,
  XSE_SERVICE_UNAVAILABLE,
  XSE_SUBSCRIPTION_REQUIRED,
  XSE_UNDEFINED_CONDITION,
  XSE_UNEXPECTED_REQUEST,
};

// Where the engine's bytes go. StartTls reports whether TLS could be started:
// a connection meant to be encrypted must never carry the login in the clear.
class XmppOutputHandler {
 public:
  virtual ~XmppOutputHandler() {}
  virtual void WriteOutput(const char* bytes, size_t len) = 0;
  virtual bool StartTls(const std::string& domain) = 0;
  virtual void CloseConnection() = 0;
};

class XmppSessionHandler {
 public:
  virtual ~XmppSessionHandler() {}
  virtual void OnStateChange(int state) = 0;
  // The server's stream header was accepted; the login answer comes next.
  // No state changes: the engine is opening from the connect on.
  virtual void OnStreamOpened() {}
};

class XmppStanzaHandler {
 public:
  virtual ~XmppStanzaHandler() {}
  // True when the handler took the stanza.
  virtual bool HandleStanza(const XmlElement* stanza) = 0;
};

typedef void* XmppIqCookie;

class XmppIqHandler {
 public:
  virtual ~XmppIqHandler() {}
  virtual void HandleIqAnswer(XmppIqCookie cookie, const XmlElement* answer) = 0;
};

// The stream engine of the server session: bytes in through HandleInput,
// bytes out through the output handler, state changes to the session
// handler. It does no I/O of its own. XMPP thread only.
class XmppEngine {
 public:
  static XmppEngine* Create();
  virtual ~XmppEngine() {}

  enum State {
    STATE_NONE = 0,
    STATE_START = 1,
    STATE_OPENING = 2,
    STATE_OPEN = 3,
    STATE_CLOSED = 4,
  };

  enum Error {
    ERROR_NONE = 0,
    ERROR_XML = 1,
    ERROR_STREAM = 2,
    ERROR_VERSION = 3,
    ERROR_UNAUTHORIZED = 4,
    ERROR_TLS = 5,
    ERROR_AUTH = 6,
    ERROR_BIND = 7,
    ERROR_CONNECTION_CLOSED = 8,
    ERROR_DOCUMENT_CLOSED = 9,
    ERROR_SOCKET = 10,
    ERROR_NETWORK_TIMEOUT = 11,
    ERROR_MISSING_USERNAME = 12,
    ERROR_TLS_NOT_SUPPORTED = 13,
    ERROR_TLS_REQUIRED = 14,
  };

  enum HandlerLevel {
    HL_NONE = 0,
    HL_PEEK = 1,
    HL_SINGLE = 2,
    HL_SENDER = 3,
    HL_TYPE = 4,
    HL_ALL = 5,
  };
  static constexpr int kHandlerLevelCount = 6;

  virtual XmppReturnStatus SetOutputHandler(XmppOutputHandler* handler) = 0;
  virtual XmppReturnStatus HandleInput(const char* bytes, size_t len) = 0;
  virtual XmppReturnStatus ConnectionClosed(int subcode) = 0;
  // The TLS handshake of the connection failed: error 5 with the sub-code.
  virtual XmppReturnStatus TlsFailed(int subcode) = 0;

  virtual XmppReturnStatus SetUser(const Jid& jid) = 0;
  virtual const Jid& GetUser() = 0;
  virtual XmppReturnStatus SetSaslHandler(SaslHandler* handler) = 0;
  virtual XmppReturnStatus SetUseTls(bool useTls) = 0;
  virtual XmppReturnStatus SetTlsServer(const std::string& hostName, const std::string& domain) = 0;
  virtual bool GetUseTls() = 0;
  virtual XmppReturnStatus SetRequestedResource(const std::string& resource) = 0;
  virtual const std::string& GetRequestedResource() = 0;
  virtual void SetLanguage(const std::string& language) = 0;
  virtual XmppReturnStatus SetSessionHandler(XmppSessionHandler* handler) = 0;

  virtual XmppReturnStatus Connect() = 0;
  virtual State GetState() = 0;
  virtual bool IsEncrypted() = 0;
  virtual Error GetError(int* subcode) = 0;
  virtual const XmlElement* GetStreamError() = 0;
  virtual XmppReturnStatus Disconnect() = 0;

  virtual XmppReturnStatus AddStanzaHandler(XmppStanzaHandler* handler, HandlerLevel level) = 0;
  virtual XmppReturnStatus RemoveStanzaHandler(XmppStanzaHandler* handler) = 0;

  virtual XmppReturnStatus SendStanza(const XmlElement* stanza) = 0;
  virtual XmppReturnStatus SendRaw(const std::string& text) = 0;
  virtual XmppReturnStatus SendIq(const XmlElement* iq, XmppIqHandler* handler,
                                  XmppIqCookie* cookie) = 0;
  virtual XmppReturnStatus RemoveIqHandler(XmppIqCookie cookie, XmppIqHandler** handler) = 0;
  virtual XmppReturnStatus SendStanzaError(const XmlElement* stanza, XmppStanzaError error,
                                           const std::string& text) = 0;

  virtual const Jid& FullJid() = 0;
  virtual std::string NextId() = 0;

  // Copied in by the client at connect; the engine itself does not read them.
  std::string platform_;
  std::string version_;
};

}  // namespace buzz

#endif
