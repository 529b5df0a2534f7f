/*
 * Declares the engine behind one XMPP session, between raw bytes on one side and stanza handlers
 * on the other. Parser events pass through a small nested adapter into the Incoming methods.
 * During login, the login task calls back into the engine to send the stream header, start TLS and
 * report the bound address or an error. The guard class groups the output and state changes of
 * nested calls under the outermost one. Both helpers and the task keep plain pointers to the
 * engine, so none of them may outlive it.
 */
#ifndef GAMELIB_XMPP_XMPPENGINEIMPL_H
#define GAMELIB_XMPP_XMPPENGINEIMPL_H

#include <memory>
#include <string>
#include <vector>

#include "GameLib/xmpp/XmppEngine.h"
#include "GameLib/xmpp/XmppStanzaParser.h"

namespace buzz {

class XmppLoginTask;
class XmppEngineImpl;
class SaslMechanism;

// One IQ request awaiting its answer; its address is the sender's cookie.
struct XmppIqEntry {
  // The strings are copied, while the engine and handler stay plain pointers that the entry does
  // not delete.
  XmppIqEntry(const std::string& id, const std::string& to, XmppEngine* engine,
              XmppIqHandler* handler)
      : id_(id), to_(to), engine_(engine), iq_handler_(handler) {}
  std::string id_;
  std::string to_;  // as sent, empty without `to`
  XmppEngine* engine_;
  XmppIqHandler* iq_handler_;
};

class XmppEngineImpl : public XmppEngine {
 public:
  XmppEngineImpl();
  // Defined out of line: login_task_ is a unique_ptr to a type that is only declared above, and
  // deleting it needs the full definition.
  ~XmppEngineImpl() override;
  // A copy's parse handler would still point at the engine it was copied from.
  XmppEngineImpl(const XmppEngineImpl&) = delete;
  XmppEngineImpl& operator=(const XmppEngineImpl&) = delete;

  XmppReturnStatus SetOutputHandler(XmppOutputHandler* handler) override;
  XmppReturnStatus HandleInput(const char* bytes, size_t len) override;
  XmppReturnStatus ConnectionClosed(int subcode) override;
  XmppReturnStatus TlsFailed(int subcode) override;

  XmppReturnStatus SetUser(const Jid& jid) override;
  const Jid& GetUser() override { return user_jid_; }
  XmppReturnStatus SetSaslHandler(SaslHandler* handler) override;
  XmppReturnStatus SetUseTls(bool useTls) override;
  XmppReturnStatus SetTlsServer(const std::string& hostName, const std::string& domain) override;
  // False does not mean a plain connection: the login task lowers this flag once StartTls has
  // succeeded. IsEncrypted is the separate query for that.
  bool GetUseTls() override { return tls_needed_; }
  XmppReturnStatus SetRequestedResource(const std::string& resource) override;
  const std::string& GetRequestedResource() override { return requested_resource_; }
  void SetLanguage(const std::string& language) override { lang_ = language; }
  XmppReturnStatus SetSessionHandler(XmppSessionHandler* handler) override;

  XmppReturnStatus Connect() override;
  State GetState() override { return state_; }
  bool IsEncrypted() override { return encrypted_; }
  Error GetError(int* subcode) override;
  const XmlElement* GetStreamError() override { return stream_error_.get(); }
  XmppReturnStatus Disconnect() override;

  XmppReturnStatus AddStanzaHandler(XmppStanzaHandler* handler, HandlerLevel level) override;
  XmppReturnStatus RemoveStanzaHandler(XmppStanzaHandler* handler) override;

  XmppReturnStatus SendStanza(const XmlElement* stanza) override;
  XmppReturnStatus SendRaw(const std::string& text) override;
  XmppReturnStatus SendIq(const XmlElement* iq, XmppIqHandler* handler,
                          XmppIqCookie* cookie) override;
  XmppReturnStatus RemoveIqHandler(XmppIqCookie cookie, XmppIqHandler** handler) override;
  XmppReturnStatus SendStanzaError(const XmlElement* stanza, XmppStanzaError error,
                                   const std::string& text) override;

