// The lobby's shape: its buttons, the server's pop-ups and the private-table
// levels (pushes), and the game configuration asked for after login.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"

// One lobby button; every value stays the server's text.
struct ButtonOrderStruct {
  std::string type;
  std::string index;
  std::string imageUrl;
  std::string actionUrl;
  std::string buttonHash;
  std::string brightness = "false";
};

struct PopUpMsgAndButton {
  std::string message;
  std::vector<std::string> buttons;
};

struct LevelChipsInfo {
  std::string level;
  std::string chipsPerPoint;
  std::string minAmountRequired;
};

// Owns its levels.
struct LevelsStruct {
  std::string maxPoints;
  std::vector<std::unique_ptr<LevelChipsInfo>> levels;
};

// Carried by no message; made and freed with the configuration record.
struct InviteFeatureInfoStruct {
  std::string texts[9];
  bool flag = false;
};

struct GameStuffStruct {
  std::string help;
  std::string luaUrl;  // only carried here: what may run is the scripting layer's check
  std::string luaHash;
  std::string tutorial;
  std::string tnc;
  std::string termsAndConditions;
  std::unique_ptr<InviteFeatureInfoStruct> inviteFeature = std::make_unique<InviteFeatureInfoStruct>();
};

using ButtonOrderList = std::vector<ButtonOrderStruct>;

namespace protocol {
std::unique_ptr<ButtonOrderList> readButtonOrder(const buzz::XmlElement* iq);
std::unique_ptr<PopUpMsgAndButton> readPopUp(const buzz::XmlElement* iq);
std::unique_ptr<LevelsStruct> readPrivateLevels(const buzz::XmlElement* iq);
std::unique_ptr<GameStuffStruct> readGameStuff(bool ok, const buzz::XmlElement* iq);
}  // namespace protocol

// "mcg:iq:buttonorder"
class ButtonOrderListenerTask : public buzz::XmppListenerTask<ButtonOrderList> {
 public:
  explicit ButtonOrderListenerTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<ButtonOrderList> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readButtonOrder(iq);
  }
};

// "mcg:iq:displaymsg"
class DisplayMessagesListenerTask : public buzz::XmppListenerTask<PopUpMsgAndButton> {
 public:
  explicit DisplayMessagesListenerTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<PopUpMsgAndButton> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readPopUp(iq);
  }
};

// "mcg:iq:privatelevels"
class GetLevelsTask : public buzz::XmppListenerTask<LevelsStruct> {
 public:
  explicit GetLevelsTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<LevelsStruct> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readPrivateLevels(iq);
  }
};

// "game:iq:getgameconfig", to the game service.
class GameStuffTask : public buzz::XmppNotifierTask<GameStuffStruct> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void getGameStuff(const buzz::Jid& to);

 protected:
  std::unique_ptr<GameStuffStruct> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override {
    return protocol::readGameStuff(ok, iq);
  }
};
