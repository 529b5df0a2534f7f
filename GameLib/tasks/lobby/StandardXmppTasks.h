// Standard XMPP features that nothing in the game starts: service discovery
// with in-band registration, the roster, roster additions and pushes, and
// vCards. The game's own friends and cards have messages of their own.
#pragma once

#include <string>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/tasks/lobby/StoredRequestTask.h"
#include "GameLib/tasks/lobby/VcardTokenMessages.h"
#include "GameLib/xmpp/Jid.h"

namespace buzz {

// The kind decides which query Send or SendRequestUnregister adds and which signal OnAnswer
// raises. Send adds a query for DISCO_INFO, DISCO_ITEMS and DISCO_REGISTRATION_FIELDS; for the
// rest its IQ has no child.
enum DiscoQueryType {
  DISCO_INFO = 0,
  DISCO_ITEMS = 1,
  DISCO_CHANGE_PASSWORD = 2,
  DISCO_REGISTRATION_FIELDS = 3,
  DISCO_NO_QUERY = 4,
  DISCO_UNREGISTER = 5,
};

using RosterOutType = int;

// Holds the kind of a request between building it and its answer, which raises exactly one of the
// signals below.
class DiscoInfoTask : public StoredRequestTask {
 public:
  explicit DiscoInfoTask(talk_base::TaskParent* parent);
  int Send(DiscoQueryType kind, const Jid& to);
  int SendGet(DiscoQueryType kind, const Jid& to) { return Send(kind, to); }
  int SendRequest(DiscoQueryType kind, const Jid& to, const std::string& username, const std::string& password);
  int ChangePassword(const Jid& address, const std::string& password);
  int SendRequestUnregister(DiscoQueryType kind, const Jid& to);

  // Raised for a successful answer that is neither an unregistration nor a set of registration
  // fields; it carries just the sender.
  sigslot::signal1<const Jid&> SignalDone;
  sigslot::signal2<const Jid&, const std::string&> SignalError;
  sigslot::signal3<const Jid&, const std::string&, const std::string&> SignalRegistrationFields;
  sigslot::signal1<const Jid&> SignalUnregistered;
  sigslot::signal2<const Jid&, const std::string&> SignalUnregisterError;

 protected:
  void OnAnswer(const XmlElement* answer) override;

 private:
  std::string nextId();
  DiscoQueryType kind_ = DISCO_INFO;
};

// Fetches the roster with Send or changes one entry with SendRequest. A fetched roster raises
// SignalItem for each entry and then SignalRosterEnd; a change is confirmed by SignalSetDone.
class RosterOutTask : public StoredRequestTask {
 public:
  explicit RosterOutTask(talk_base::TaskParent* parent, RosterOutType kind = 0);
  int Send();
  int SendRequest(const Jid& address, bool add, const std::string& name);

  // (address, subscription, name, group, roster kind)
  sigslot::signal5<const Jid&, const std::string&, const std::string&, const std::string&, RosterOutType> SignalItem;
  sigslot::signal0<> SignalRosterEnd;
  sigslot::signal3<const Jid&, bool, RosterOutType> SignalSetDone;
  // Raised only when the server refuses an addition; a refused removal, a refused fetch and any
  // timeout raise SignalError.
  sigslot::signal1<RosterOutType> SignalSetError;
  sigslot::signal0<> SignalError;

 protected:
  void OnAnswer(const XmlElement* answer) override;
  int OnTimeout() override;

 private:
  std::string nextId();
  Jid target_;
  bool add_ = false;
  RosterOutType kind_;
};

// Sends one roster addition with the fixed id "ADD"; reads no answer.
class SubscriptionOutTask : public StoredRequestTask {
 public:
  explicit SubscriptionOutTask(talk_base::TaskParent* parent);
  int Send(const Jid& to, const std::string& itemJid);

 protected:
  int ProcessStart() override;
  void OnAnswer(const XmlElement*) override {}
};

// Reports roster changes the server pushes, and acknowledges a push only after its items have been
// signalled. SignalItem takes the same arguments as in RosterOutTask.
class SubscriptionPushTask : public XmppTask {
 public:
  explicit SubscriptionPushTask(talk_base::TaskParent* parent);
  bool HandleStanza(const XmlElement* stanza) override;

  sigslot::signal5<const Jid&, const std::string&, const std::string&, const std::string&, RosterOutType> SignalItem;
  sigslot::signal0<> SignalError;

 protected:
  int ProcessStart() override;
};

class VCardTask : public StoredRequestTask {
 public:
  explicit VCardTask(talk_base::TaskParent* parent);
  int SendGet(const Jid& address, const std::string& text);
  int SendSet(const VCardInfoStrt& card);

  // Raised only for a successful answer to SendSet.
  sigslot::signal0<> SignalSetDone;
  // (empty address, mode: false get, true set)
  sigslot::signal2<const Jid&, bool> SignalTimeout;
  sigslot::signal5<const Jid&, const std::string&, const std::string&, const std::string&, bool> SignalCard;  // never raised

 protected:
  void OnAnswer(const XmlElement* answer) override;
  int OnTimeout() override;

 private:
  std::string nextId();
  // Written by SendGet and SendSet; OnAnswer and OnTimeout use it to tell which request was made.
  bool set_ = false;
  std::string text_;
};

}  // namespace buzz
