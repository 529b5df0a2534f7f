/*
 * Runs the login as a state machine that the engine feeds one element at a time. Advance loops
 * through the steps that need no input and returns once a state finds no element to read.
 * Everything sent or reported goes back through the engine, while stanzas handed in during login
 * are held as copies until the server reports success. Success and failure both end in
 * LOGINSTATE_DONE.
 */
#include "GameLib/xmpp/XmppLoginTask.h"

#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/XmppEngineImpl.h"
#include "GameLib/xmpp/sasl/SaslMechanism.h"

namespace buzz {

XmppLoginTask::XmppLoginTask(XmppEngineImpl* engine)
    : engine_(engine), state_(LOGINSTATE_INIT), element_(nullptr), is_start_(false), refused_start_(false) {}

// Defaulted here, where SaslMechanism is a complete type, because sasl_mech_ deletes one.
XmppLoginTask::~XmppLoginTask() = default;

// The element is borrowed for this call only, so both fields are cleared afterwards. It may be
// null: the opening states send without reading one.
void XmppLoginTask::IncomingStanza(const XmlElement* element, bool isStart) {
  element_ = element;
  is_start_ = isStart;
  Advance();
  element_ = nullptr;
  is_start_ = false;
}

void XmppLoginTask::OutgoingStanza(const XmlElement* element) {
  queued_stanzas_.emplace_back(new XmlElement(*element));
}

// Hands the element out once; a second read in the same Advance gets null, which makes the loop
// stop and wait.
const XmlElement* XmppLoginTask::NextStanza() {
  const XmlElement* element = element_;
  element_ = nullptr;
  return element;
}

// The state changes first, so the task already counts as done while the engine handles the error.
// Queued stanzas stay unsent.
bool XmppLoginTask::Failure(XmppEngine::Error error) {
  state_ = LOGINSTATE_DONE;
  engine_->SignalError(error, 0);
  return false;
}

bool XmppLoginTask::Advance() {
  for (;;) {
    switch (state_) {
      case LOGINSTATE_INIT: {
        engine_->RaiseReset();
        if (engine_->GetUseTls()) {
          state_ = LOGINSTATE_TLS_INIT;
          continue;
        }
        engine_->InternalSendStart(engine_->GetUser().domain());
        state_ = LOGINSTATE_AUTH_INIT;
        continue;
      }

      case LOGINSTATE_TLS_INIT: {
        if (engine_->GetUseTls()) {
          // A connection meant to be encrypted never carries the login in
          // the clear: without TLS the login ends here.
          if (!engine_->StartTls(engine_->GetUser().domain()))
            return Failure(XmppEngine::ERROR_TLS);
          engine_->LowerUseTls();
        }
        // The handshake may still be running here; XmppSocket buffers what is written until it is
        // over.
        engine_->InternalSendStart(engine_->GetUser().domain());
        state_ = LOGINSTATE_AUTH_INIT;
        continue;
      }

      case LOGINSTATE_AUTH_INIT: {
        sasl_mech_.reset(engine_->GetSaslMechanism("PLAIN"));
        if (!sasl_mech_) return Failure(XmppEngine::ERROR_AUTH);
        std::unique_ptr<XmlElement> auth(sasl_mech_->StartSaslAuth());
        if (!auth) return Failure(XmppEngine::ERROR_AUTH);
        engine_->InternalSendStanza(auth.get());
        state_ = LOGINSTATE_STREAMSTART_SENT;
        continue;
      }

      case LOGINSTATE_STREAMSTART_SENT: {
        const bool isStart = is_start_;
        const XmlElement* element = NextStanza();
        if (!element) return true;
        if (isStart && HandleStartStream(element)) {
          state_ = LOGINSTATE_SASL_RUNNING;
          engine_->SignalStreamOpened();
          return true;
        }
        // The parser hands over the first element by its start tag alone:
        // when that is not a stream header at all, whether it carries
        // not-authorized shows with its first child.
        if (isStart && !refused_start_ && element->Name() != QN_STREAM_STREAM) {
          refused_start_ = true;
          return true;
        }
        // After a refused start tag, not-authorized arrives as the next element itself, hence the
        // test of its own name as well as its children.
        if (element->Name() == QN_SASL_NOT_AUTHORIZED ||
            element->FirstNamed(QN_SASL_NOT_AUTHORIZED))
          return Failure(XmppEngine::ERROR_UNAUTHORIZED);
        // A stream header with version 0.9, for example, ends here at once, without waiting for a
        // child.
        return Failure(XmppEngine::ERROR_VERSION);
      }

      case LOGINSTATE_SASL_RUNNING: {
        const XmlElement* element = NextStanza();
        if (!element) return true;
        if (element->Name() == QN_SASL_SUCCESS) {
          const XmlElement* jid = element->FirstNamed(QN_SASL_JID);
          if (jid) full_jid_ = Jid(jid->BodyText());
          engine_->SignalBound(full_jid_);
          FlushQueuedStanzas();
          state_ = LOGINSTATE_DONE;
          return true;
        }
        // The first refusal child found in this order decides.
        if (element->FirstNamed(QN_MISSING_USERNAME))
          return Failure(XmppEngine::ERROR_MISSING_USERNAME);
        if (element->FirstNamed(QN_SASL_TLS_NOT_SUPPORTED))
          return Failure(XmppEngine::ERROR_TLS_NOT_SUPPORTED);
        if (element->FirstNamed(QN_SASL_USE_TLS)) return Failure(XmppEngine::ERROR_TLS_REQUIRED);
        // Any other answer that is not success also counts as a refused login.
        return Failure(XmppEngine::ERROR_UNAUTHORIZED);
      }

      // Reached once the login is done: further elements are ignored.
      default:
        return false;
    }
  }
}

// The id must be present but may be empty; it is stored only after the other checks pass.
bool XmppLoginTask::HandleStartStream(const XmlElement* element) {
  if (element->Name() != QN_STREAM_STREAM) return false;
  if (element->Attr(QN_XMLNS) != Constants::ns_client()) return false;
  if (element->Attr(QN_VERSION) != "1.0") return false;
  if (!element->HasAttr(QN_ID)) return false;
  stream_id_ = element->Attr(QN_ID);
  return true;
}

// Sends in the order queued. OutgoingStanza must not be called from within the loop, as growing
// the vector would invalidate its iterators.
void XmppLoginTask::FlushQueuedStanzas() {
  for (auto& stanza : queued_stanzas_) engine_->InternalSendStanza(stanza.get());
  queued_stanzas_.clear();
}

}  // namespace buzz
