// Pushes that update a running table or the player: new seats, money and
// level, and the testing push with every hand.
#pragma once

#include <memory>
#include <vector>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/records/LobbyRecords.h"
#include "GameLib/tasks/records/TableRecords.h"

namespace protocol {
// Gives an empty list, not null, when the push has no query or no players.
std::unique_ptr<std::vector<PlayerInfoStruct>> readSeatUpdate(const buzz::XmlElement* iq);
// The caller passes the clock in seconds, and the record's end time is counted from it, so the
// same packet and time give the same record.
std::unique_ptr<UpdateMoneyStruct> readMoneyUpdate(const buzz::XmlElement* iq, double nowSeconds);
// Hands are keyed by the text of the player id.
std::unique_ptr<TestingCardMap> readTestingCards(const buzz::XmlElement* iq);
}  // namespace protocol

// "mcg:iq:seatupdate"
class SeatUpdate : public buzz::XmppListenerTask<std::vector<PlayerInfoStruct>> {
 public:
  explicit SeatUpdate(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<std::vector<PlayerInfoStruct>> ExtractFromPacket(
      const buzz::XmlElement* iq) override {
    return protocol::readSeatUpdate(iq);
  }
};

// "mcg:iq:updatemoney"
class UpdateMoneyListenerTask : public buzz::XmppListenerTask<UpdateMoneyStruct> {
 public:
  explicit UpdateMoneyListenerTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<UpdateMoneyStruct> ExtractFromPacket(const buzz::XmlElement* iq) override {
    // The clock is read when the packet is handled. The end time is therefore counted from here
    // and not from the moment of sending, and a delay on the way moves it later by as much.
    return protocol::readMoneyUpdate(iq, protocol::nowSeconds());
  }
};

// "mcg:iq:testing"
class TestingCardInfoTask : public buzz::XmppListenerTask<TestingCardMap> {
 public:
  explicit TestingCardInfoTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<TestingCardMap> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readTestingCards(iq);
  }
};
