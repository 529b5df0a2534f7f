/*
 * Keeps private chat lines in an SQLite table and the unread ones also in a list in memory.
 * Storing a line inserts it and trims its conversation on one connection, and both kinds of read
 * go through one row reader that appends to a given list. The list fills from the table on an
 * explicit load or when its size is asked for while empty, so ask for the size before using
 * indexes. Removing entries by index or sender also marks that sender's rows read, which keeps a
 * later load from bringing them back.
 */
#include "Classes/lobby/ChatSqliteHelper.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/storage/SqliteStatement.h"
#include "platform/FileUtils.h"
#include "platform/MainThread.h"
#include "platform/SystemLog.h"

using zorva::sql::Connection;
using zorva::sql::Statement;

namespace {

const char* kTag = "ChatSqliteHelper";

// Fails on every start but the first: the table is there already.
const char* kCreateTable =
    "CREATE TABLE MsgLogTable_New_Tuvek (userid TEXT, sender TEXT, content TEXT, "
    "msgReceivedType INTEGER, msgType INTEGER, time TEXT)";
const char* kInsert =
    "INSERT INTO MsgLogTable_New_Tuvek (userid, sender, content, msgReceivedType, msgType, time) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
const char* kSelectTimes =
    "SELECT time FROM MsgLogTable_New_Tuvek WHERE userid = ?1 AND sender = ?2 ORDER BY rowid";
// The time column holds text, so this matches only the exact decimal spelling that timeText
// produces.
const char* kDeleteSecond =
    "DELETE FROM MsgLogTable_New_Tuvek WHERE userid = ?1 AND sender = ?2 AND time = ?3";
const char* kCount =
    "SELECT count(*) FROM MsgLogTable_New_Tuvek WHERE userid = ?1 AND sender = ?2";
const char* kMarkRead =
    "UPDATE MsgLogTable_New_Tuvek SET msgType = 2 WHERE userid = ?1 AND sender = ?2";
const char* kSelectConversation =
    "SELECT sender, content, msgReceivedType, msgType, time FROM MsgLogTable_New_Tuvek "
    "WHERE userid = ?1 AND sender = ?2 ORDER BY rowid";
// Takes one parameter, unlike kSelectConversation, but lists the same columns in the same order,
// because readRows reads both by position.
const char* kSelectUnread =
    "SELECT sender, content, msgReceivedType, msgType, time FROM MsgLogTable_New_Tuvek "
    "WHERE userid = ?1 AND msgType = 1 ORDER BY rowid";
const char* kDeleteConversation =
    "DELETE FROM MsgLogTable_New_Tuvek WHERE userid = ?1 AND sender = ?2";

// Clamps instead of wrapping: a stored 3000000000 comes back as 2147483647.
int toInt32(int64_t value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace

ChatSqliteHelper::ChatSqliteHelper(OwnAddressSource ownAddress)
    : m_ownAddress(std::move(ownAddress)),
      m_dbPath(plat::FileUtils::getInstance()->getWritablePath() + kDatabaseFileName) {
  CreateMessageLogTable();
}

ChatSqliteHelper::~ChatSqliteHelper() = default;

// Calling an empty std::function throws, so a source that was not set counts as no address.
std::optional<std::string> ChatSqliteHelper::ownAddress() const {
  if (!m_ownAddress) return std::nullopt;
  return m_ownAddress();
}

// Casting NaN or an out-of-range double to int64_t is undefined, so those cases are answered
// before the cast. Within the range 12.9 gives "12" and -0.5 gives "0".
std::string ChatSqliteHelper::timeText(double seconds) {
  if (std::isnan(seconds)) return "0";
  // 2^63 is the first double past the range.
  if (seconds >= 9223372036854775808.0) return std::to_string(std::numeric_limits<int64_t>::max());
  if (seconds <= -9223372036854775808.0) return std::to_string(std::numeric_limits<int64_t>::min());
  return std::to_string(static_cast<int64_t>(seconds));
}

std::string ChatSqliteHelper::storedContent(const std::string& content) {
  return utf8Head(content, kMaxContentBytes);
}

bool ChatSqliteHelper::CreateMessageLogTable() {
  Connection db(m_dbPath);
  if (!db.exec(kCreateTable)) return false;
  plat::SystemLog::print(plat::LOG_PRIO_DEBUG, kTag,
                         "ChatSqliteHelper::Message Database Table Created With Name %s",
                         kTableName);
  return true;
}

// ---------------------------------------------------------------- stored history

void ChatSqliteHelper::AddMessageLogToDataBase(const GameMsgStruct& msg) {
  TIVOKA_MAIN_THREAD_ONLY();
  std::optional<std::string> own = ownAddress();
  if (!own) return;
  Connection db(m_dbPath);
  Statement insert(db, kInsert);
  insert.bind(1, *own)
      .bind(2, msg.sender)
      .bind(3, storedContent(msg.content))
      .bind(4, static_cast<int64_t>(msg.msgReceivedType))
      .bind(5, static_cast<int64_t>(msg.msgType))
      .bind(6, timeText(msg.time));
  if (!insert.run()) return;
  // The result is ignored: the new row stays stored even when trimming fails.
  trim(db, *own, msg.sender);
}

// Rows are counted in insertion order, and the first one supplies the second to delete. With 101
// rows of which three carry that time, 98 remain; with exactly 100 nothing happens. One call
// removes one second only, so a conversation far past the limit can still be above it afterwards.
bool ChatSqliteHelper::trim(Connection& db, const std::string& own, const std::string& sender) {
  int64_t oldest = 0;
  int count = 0;
  {
    // The inner block ends this SELECT before the DELETE is prepared on the same connection.
    Statement times(db, kSelectTimes);
    times.bind(1, own).bind(2, sender);
    while (times.step() == Statement::Step::kRow) {
      // Text that is not a number parses as 0, which the check below treats as not to be trimmed.
      if (count == 0) oldest = std::strtoll(times.text(0).c_str(), nullptr, 10);
      ++count;
    }
  }
  // Every row of the oldest second goes at once; a conversation whose oldest
  // row is at 0 or before is never trimmed.
  if (oldest < 1 || count <= m_conversationLimit) return true;
  Statement remove(db, kDeleteSecond);
  remove.bind(1, own).bind(2, sender).bind(3, std::to_string(oldest));
  return remove.run();
}

void ChatSqliteHelper::CheckCountAndDeleteMessageForPlayer(const std::string& sender) {
  TIVOKA_MAIN_THREAD_ONLY();
  std::optional<std::string> own = ownAddress();
  if (!own) return;
  Connection db(m_dbPath);
  trim(db, *own, sender);
}

int ChatSqliteHelper::GetChatMessageCountForPlayer(const std::string& sender) {
  TIVOKA_MAIN_THREAD_ONLY();
  std::optional<std::string> own = ownAddress();
  if (!own) return 0;
  Connection db(m_dbPath);
  Statement count(db, kCount);
  count.bind(1, *own).bind(2, sender);
  // A count query yields a row even for an empty conversation, so no row here means the query
  // failed.
  if (count.step() != Statement::Step::kRow) return 0;
  return toInt32(count.integer(0));
}

void ChatSqliteHelper::MarkAllMessagesAsReadMessageForSender(const std::string& sender) {
  TIVOKA_MAIN_THREAD_ONLY();
  std::optional<std::string> own = ownAddress();
  if (!own) return;
  Connection db(m_dbPath);
  Statement mark(db, kMarkRead);
  mark.bind(1, *own).bind(2, sender);
  mark.run();
}

// Appends to out without clearing it. In unread mode the sender is ignored and rows of all the
// user's conversations are read.
void ChatSqliteHelper::readRows(const std::string& own, const std::string& sender,
                                bool unreadOnly, MessageList* out) {
  Connection db(m_dbPath);
  Statement select(db, unreadOnly ? kSelectUnread : kSelectConversation);
  select.bind(1, own);
  // The unread query has no ?2 to bind.
  if (!unreadOnly) select.bind(2, sender);
  while (select.step() == Statement::Step::kRow) {
    auto msg = std::make_unique<GameMsgStruct>();
    msg->sender = select.text(0);
    msg->content = select.text(1);
    msg->msgReceivedType = toInt32(select.integer(2));
    msg->msgType = toInt32(select.integer(3));
    // The fraction was dropped on storing, so a time of 12.9 reads back as 12.0.
    msg->time = std::strtod(select.text(4).c_str(), nullptr);
    out->push_back(std::move(msg));
  }
}

void ChatSqliteHelper::GetMessageFromDataBaseForSender(MessageList* out,
                                                       const std::string& sender) {
  TIVOKA_MAIN_THREAD_ONLY();
  std::optional<std::string> own = ownAddress();
  if (!own || !out) return;
  readRows(*own, sender, false, out);
}

void ChatSqliteHelper::DeleteAllMessageFromDatabaseForSender(const std::string& sender) {
  TIVOKA_MAIN_THREAD_ONLY();
  std::optional<std::string> own = ownAddress();
  if (!own) return;
  Connection db(m_dbPath);
  Statement remove(db, kDeleteConversation);
  remove.bind(1, *own).bind(2, sender);
  remove.run();
}

void ChatSqliteHelper::LoadUnreadMessages() {
  TIVOKA_MAIN_THREAD_ONLY();
  std::optional<std::string> own = ownAddress();
  if (!own) return;
  // Nothing checks for duplicates: loading while unread rows are already listed lists them twice.
  readRows(*own, std::string(), true, &m_incoming);
}

// ---------------------------------------------------------------- the unread list

void ChatSqliteHelper::pushIncomingMessageInList(std::unique_ptr<GameMsgStruct> msg) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!msg) return;
  // The latest push gets index 0 and moves every other entry up by one, so indexes obtained
  // earlier no longer fit.
  m_incoming.insert(m_incoming.begin(), std::move(msg));
}