  const Jid& FullJid() override { return bound_jid_; }
  std::string NextId() override;

  // For the login task and the parse handler.
  void IncomingStart(const XmlElement* start);
  // The element belongs to the parser, which destroys it when the call returns; what has to live
  // longer must be copied.
  void IncomingStanza(const XmlElement* stanza);
  void IncomingEnd(bool isError);
  void InternalSendStart(const std::string& domain);
  void InternalSendStanza(const XmlElement* stanza);
  bool StartTls(const std::string& domain);
  // During login this comes before the queued stanzas are sent. The address is a default Jid when
  // the server's success carried none.
  void SignalBound(const Jid& fullJid);
  void SignalStreamOpened();
  void SignalError(Error error, int subcode);
  void SignalStreamError(const XmlElement* streamError);
  // The caller owns the result; the login task takes null as ERROR_AUTH.
  SaslMechanism* GetSaslMechanism(const std::string& name);
  std::string ChooseBestSaslMechanism(const std::vector<std::string>& mechanisms, bool encrypted);
  bool HasError() const { return error_code_ != ERROR_NONE; }
  // Only notes the request; nothing is reset inside this call.
  void RaiseReset() { raised_reset_ = true; }
  void LowerUseTls() { tls_needed_ = false; }

 private:
  // Folds both ways a stream can finish into IncomingEnd: false for a closed root element, true
  // for an XML error.
  class StanzaParseHandler : public XmppStanzaParseHandler {
   public:
    explicit StanzaParseHandler(XmppEngineImpl* outer) : outer_(outer) {}
    void StartStream(const XmlElement* start) override { outer_->IncomingStart(start); }
    void Stanza(const XmlElement* stanza) override { outer_->IncomingStanza(stanza); }
    void EndStream() override { outer_->IncomingEnd(false); }
    void XmlError() override { outer_->IncomingEnd(true); }

   private:
    XmppEngineImpl* outer_;
  };

  // Everything one outer operation writes leaves in one WriteOutput, and the
  // session handler hears only the operation's net state change.
  class EnterExit {
   public:
    explicit EnterExit(XmppEngineImpl* engine);
    ~EnterExit();
    EnterExit(const EnterExit&) = delete;
    EnterExit& operator=(const EnterExit&) = delete;

   private:
    XmppEngineImpl* engine_;
    State state_;
  };
  friend class EnterExit;

  bool HandleIqResponse(const XmlElement* stanza);
  void FlushOutput();
  // Must not delete the task while one of its methods is on the stack:
  // XmppLoginTask::IncomingStanza still writes its own members after the step that finished the
  // login.
  void DeleteLoginTaskIfDone();

  // Declared before the parser, so it is built first and destroyed last.
  StanzaParseHandler stanza_parse_handler_;
  XmppStanzaParser stanza_parser_;
  int engine_entered_;
  Jid user_jid_;
  std::string requested_resource_;
  bool tls_needed_;
  std::string tls_server_hostname_;
  std::string tls_server_domain_;
  std::unique_ptr<XmppLoginTask> login_task_;
  std::string lang_;
  int next_id_;
  Jid bound_jid_;
  State state_;
  bool encrypted_;
  Error error_code_;
  int subcode_;
  std::unique_ptr<XmlElement> stream_error_;
  bool raised_reset_;
  XmppOutputHandler* output_handler_;
  XmppSessionHandler* session_handler_;
  std::vector<XmppStanzaHandler*> stanza_handlers_[kHandlerLevelCount];
  // Each entry is allocated on its own, so its address, and with it the cookie, stays the same
  // when the vector grows or shifts.
  std::vector<std::unique_ptr<XmppIqEntry>> iq_entries_;
  std::unique_ptr<SaslHandler> sasl_handler_;
  // What the current outer operation wrote; its storage stays for the next.
  std::string output_;
};

}  // namespace buzz

#endif
