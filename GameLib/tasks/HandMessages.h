// The pushes that deal a hand and open a game.
#pragma once

#include <memory>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/records/TableRecords.h"

namespace protocol {
// Never null: an iq without the query gives a default record with no cards and no table id.
std::unique_ptr<CardInfo> readHandCards(const buzz::XmlElement* iq);
// Never null either. The table id is filled in each case; the error text is read only when the
// query is absent.
std::unique_ptr<GameStartInfo> readGameStart(const buzz::XmlElement* iq);
}  // namespace protocol

// "mcg:iq:handcards"
class CardInfoTask : public buzz::XmppListenerTask<CardInfo> {
 public:
  explicit CardInfoTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  // The base class gets whatever readHandCards returns, so even an empty deal is handed on as a
  // record.
  std::unique_ptr<CardInfo> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readHandCards(iq);
  }
};

// "mcg:iq:startgame"
class GameStartListenerTask : public buzz::XmppListenerTask<GameStartInfo> {
 public:
  explicit GameStartListenerTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<GameStartInfo> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readGameStart(iq);
  }
};