int ChatSqliteHelper::getIncomingMessageListSize() {
  TIVOKA_MAIN_THREAD_ONLY();
  // With nothing unread the list stays empty, and each call queries the database again.
  if (m_incoming.empty()) LoadUnreadMessages();
  return static_cast<int>(m_incoming.size());
}

// The list keeps ownership, so the pointer is valid only until its entry is removed. Unlike the
// size call, this never loads.
GameMsgStruct* ChatSqliteHelper::getIncomingMessageAtIndex(int index) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (index < 0 || static_cast<size_t>(index) >= m_incoming.size()) return nullptr;
  return m_incoming[static_cast<size_t>(index)].get();
}

void ChatSqliteHelper::deleteIncomingMessageAtIndex(long index) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (index < 0 || static_cast<size_t>(index) >= m_incoming.size()) return;
  // Marking comes first because the sender text belongs to the entry that the erase frees. Other
  // entries of the same sender stay listed.
  MarkAllMessagesAsReadMessageForSender(m_incoming[static_cast<size_t>(index)]->sender);
  m_incoming.erase(m_incoming.begin() + index);
}

void ChatSqliteHelper::deleteIncomingMessagesForSender(const std::string& sender) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The argument may be a listed entry's own text: copy it before erasing.
  const std::string who = sender;
  for (auto it = m_incoming.begin(); it != m_incoming.end();) {
    if ((*it)->sender == who)
      it = m_incoming.erase(it);
    else
      ++it;
  }
  MarkAllMessagesAsReadMessageForSender(who);
}

// Without markAsRead the rows stay unread in the table, so the next size call loads them again.
void ChatSqliteHelper::deleteAllIncomingMessages(bool markAsRead) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (markAsRead) {
    // Called for its loading; the returned size is not needed.
    getIncomingMessageListSize();
    for (const auto& msg : m_incoming) MarkAllMessagesAsReadMessageForSender(msg->sender);
  }
  m_incoming.clear();
}
