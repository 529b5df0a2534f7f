// What the chat popups ask of the application: the conversation's lines,
// the predefined messages, sending, and closing the chat. The hub
// implements it.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CFriend;
class ChatLayer;
struct GameMsgStruct;

namespace plat {
class Sprite;
}

class ChatPort {
 public:
  virtual ~ChatPort() = default;

  // The signed-in user's own record, or null; a friend of the session by
  // address, or null.
  virtual const CFriend* getMineInfo() const = 0;
  virtual const CFriend* friendByJid(const std::string& jid) const = 0;
  virtual plat::Sprite* getSpriteForId(const std::string& playerId) = 0;
  // The table id the table screen shows, or empty with no table screen.
  virtual std::string shownTableId() const = 0;

  // The open table's chat lines, or null with no table; a line added to
  // them (false with no table).
  virtual const std::vector<GameMsgStruct>* tableChat() const = 0;
  virtual bool addTableChatLine(const GameMsgStruct& line) = 0;
  // A private line kept in the chat store (nothing without a store).
  virtual void storeChatLine(const GameMsgStruct& line) = 0;
  // A private chat line: shown on the open table's seat, and sent.
  virtual void showChatBubble(const GameMsgStruct& entry) = 0;
  virtual void sendGameMessage(const std::string& to, const std::string& text, const std::string& alternateTo) = 0;

  // The predefined messages: the server's and the user's own.
  virtual void readLocallySavedPdms() = 0;
  virtual bool isPdmExist(const std::string& text) const = 0;
  virtual void pushDataIntoPdmArray(const std::string& text) = 0;
  virtual void popDataIntoPdmArray(const std::string& text) = 0;
  virtual std::vector<std::string> getPdmsArray() const = 0;
  virtual std::vector<std::string> getLocalSavedPdms() const = 0;

  virtual void setChatNotificationOn(bool on) = 0;
  // Whether `layer` is the chat the hub opened; closes that one.
  virtual bool isOpenChatLayer(const ChatLayer* layer) = 0;
  virtual void removeChatLayer() = 0;
};
