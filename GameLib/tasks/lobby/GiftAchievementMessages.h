// Virtual gifts and the achievements list: tasks that nothing starts, kept
// with their message forms.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/records/TableRecords.h"

// Used both ways: the caller fills one for BuyGiftItem, and readGiftBuyAnswer fills a new one from
// the answer.
struct GiftInfo {
  std::string tableId;
  std::vector<std::string> friendIds;
  std::string index;
  std::string cost;
};

// readGiftStore fills this by position, in the order name, cost, index. All three are strings, so
// reordering the fields would mix up the values without a compile error.
struct VirtualGift {
  std::string name;
  std::string cost;
  std::string index;
};

// ctype comes from an attribute of the category element, the gifts from its children.
struct VirtualGiftCategory {
  std::string ctype;
  std::vector<VirtualGift> gifts;
};

struct VirtualGiftStore {
  // Text from the server, not derived from categories; go by the sizes of the lists when walking
  // them.
  std::string count;
  std::string url;
  std::string tag;  // the text given to the request
  std::vector<VirtualGiftCategory> categories;
  std::string spareText;
};

struct GiftReceivedStruct {
  std::string index;
  std::string toId;
  std::string fromId;
};

namespace protocol {
// Null when ok is false; otherwise a record with the table, friends, index and cost the answer
// repeats.
std::unique_ptr<GiftInfo> readGiftBuyAnswer(bool ok, const buzz::XmlElement* iq);
// Only the cost element's text is handed on; nothing else in the packet is read.
std::unique_ptr<std::string> readGiftBuyResponse(const buzz::XmlElement* iq);
// Empty string for a failed request, null for a good answer without a hash element, otherwise that
// element's text.
std::unique_ptr<std::string> readGiftStoreHash(bool ok, const buzz::XmlElement* iq);
// Never null. After a failure no field is filled in; after a good answer tag is set even if the
// shop lists nothing.
std::unique_ptr<VirtualGiftStore> readGiftStore(bool ok, const buzz::XmlElement* iq, const std::string& tag);
std::unique_ptr<GiftReceivedStruct> readGiftReceived(const buzz::XmlElement* iq);
}  // namespace protocol

namespace talk_common {

// "game:iq:giftbuy"
class BuyGiftItemTask : public buzz::XmppNotifierTask<GiftInfo> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void BuyGiftItem(const buzz::Jid& to, const GiftInfo& gift);

 protected:
  std::unique_ptr<GiftInfo> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override {
    return protocol::readGiftBuyAnswer(ok, iq);
  }
};

// "game:iq:buygiftRes"
class BuyGiftItemResponseListenerTask : public buzz::XmppListenerTask<std::string> {
 public:
  // The default argument is evaluated anew at each construction, so the task gets the parent
  // SessionTaskParent gives at that moment.
  explicit BuyGiftItemResponseListenerTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<std::string> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readGiftBuyResponse(iq);
  }
};

// "game:iq:giftshash"
class GetGiftStoreHashTask : public buzz::XmppNotifierTask<std::string> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void GetGiftStoreHash(const buzz::Jid& to);

 protected:
  std::unique_ptr<std::string> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override {
    return protocol::readGiftStoreHash(ok, iq);
  }
};

// "game:iq:giftitems"
class GetGiftStoreItemsTask : public buzz::XmppNotifierTask<VirtualGiftStore> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  // tag stays on this side: it comes back in the store's tag field, so the receiver can tell what
  // the items were asked for.
  void GetGiftStoreItems(const buzz::Jid& to, const std::string& tag);

 protected:
  std::unique_ptr<VirtualGiftStore> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override {
    return protocol::readGiftStore(ok, iq, tag_);
  }

 private:
  // Written by GetGiftStoreItems and read when the answer is parsed; empty until the first
  // request.
  std::string tag_;
};

// "game:iq:recvgift"
class ReceiveGiftItemListenerTask : public buzz::XmppListenerTask<GiftReceivedStruct> {
 public:
  explicit ReceiveGiftItemListenerTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<GiftReceivedStruct> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readGiftReceived(iq);
  }
};

}  // namespace talk_common

// "game:iq:achievements"; whatever the answer, an empty table record.
class GetAllAchievementsTask : public buzz::XmppNotifierTask<TableInfo> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void GetAchievementsList(const std::string& to);

 protected:
  std::unique_ptr<TableInfo> ExtractFromPacket(bool, const buzz::XmlElement*) override {
    return std::make_unique<TableInfo>();
  }
};
