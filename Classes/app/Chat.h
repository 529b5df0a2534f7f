// Chat: messages sent, where each private message that arrives goes, the
// chat popup, the chat store, and the predefined messages (the server's list
// and the user's own, kept in a small dictionary file in the writable
// folder). It owns the chat store and the message lists; the hub's chat
// members forward here.
//
// Main thread only. Answers that come later hold a weak handle (handle()),
// so an answer after the hub is gone is dropped.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/app/AppRecords.h"
#include "Classes/app/ServicePorts.h"
#include "Classes/ui/MadeScreens.h"

class ChatLayer;
class ChatSqliteHelper;
struct GameMsgStruct;
struct GamePdmsStruct;

class Chat : public std::enable_shared_from_this<Chat> {
 public:
  // What the chat asks of the hub.
  class Host : public Notices, public OpenTable, public SignedInUser, public LobbyScreenPorts {
   public:
    virtual bool isActivityNotificationOn() const = 0;
    // The unread-message buttons of the lobby and the table.
    virtual void updateIncomingMessageButton() = 0;

   protected:
    ~Host() = default;
  };

  explicit Chat(Host& host);
  ~Chat();
  Chat(const Chat&) = delete;
  Chat& operator=(const Chat&) = delete;
  std::weak_ptr<Chat> handle() { return weak_from_this(); }

  // The chat store, which names the signed-in user's messages by his address.
  void openStore();
  void send(const std::string& to, const std::string& text, const std::string& alternateTo);
  void showPopup(const std::string& conversationId, bool closeAfterSend);
  ChatLayer* popup() const;
  void removePopup();
  // A private message: to the open table, the open popup, the unread list
  // and, for a friend's, always to the chat store.
  void take(std::unique_ptr<CPPMessageReceived> message);
  // The same, stamped with the time it arrived.
  void take(const buzz::Jid& from, const std::string& text, MessageReceivedType kind);
  bool showInPopup(GameMsgStruct* message) const;
  void refreshUnreadLists() const;
  std::vector<std::unique_ptr<GameMsgStruct>>* unread() const;
  void showBubble(const GameMsgStruct& entry) const;
  void refreshPopup() const;
  static std::optional<std::string> friendNameByNode(const std::string& node);

  // Predefined messages.
  void readSaved();
  void takeServerList(std::unique_ptr<GamePdmsStruct> record);
  void writeSaved() const;
  bool has(const std::string& text) const;
  void add(const std::string& text);
  void remove(const std::string& text);

  std::vector<std::string> m_pdmsArray;
  std::vector<std::string> m_localSavedPdms;
  std::string m_lastEnteredText;
  std::unique_ptr<ChatSqliteHelper> m_chatSqliteHelper;

 private:
  Host& host_;
  // The popups showPopup opened; the first still up is the popup.
  screens::OpenedPopups<ChatLayer> popups_;
};
