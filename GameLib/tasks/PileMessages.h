// Messages that carry piles: the pile information push, the pile-model and
// turn-missed pushes, the card-thrown request and the card-pick request.
#pragma once

#include <memory>
#include <string>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/records/TableRecords.h"

namespace protocol {
// Not null: an IQ without the query gives a record with the table id and no piles.
std::unique_ptr<PileVector> readPileInfo(const buzz::XmlElement* iq);
// Not null; without the query the record is left as constructed, table id included.
std::unique_ptr<PileVector> readPileModelUpdate(const buzz::XmlElement* iq);
// Null when the query is missing, so test the pointer before using the record.
std::unique_ptr<PileVector> readTurnMissed(const buzz::XmlElement* iq);
// Not null; an error sent by the server shows in the record's error field, and the table id stays
// unset.
std::unique_ptr<PileVector> readCardThrownAnswer(const buzz::XmlElement* iq);
// Not null; an answer with an error element gives a blank record, without the error text.
std::unique_ptr<HandcardOrPileUpdate> readCardPickAnswer(const buzz::XmlElement* iq);
}  // namespace protocol

// "mcg:iq:pileinfo"
class PileInfoTask : public buzz::XmppListenerTask<PileVector> {
 public:
  // The default argument is evaluated at each construction, so an instance made without a parent
  // goes under the session's task parent of that moment.
  explicit PileInfoTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<PileVector> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readPileInfo(iq);
  }
};

// "mcg:iq:updatemodelhandcard"
class UpdatePile : public buzz::XmppListenerTask<PileVector> {
 public:
  explicit UpdatePile(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<PileVector> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readPileModelUpdate(iq);
  }
};

// "mcg:iq:turnmissedlistener"
class TurnMissedListenerTask : public buzz::XmppListenerTask<PileVector> {
 public:
  explicit TurnMissedListenerTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<PileVector> ExtractFromPacket(const buzz::XmlElement* iq) override {
    // May pass a null record on to the base.
    return protocol::readTurnMissed(iq);
  }
};

// "mcg:iq:cardthrown", to the table.
class CardThrownTask : public buzz::XmppNotifierTask<PileVector> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void SendPileInfo(const std::string& tableJid, int cardBaseValue, int toPile, int cardId);

 protected:
  // The unnamed flag is ignored; the record is filled from the IQ alone.
  std::unique_ptr<PileVector> ExtractFromPacket(bool, const buzz::XmlElement* iq) override {
    return protocol::readCardThrownAnswer(iq);
  }
};

// "mcg:iq:cardpicked", to the table. The two middle numbers are not sent.
class CardPicked : public buzz::XmppNotifierTask<HandcardOrPileUpdate> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void sendPickSuccess(const std::string& tableJid, int, int, int pile);

 protected:
  std::unique_ptr<HandcardOrPileUpdate> ExtractFromPacket(bool,
                                                          const buzz::XmlElement* iq) override {
    return protocol::readCardPickAnswer(iq);
  }
};
