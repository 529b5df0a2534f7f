/*
 * Runs the client side of an XMPP stream as a state machine that does no I/O itself: parsed input
 * reaches the Incoming methods, and everything to be sent collects in output_. Each public call
 * that can produce output or change state holds an EnterExit scope, whose destructor writes
 * output_, closes the connection and reports the new state. While login_task_ exists it receives
 * the incoming and outgoing stanzas; once it is done, stanzas go to pending IQ entries and then to
 * the registered handlers. Setters that configure the session must run before Connect, and an
 * engine that has reached STATE_CLOSED cannot be connected again.
 */
#include "GameLib/xmpp/XmppEngineImpl.h"

#include "GameLib/talk/base/cryptstring.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmlPrinter.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/XmppLoginTask.h"
#include "GameLib/xmpp/sasl/SaslHandler.h"
#include "GameLib/xmpp/sasl/SaslMechanism.h"

namespace buzz {

XmppEngine* XmppEngine::Create() { return new XmppEngineImpl(); }

// A non-null login_task_ is what marks the login as unfinished, so it exists before Connect is
// called. TLS is wanted unless SetUseTls(false) says otherwise.
XmppEngineImpl::XmppEngineImpl()
    : stanza_parse_handler_(this),
      stanza_parser_(&stanza_parse_handler_),
      engine_entered_(0),
      tls_needed_(true),
      login_task_(new XmppLoginTask(this)),
      next_id_(0),
      state_(STATE_START),
      encrypted_(false),
      error_code_(ERROR_NONE),
      subcode_(0),
      raised_reset_(false),
      output_handler_(nullptr),
      session_handler_(nullptr) {}

XmppEngineImpl::~XmppEngineImpl() {
  // Pending IQ entries go without their handlers being told.
  iq_entries_.clear();
  // Unsent bytes can still hold login data, so they are wiped before the string releases its
  // memory.
  talk_base::WipeString(&output_);
}

// Accepted only in STATE_START, like the other setters with this check, so the settings cannot
// change under a running login.
XmppReturnStatus XmppEngineImpl::SetOutputHandler(XmppOutputHandler* handler) {
  if (state_ != STATE_START) return XMPP_RETURN_BADSTATE;
  output_handler_ = handler;
  return XMPP_RETURN_OK;
}

XmppReturnStatus XmppEngineImpl::SetSessionHandler(XmppSessionHandler* handler) {
  if (state_ != STATE_START) return XMPP_RETURN_BADSTATE;
  session_handler_ = handler;
  return XMPP_RETURN_OK;
}

// All parser callbacks for this chunk run inside one scope, so the replies they cause are normally
// gathered and written once when the call ends.
XmppReturnStatus XmppEngineImpl::HandleInput(const char* bytes, size_t len) {
  if (state_ < STATE_OPENING || state_ > STATE_OPEN) return XMPP_RETURN_BADSTATE;
  EnterExit scope(this);
  stanza_parser_.Parse(bytes, len, false);
  return XMPP_RETURN_OK;
}

// A non-zero subcode is reported as ERROR_SOCKET with that number, while zero becomes
// ERROR_CONNECTION_CLOSED. For example, 54 gives error 10 with sub-code 54, and 0 gives error 8.
// On a closed engine the call does nothing, so an earlier error is kept.
XmppReturnStatus XmppEngineImpl::ConnectionClosed(int subcode) {
  if (state_ == STATE_CLOSED) return XMPP_RETURN_OK;
  EnterExit scope(this);
  if (subcode != 0)
    SignalError(ERROR_SOCKET, subcode);
  else
    SignalError(ERROR_CONNECTION_CLOSED, 0);
  return XMPP_RETURN_OK;
}

XmppReturnStatus XmppEngineImpl::TlsFailed(int subcode) {
  if (state_ == STATE_CLOSED) return XMPP_RETURN_OK;
  EnterExit scope(this);
  SignalError(ERROR_TLS, subcode);
  return XMPP_RETURN_OK;
}

XmppReturnStatus XmppEngineImpl::SetUser(const Jid& jid) {
  if (state_ != STATE_START) return XMPP_RETURN_BADSTATE;
  user_jid_ = jid;
  return XMPP_RETURN_OK;
}

XmppReturnStatus XmppEngineImpl::SetSaslHandler(SaslHandler* handler) {
  if (state_ != STATE_START) return XMPP_RETURN_BADSTATE;
  // The engine owns the handler. Resetting to the pointer already held would delete the object and
  // keep a dangling pointer, hence the comparison.
  if (sasl_handler_.get() != handler) sasl_handler_.reset(handler);
  return XMPP_RETURN_OK;
}

XmppReturnStatus XmppEngineImpl::SetUseTls(bool useTls) {
  if (state_ != STATE_START) return XMPP_RETURN_BADSTATE;
  tls_needed_ = useTls;
  return XMPP_RETURN_OK;
}

XmppReturnStatus XmppEngineImpl::SetTlsServer(const std::string& hostName,
                                              const std::string& domain) {
  if (state_ != STATE_START) return XMPP_RETURN_BADSTATE;
  tls_server_hostname_ = hostName;
  tls_server_domain_ = domain;
  return XMPP_RETURN_OK;
}

XmppReturnStatus XmppEngineImpl::SetRequestedResource(const std::string& resource) {
  if (state_ != STATE_START) return XMPP_RETURN_BADSTATE;
  requested_resource_ = resource;
  return XMPP_RETURN_OK;
}

// The state moves to STATE_OPENING before the login task runs, because SignalBound and
// SignalStreamOpened ignore calls made in other states. The null stanza is the task's cue to
// begin, as nothing has arrived yet.
XmppReturnStatus XmppEngineImpl::Connect() {
  if (state_ != STATE_START) return XMPP_RETURN_BADSTATE;
  EnterExit scope(this);
  state_ = STATE_OPENING;
  if (login_task_) {
    login_task_->IncomingStanza(nullptr, false);
    DeleteLoginTaskIfDone();
  }
  return XMPP_RETURN_OK;
}

// The sub-code pointer may be null. After a plain Disconnect the error stays ERROR_NONE, which
// tells a local close from a failure.
XmppEngine::Error XmppEngineImpl::GetError(int* subcode) {
  if (subcode) *subcode = subcode_;
  return error_code_;
}

XmppReturnStatus XmppEngineImpl::Disconnect() {
  if (state_ != STATE_CLOSED) {
    EnterExit scope(this);
    // The closing tag is sent only from STATE_OPEN; a stream still logging in is dropped without
    // it. The scope then writes the tag before it closes the connection.
    if (state_ == STATE_OPEN) output_.append("</stream:stream>");
    state_ = STATE_CLOSED;
  }
  return XMPP_RETURN_OK;
}

// Handlers within a level are called in the order they were added, and the same handler may be
// added more than once. HL_NONE is accepted, but dispatch starts at HL_PEEK, so a handler there
// receives no stanzas.
XmppReturnStatus XmppEngineImpl::AddStanzaHandler(XmppStanzaHandler* handler,
                                                  HandlerLevel level) {
  if (state_ == STATE_CLOSED) return XMPP_RETURN_BADSTATE;
  if (!handler || level < HL_NONE || level > HL_ALL) return XMPP_RETURN_BADARGUMENT;
  stanza_handlers_[level].push_back(handler);
  return XMPP_RETURN_OK;
}

// Removes every registration of the handler on all levels, duplicates included. It also works on a
// closed engine, so handlers can be withdrawn during teardown.
XmppReturnStatus XmppEngineImpl::RemoveStanzaHandler(XmppStanzaHandler* handler) {
  bool found = false;
  for (auto& list : stanza_handlers_) {
    for (auto it = list.begin(); it != list.end();) {
      if (*it == handler) {
        it = list.erase(it);
        found = true;
      } else {
        ++it;
      }
    }
  }
  return found ? XMPP_RETURN_OK : XMPP_RETURN_BADARGUMENT;
}

// During login the stanza goes through the login task, which decides what happens to it;
// afterwards it is printed straight into output_.
XmppReturnStatus XmppEngineImpl::SendStanza(const XmlElement* stanza) {
  if (state_ == STATE_CLOSED) return XMPP_RETURN_BADSTATE;
  if (!stanza) return XMPP_RETURN_BADARGUMENT;
  EnterExit scope(this);
  if (login_task_)
    login_task_->OutgoingStanza(stanza);
  else
    InternalSendStanza(stanza);
  return XMPP_RETURN_OK;
}

// Raw text would bypass the login task, so it is refused until that task is gone.
XmppReturnStatus XmppEngineImpl::SendRaw(const std::string& text) {
  if (state_ == STATE_CLOSED || login_task_) return XMPP_RETURN_BADSTATE;
  EnterExit scope(this);
  output_.append(text);
  return XMPP_RETURN_OK;
}

// Only get and set requests expect an answer, so other types are rejected. The caller must supply
// the id, for instance from NextId, since the answer is matched on it.
XmppReturnStatus XmppEngineImpl::SendIq(const XmlElement* iq, XmppIqHandler* handler,
                                        XmppIqCookie* cookie) {
  if (state_ == STATE_CLOSED) return XMPP_RETURN_BADSTATE;
  if (!iq || !handler || iq->Name() != QN_IQ) return XMPP_RETURN_BADARGUMENT;
  const std::string& type = iq->Attr(QN_TYPE);
  if (type != STR_GET && type != STR_SET) return XMPP_RETURN_BADARGUMENT;
  if (!iq->HasAttr(QN_ID)) return XMPP_RETURN_BADARGUMENT;

  // The entry is registered before the stanza is sent, so an answer can find it however soon it
  // arrives. Its address serves as the cookie.
  iq_entries_.emplace_back(new XmppIqEntry(iq->Attr(QN_ID), iq->Attr(QN_TO), this, handler));
  XmppIqEntry* entry = iq_entries_.back().get();
  SendStanza(iq);
  if (cookie) *cookie = entry;
  return XMPP_RETURN_OK;
}

// The cookie is only compared with the stored addresses and never dereferenced, so one that
// matches no entry simply gives XMPP_RETURN_BADARGUMENT. The IQ handler itself is not notified.
XmppReturnStatus XmppEngineImpl::RemoveIqHandler(XmppIqCookie cookie, XmppIqHandler** handler) {
  for (auto it = iq_entries_.begin(); it != iq_entries_.end(); ++it) {
    if (it->get() != cookie) continue;
    if (handler) *handler = (*it)->iq_handler_;
    iq_entries_.erase(it);
    return XMPP_RETURN_OK;
  }
  return XMPP_RETURN_BADARGUMENT;
}

bool XmppEngineImpl::HandleIqResponse(const XmlElement* stanza) {
  if (iq_entries_.empty() || stanza->Name() != QN_IQ || !stanza->HasAttr(QN_ID)) return false;
  const std::string& type = stanza->Attr(QN_TYPE);
  if (type != STR_RESULT && type != STR_ERROR) return false;
  const std::string& id = stanza->Attr(QN_ID);
  const std::string& from = stanza->Attr(QN_FROM);
  // No address normalisation: the answer must come from exactly where the
  // request went (a request without `to` only matches an answer without `from`).
  for (auto it = iq_entries_.begin(); it != iq_entries_.end(); ++it) {
    if ((*it)->id_ != id || (*it)->to_ != from) continue;
    // The entry leaves the list before the callback, so the handler can send or remove other IQs
    // without invalidating this loop. It is freed on return, which ends the life of the cookie.
    std::unique_ptr<XmppIqEntry> entry = std::move(*it);
    iq_entries_.erase(it);
    entry->iq_handler_->HandleIqAnswer(entry.get(), stanza);
    return true;
  }
  return false;
}

namespace {

struct StanzaErrorRow {
  const char* condition;
  const char* type;
  const char* code;
};

// Indexed directly by XmppStanzaError, so rows and enumerators must stay in the same order.
// XSE_FEATURE_NOT_IMPLEMENTED is 2, for example, and selects the third row: "cancel" with code
// "501".
const StanzaErrorRow kStanzaErrors[] = {
    {"bad-request", "modify", "400"},
    {"conflict", "cancel", "409"},
    {"feature-not-implemented", "cancel", "501"},
    {"forbidden", "auth", "403"},
    {"gone", "modify", "302"},
    {"internal-server-error", "wait", "500"},
    {"item-not-found", "cancel", "404"},
    {"jid-malformed", "modify", "400"},
    {"not-acceptable", "cancel", "406"},
    {"not-allowed", "cancel", "405"},
    {"payment-required", "auth", "402"},
    {"recipient-unavailable", "wait", "404"},
    {"redirect", "modify", "302"},
    {"registration-required", "auth", "407"},
    {"remote-server-not-found", "cancel", "404"},
    {"remote-server-timeout", "wait", "502"},
    {"resource-constraint", "wait", "500"},
    {"service-unavailable", "cancel", "503"},
    {"subscription-required", "auth", "407"},
    {"undefined-condition", "wait", "500"},
    {"unexpected-request", "wait", "400"},
};

}  // namespace

// Builds the reply from the rejected stanza: same name, type error, and the original children
// followed by the error element.
XmppReturnStatus XmppEngineImpl::SendStanzaError(const XmlElement* stanza, XmppStanzaError error,
                                                 const std::string& text) {
  if (state_ == STATE_CLOSED) return XMPP_RETURN_BADSTATE;
  if (!stanza) return XMPP_RETURN_BADARGUMENT;

  XmlElement reply(stanza->Name());
  reply.AddAttr(QN_TYPE, STR_ERROR);
  for (const XmlAttr* attr = stanza->FirstAttr(); attr; attr = attr->NextAttr()) {
    // The old recipient and type are dropped and the sender becomes the recipient. Other
    // attributes, including the id, are copied so that the sender can match the reply to its
    // request.
    if (attr->Name() == QN_TO || attr->Name() == QN_TYPE) continue;
    reply.AddAttr(attr->Name() == QN_FROM ? QN_TO : attr->Name(), attr->Value());
  }
  for (const XmlChild* child = stanza->FirstChild(); child; child = child->NextChild()) {
    if (child->IsText())
      reply.AddText(child->AsText()->Text());
    else
      reply.AddElement(new XmlElement(*child->AsElement()));
  }

  const int index = static_cast<int>(error);
  // A value outside the table still yields a reply of type error, but without an error element;
  // any text is then added directly to the stanza.
  if (index >= 0 && index < static_cast<int>(sizeof(kStanzaErrors) / sizeof(kStanzaErrors[0]))) {
    const StanzaErrorRow& row = kStanzaErrors[index];
    XmlElement* errorElement = new XmlElement(QN_ERROR);
    errorElement->AddAttr(QN_CODE, row.code);
    errorElement->AddAttr(QN_TYPE, row.type);
    errorElement->AddElement(new XmlElement(QName(Constants::ns_stanza(), row.condition), true));
    if (!text.empty()) {
      XmlElement* textElement = new XmlElement(QN_STANZA_TEXT, true);
      textElement->AddText(text);
      errorElement->AddElement(textElement);
    }
    reply.AddElement(errorElement);
  } else if (!text.empty()) {
    reply.AddText(text);
  }
  SendStanza(&reply);
  return XMPP_RETURN_OK;
}

// Ids are unique within one engine only: "0", "1", "2" and so on.
std::string XmppEngineImpl::NextId() { return std::to_string(next_id_++); }

void XmppEngineImpl::IncomingStart(const XmlElement* start) {
  // Once a reset has been raised, the rest of the current input belongs to the old stream and is
  // ignored until the outermost scope resets the parser.
  if (HasError() || raised_reset_) return;
  if (login_task_) {
    login_task_->IncomingStanza(start, true);
    DeleteLoginTaskIfDone();
  } else {
    // A second stream header after the login.
    SignalError(ERROR_XML, 0);
  }
}

void XmppEngineImpl::IncomingStanza(const XmlElement* stanza) {
  if (HasError() || raised_reset_) return;

  // Checked before the login task, so a stream error ends the session during login as well.
  if (stanza->Name() == QN_STREAM_ERROR) {
    SignalStreamError(stanza);
    return;
  }
  if (login_task_) {
    login_task_->IncomingStanza(stanza, false);
    DeleteLoginTaskIfDone();
    return;
  }
  // A matched IQ answer stops here and does not reach the peek handlers or any other level.
  if (HandleIqResponse(stanza)) return;

  // Peek handlers see everything and cannot consume it. Each level is walked
  // over a snapshot, but a handler removed meanwhile (by itself or another)
  // is skipped: it may already be gone.
  auto stillRegistered = [this](int level, XmppStanzaHandler* handler) {
    for (XmppStanzaHandler* h : stanza_handlers_[level])
      if (h == handler) return true;
    return false;
  };
  {
    std::vector<XmppStanzaHandler*> snapshot = stanza_handlers_[HL_PEEK];
    for (XmppStanzaHandler* handler : snapshot) {
      if (!stillRegistered(HL_PEEK, handler)) continue;
      handler->HandleStanza(stanza);
    }
  }
  // Levels run from HL_SINGLE up to HL_ALL, and the first handler that returns true ends the
  // dispatch.
  for (int level = HL_SINGLE; level <= HL_ALL; ++level) {
    std::vector<XmppStanzaHandler*> snapshot = stanza_handlers_[level];
    for (XmppStanzaHandler* handler : snapshot) {
      if (!stillRegistered(level, handler)) continue;
      if (handler->HandleStanza(stanza)) return;
    }
  }

  // An unclaimed request gets an error so that its sender is not left waiting. Results and errors
  // get no reply, as answering them could make two peers exchange errors endlessly.
  if (stanza->Name() == QN_IQ) {
    const std::string& type = stanza->Attr(QN_TYPE);
    if (type != STR_RESULT && type != STR_ERROR)
      SendStanzaError(stanza, XSE_FEATURE_NOT_IMPLEMENTED, "");
  }
}

void XmppEngineImpl::IncomingEnd(bool isError) {
  if (HasError() || raised_reset_ || state_ == STATE_CLOSED) return;
  SignalError(isError ? ERROR_XML : ERROR_DOCUMENT_CLOSED, 0);
}

// The stream element is left open here because all later stanzas are its children; Disconnect
// writes the end tag. A host name given to SetTlsServer takes precedence over the domain passed
// in.
void XmppEngineImpl::InternalSendStart(const std::string& domain) {
  const std::string& target = tls_server_hostname_.empty() ? domain : tls_server_hostname_;
  output_.append("<stream:stream to=\"")
      .append(target)
      .append("\" xml:lang=\"")
      .append(lang_.empty() ? "*" : lang_)
      .append("\" version=\"1.0\" oversion=\"2.0\" xmlns:stream=\"")
      .append(Constants::ns_stream())
      .append("\" xmlns=\"")
      .append(Constants::ns_client())
      .append("\">\r\n");
}

void XmppEngineImpl::InternalSendStanza(const XmlElement* stanza) {
  XmlPrinter::PrintXml(&output_, stanza, XmlnsStreamPrintDecls, kStreamPrintDeclCount);
}

// The engine counts as encrypted only once the output handler has agreed to start TLS. A handshake
// that fails later is reported through TlsFailed.
bool XmppEngineImpl::StartTls(const std::string& domain) {
  if (!output_handler_) return false;
  if (!output_handler_->StartTls(tls_server_domain_.empty() ? domain : tls_server_domain_))
    return false;
  encrypted_ = true;
  return true;
}

void XmppEngineImpl::SignalBound(const Jid& fullJid) {
  // A bind that completes after the engine has closed must not reopen it.
  if (state_ != STATE_OPENING) return;
  bound_jid_ = fullJid;
  state_ = STATE_OPEN;
}

void XmppEngineImpl::SignalStreamOpened() {
  if (state_ == STATE_OPENING && session_handler_) session_handler_->OnStreamOpened();
}

// The first error wins: once closed, later calls change nothing. This only records the outcome, so
// it has to run inside an EnterExit scope, which does the closing and notifying.
void XmppEngineImpl::SignalError(Error error, int subcode) {
  if (state_ == STATE_CLOSED) return;
  error_code_ = error;
  subcode_ = subcode;
  state_ = STATE_CLOSED;
}

void XmppEngineImpl::SignalStreamError(const XmlElement* streamError) {
  if (state_ == STATE_CLOSED) return;
  // A copy is kept so that GetStreamError does not depend on the parser's element. The check above
  // keeps a late stream error from replacing the stored one.
  stream_error_.reset(new XmlElement(*streamError));
  SignalError(ERROR_STREAM, 0);
}

SaslMechanism* XmppEngineImpl::GetSaslMechanism(const std::string& name) {
  return sasl_handler_ ? sasl_handler_->CreateSaslMechanism(name) : nullptr;
}

std::string XmppEngineImpl::ChooseBestSaslMechanism(const std::vector<std::string>& mechanisms,
                                                    bool encrypted) {
  return sasl_handler_ ? sasl_handler_->ChooseBestSaslMechanism(mechanisms, encrypted)
                       : std::string();
}

void XmppEngineImpl::DeleteLoginTaskIfDone() {
  if (login_task_ && login_task_->IsDone()) login_task_.reset();
}

void XmppEngineImpl::FlushOutput() {
  if (output_.empty()) return;
  // Taken out first: whatever the handler makes the engine write meanwhile
  // goes to the next write.
  std::string output;
  output.swap(output_);
  output_handler_->WriteOutput(output.data(), output.size());
  // The first write carries the credentials; leave no copy behind.
  talk_base::WipeString(&output);
  // The buffer is handed back only if nothing was queued during the write; otherwise the swap
  // would lose those bytes.
  if (output_.empty()) output_.swap(output);
}

// Remembers the state on entry, so the destructor can tell what changed during this scope, nested
// calls included.
XmppEngineImpl::EnterExit::EnterExit(XmppEngineImpl* engine)
    : engine_(engine), state_(engine->state_) {
  ++engine_->engine_entered_;
}

XmppEngineImpl::EnterExit::~EnterExit() {
  XmppEngineImpl* engine = engine_;
  --engine->engine_entered_;

  // A nested scope that closes the engine does not wait for the outer one. If a stanza handler
  // calls Disconnect during HandleInput, the inner scope sees state 3 turn into 4, writes the end
  // tag and closes the connection at once.
  const bool closedNow = engine->state_ != state_ && engine->state_ == STATE_CLOSED;
  if (engine->output_handler_ && (engine->engine_entered_ == 0 || closedNow)) {
    engine->FlushOutput();
    if (closedNow) {
      // No further output is ever written on a closed engine.
      XmppOutputHandler* handler = engine->output_handler_;
      // Cleared before the call, so that code re-entering the engine from CloseConnection finds no
      // handler to write to or close again.
      engine->output_handler_ = nullptr;
      handler->CloseConnection();
    }
  }

  if (engine->engine_entered_ != 0) return;
  // The reset waits until the outermost scope ends, because it may be raised from a callback while
  // the parser is still working through its input.
  if (engine->raised_reset_) {
    engine->stanza_parser_.Reset();
    engine->raised_reset_ = false;
  }
  // Only the outermost scope reports, and only the final state. If one input chunk takes the
  // engine from 2 to 3 and then to 4, the session handler hears of 4 alone.
  if (engine->session_handler_ && engine->state_ != state_)
    engine->session_handler_->OnStateChange(engine->state_);
}

}  // namespace buzz
