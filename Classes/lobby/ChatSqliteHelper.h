// The chat store: the history of private conversations in a local SQLite
// file, and in memory the list of unread incoming private messages that the
// inbox shows and the message buttons count. There is one, made by the hub
// at launch. Main thread only.
//
// Why-notes:
// - Every operation opens the file, binds its values, finalizes its
//   statements and closes it again; no connection stays open in between.
// - Rows belong to the signed-in user's own full address as the server bound
//   it (resource included), which the hub hands in through the own-address
//   source. Without one (before the first sign-in) every operation that
//   needs it does nothing. Reads and deletes touch only the own rows.
// - Past 100 rows a conversation loses every row of its oldest second
//   (stored whole seconds), so it may drop below 100; one whose oldest row
//   is at 0 or before is never trimmed.
// - The table is made on every start; the statement fails (and is ignored)
//   once the table exists.
// - A message keeps at most kMaxContentBytes of its content, cut between two
//   UTF-8 characters: a stanza may carry megabytes, a chat row does not.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/game/GameMsgStruct.h"

namespace zorva {
namespace sql {
class Connection;
}
}  // namespace zorva

class ChatSqliteHelper {
 public:
  using MessageList = std::vector<std::unique_ptr<GameMsgStruct>>;
  // The text of the own friend record's full address; none while there is
  // no own record.
  using OwnAddressSource = std::function<std::optional<std::string>()>;

  static constexpr int kConversationLimit = 100;
  static constexpr const char* kDatabaseFileName = "chat_bd_test.sqlite";
  static constexpr const char* kTableName = "MsgLogTable_New_Tuvek";
  static constexpr int kUnread = 1;
  static constexpr int kRead = 2;
  static constexpr size_t kMaxContentBytes = 4096;

  // What the store keeps of a message's content, and so what the screens
  // show of one: its longest start of at most kMaxContentBytes that ends
  // between two UTF-8 characters.
  static std::string storedContent(const std::string& content);

  // Fixes the path in the writable folder and makes the table.
  explicit ChatSqliteHelper(OwnAddressSource ownAddress = {});
  virtual ~ChatSqliteHelper();
  ChatSqliteHelper(const ChatSqliteHelper&) = delete;
  ChatSqliteHelper& operator=(const ChatSqliteHelper&) = delete;

  void setOwnAddressSource(OwnAddressSource ownAddress) { m_ownAddress = std::move(ownAddress); }

  // True when it made the table; false when it was there already or the
  // file does not open.
  bool CreateMessageLogTable();
  const std::string& GetMessageLogDBPath() const { return m_dbPath; }

  // --- stored history ---
  // Stores a copy of the record's fields, then trims its conversation.
  void AddMessageLogToDataBase(const GameMsgStruct& msg);
  // Past kConversationLimit rows, the own conversation's rows of its oldest
  // second go.
  void CheckCountAndDeleteMessageForPlayer(const std::string& sender);
  // Rows of the own conversation; 0 without an own record or a database.
  int GetChatMessageCountForPlayer(const std::string& sender);
  void MarkAllMessagesAsReadMessageForSender(const std::string& sender);
  // Appends the own conversation's rows, oldest first, as new records.
  void GetMessageFromDataBaseForSender(MessageList* out, const std::string& sender);
  void DeleteAllMessageFromDatabaseForSender(const std::string& sender);
  // Appends the own unread rows, oldest first, to the unread list.
  void LoadUnreadMessages();

  // --- the unread list ---
  // At the front; the list owns it from here on.
  void pushIncomingMessageInList(std::unique_ptr<GameMsgStruct> msg);
  // Loads the unread rows first when the list is empty.
  int getIncomingMessageListSize();
  MessageList* getIncomingMessageList() { return &m_incoming; }
  // Null outside the list.
  GameMsgStruct* getIncomingMessageAtIndex(int index);
  // The entry leaves the list (and is freed); its sender's rows are marked
  // read. Nothing outside the list.
  void deleteIncomingMessageAtIndex(long index);
  // Every entry of the sender leaves the list; the sender's rows are marked
  // read even when none was listed.
  void deleteIncomingMessagesForSender(const std::string& sender);
  // With markAsRead, first loads the list when empty and marks every listed
  // sender's rows read; then empties the list.
  void deleteAllIncomingMessages(bool markAsRead);

  // The stored form of a time: whole seconds toward zero as 64-bit decimal
  // text (NaN gives "0"; values beyond the range take its ends).
  static std::string timeText(double seconds);

 private:
  std::optional<std::string> ownAddress() const;
  bool trim(zorva::sql::Connection& db, const std::string& own, const std::string& sender);
  void readRows(const std::string& own, const std::string& sender, bool unreadOnly,
                MessageList* out);

  OwnAddressSource m_ownAddress;
  const int m_conversationLimit = kConversationLimit;
  std::string m_dbPath;
  MessageList m_incoming;
};
