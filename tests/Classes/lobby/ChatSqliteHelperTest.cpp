/*
 * Checks the chat message store against a real SQLite file in a test home folder. The fixture
 * holds one store and the account id that the store asks for through a callback, so a test can
 * switch accounts, sign out or restart while the file stays. Results are compared from two sides:
 * through the store, which sees the rows of the current account, and through a separate connection
 * that reads the whole table. Several tests also follow the in-memory unread list, which a size
 * query fills from the file and which pushes and removals then change.
 */
#include "Classes/lobby/ChatSqliteHelper.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestHome.h"

namespace {

const std::string kMe = "ab12@guest.tivoka.test/phone";
const std::string kAnn = "ann@tivoka.test";
const std::string kBob = "bob@tivoka.test";

// Builds a received, unread message unless told otherwise. In the table these defaults appear as 4
// and 1, which is why expected rows contain "|4|1|". The fixed time of 1000 puts messages in the
// same second unless a test passes its own.
GameMsgStruct message(const std::string& sender, const std::string& content, double time = 1000,
                      int type = ChatSqliteHelper::kUnread) {
  GameMsgStruct msg;
  msg.sender = sender;
  msg.content = content;
  msg.time = time;
  msg.msgReceivedType = GameMsgStruct::RECEIVED;
  msg.msgType = type;
  return msg;
}

class ChatStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { restart(); }

  // A new store over the same file, as after an app restart.
  void restart() {
    // The callback reads own when it is called, so assigning own switches the account without a
    // new store. The new store is built before the assignment destroys the old one, so both exist
    // over the same file for a moment.
    store = std::make_unique<ChatSqliteHelper>([this] { return own; });
  }

  // Rows read straight from the file: "userid|sender|content|received|type|time" in row order.
  std::vector<std::string> fileRows() {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    // Read-only mode keeps this check from creating the file or changing it. If the open fails,
    // the result is an empty list, the same as for an empty table.
    if (sqlite3_open_v2(store->GetMessageLogDBPath().c_str(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
      sqlite3_stmt* select = nullptr;
      sqlite3_prepare_v2(db,
                         "SELECT userid, sender, content, msgReceivedType, msgType, time "
                         "FROM MsgLogTable_New_Tuvek ORDER BY rowid",
                         -1, &select, nullptr);
      // A failed prepare, for example when the table is missing, leaves select null and the loop
      // is skipped.
      while (select && sqlite3_step(select) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < 6; ++c) {
          // SQLite converts the integer columns to text here. An SQL NULL comes back as a null
          // pointer and is written as an empty field, so the row still has six fields.
          const unsigned char* text = sqlite3_column_text(select, c);
          row += (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(row);
      }
      sqlite3_finalize(select);
    }
    // sqlite3_open_v2 can hand back a handle even when it fails, so the close stands outside the
    // success branch. The statement has to be finalized first, since sqlite3_close refuses a
    // connection with open statements.
    sqlite3_close(db);
    return rows;
  }

  // Rows written straight to the file in one transaction (as earlier
  // inserts would have left them), contents "0".."n-1".
  void prefill(const std::string& userid, const std::string& sender, int n,
               double (*timeOf)(int)) {
    // Goes around the store, so no trim runs after an insert and a conversation can be filled past
    // the limit. The literals 4 and 1 match what message() stores by default.
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(sqlite3_open(store->GetMessageLogDBPath().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO MsgLogTable_New_Tuvek VALUES (?, ?, ?, 4, 1, ?)", -1,
                       &insert, nullptr);
    for (int i = 0; i < n; ++i) {
      const std::string content = std::to_string(i);
      // Uses the store's own conversion so that these times are spelled exactly as the store would
      // write them; a trim that compares times depends on that.
      const std::string time = ChatSqliteHelper::timeText(timeOf(i));
      // SQLITE_TRANSIENT makes SQLite copy the text at once. content and time are locals of the
      // loop body, so this keeps the bindings from pointing at dead strings.
      sqlite3_bind_text(insert, 1, userid.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, sender.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, content.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 4, time.c_str(), -1, SQLITE_TRANSIENT);
      EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
      // A stepped statement must be reset before new values can be bound for the next row.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  std::vector<std::string> contents(const ChatSqliteHelper::MessageList& list) {
    std::vector<std::string> out;
    for (const auto& msg : list) out.push_back(msg->content);
    return out;
  }

  // Reads through the store and therefore shows only the rows of the account in own, while
  // fileRows() shows those of all accounts.
  std::vector<std::string> history(const std::string& sender) {
    ChatSqliteHelper::MessageList list;
    store->GetMessageFromDataBaseForSender(&list, sender);
    return contents(list);
  }

  // Members are destroyed in reverse order, so the store goes first, while own, which its callback
  // reads, and home still exist.
  testsupport::TestHome home;
  std::optional<std::string> own = kMe;
  std::unique_ptr<ChatSqliteHelper> store;
};

TEST_F(ChatStoreTest, FileAndTableAreTheOnesOlderFilesUse) {
  EXPECT_EQ(store->GetMessageLogDBPath(), home.file("chat_bd_test.sqlite"));
  // A second start finds the table (making it fails) and keeps its rows.
  store->AddMessageLogToDataBase(message(kAnn, "hello"));
  restart();
  // False here means that the table already existed, not that the store is unusable: the row added
  // before the restart is still there.
  EXPECT_FALSE(store->CreateMessageLogTable());
  EXPECT_EQ(fileRows(), std::vector<std::string>({kMe + "|" + kAnn + "|hello|4|1|1000"}));
}

TEST_F(ChatStoreTest, AnOlderFileMadeWithoutIfNotExistsKeepsWorking) {
  store.reset();
  // The store is released before its file is removed. The assert also shows that the file existed
  // although no message had been added.
  ASSERT_EQ(::remove(home.file("chat_bd_test.sqlite").c_str()), 0);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(home.file("chat_bd_test.sqlite").c_str(), &db), SQLITE_OK);
    // Both ids can be pasted into the SQL because neither contains a single quote. The inserted
    // row is received and unread, so it must also turn up in the unread list below, giving a size
    // of 2.
    const std::string made =
        "CREATE TABLE MsgLogTable_New_Tuvek (userid TEXT, sender TEXT, content TEXT, "
        "msgReceivedType INTEGER, msgType INTEGER, time TEXT);"
        "INSERT INTO MsgLogTable_New_Tuvek VALUES ('" + kMe + "', '" + kAnn + "', 'old', 4, 1, '99')";
    ASSERT_EQ(sqlite3_exec(db, made.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  restart();
  store->AddMessageLogToDataBase(message(kAnn, "new"));
  EXPECT_EQ(history(kAnn), std::vector<std::string>({"old", "new"}));
  EXPECT_EQ(store->getIncomingMessageListSize(), 2);
}

TEST_F(ChatStoreTest, TextsRoundTripUnchanged) {
  // Quotes, SQL text and a parameter marker only survive if the content is bound as a value and
  // not pasted into a statement. The empty text must still count as a message.
  const std::vector<std::string> texts = {
      "it's",
      "say \"hi\"",
      "'); DROP TABLE MsgLogTable_New_Tuvek; --",
      "SELECT * FROM x WHERE a = ?1",
      "snow \xE2\x98\x83 and nul-free bytes \x01\x7f",
      "",
  };
  const std::string oddSender = "o'brien\"@tivoka.test";
  for (const std::string& text : texts) store->AddMessageLogToDataBase(message(oddSender, text));
  // The six messages share the time 1000, so this also shows that rows of equal time come back in
  // the order they were added.
  EXPECT_EQ(history(oddSender), texts);
  EXPECT_EQ(store->getIncomingMessageListSize(), static_cast<int>(texts.size()));
  EXPECT_EQ(store->getIncomingMessageAtIndex(0)->sender, oddSender);
  EXPECT_EQ(contents(*store->getIncomingMessageList()), texts);
}

TEST_F(ChatStoreTest, AMessageKeepsItsFirst4KiBCutBetweenCharacters) {
  // The cut must not split a UTF-8 character. With cap - 1 letters and a three-byte character, a
  // plain cut at the cap would keep one stray byte, so the whole character goes and cap - 1 bytes
  // stay. With cap - 3 letters the character ends exactly at the cap and only the "b" is lost.
  const size_t cap = ChatSqliteHelper::kMaxContentBytes;
  const std::string euro = "\xE2\x82\xAC";  // three bytes
  struct Case {
    const char* name;
    std::string content;
    std::string kept;
  } cases[] = {
      {"exactly the cap", std::string(cap, 'a'), std::string(cap, 'a')},
      {"one byte over", std::string(cap + 1, 'a'), std::string(cap, 'a')},
      {"a character across the cap", std::string(cap - 1, 'a') + euro, std::string(cap - 1, 'a')},
      {"a character ending at the cap", std::string(cap - 3, 'a') + euro + "b", std::string(cap - 3, 'a') + euro},
      {"a long text of one character", [&] { std::string t; while (t.size() < (1u << 20)) t += euro; return t; }(),
       [&] { std::string t; while (t.size() + 3 <= cap) t += euro; return t; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one store, so the previous case's row has to go before the history can be
    // compared with a single text.
    store->DeleteAllMessageFromDatabaseForSender(kAnn);
    EXPECT_EQ(ChatSqliteHelper::storedContent(c.content), c.kept);
    store->AddMessageLogToDataBase(message(kAnn, c.content));
    EXPECT_EQ(history(kAnn), std::vector<std::string>({c.kept}));
  }
}

TEST_F(ChatStoreTest, ReadRecordsCarryTheStoredFields) {
  GameMsgStruct sent = message(kAnn, "Me says: hi", 1700000000.75, ChatSqliteHelper::kRead);
  sent.msgReceivedType = GameMsgStruct::SENT;
  // These two fields have no column in the table, so they come back empty. The time loses its
  // fraction for the same reason the other times do: it is stored as whole seconds.
  sent.tableId = "not stored";
  sent.senderName = "not stored";
  store->AddMessageLogToDataBase(sent);
  ChatSqliteHelper::MessageList list;
  store->GetMessageFromDataBaseForSender(&list, kAnn);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->sender, kAnn);
  EXPECT_EQ(list[0]->content, "Me says: hi");
  EXPECT_EQ(list[0]->tableId, "");
  EXPECT_EQ(list[0]->senderName, "");
  EXPECT_EQ(list[0]->time, 1700000000.0);
  EXPECT_EQ(list[0]->msgReceivedType, GameMsgStruct::SENT);
  EXPECT_EQ(list[0]->msgType, ChatSqliteHelper::kRead);
}

TEST_F(ChatStoreTest, TimesAreWholeSecondsAs64BitText) {
  struct Case {
    double time;
    const char* text;
  };
  // Fractions are cut toward zero, so -5.7 gives -5 and -0.5 gives 0 without a sign. Values
  // outside the signed 64-bit range are clamped to its ends. Converting such a double to an
  // integer is undefined in C++, so the range check has to come before the cast.
  const Case cases[] = {
      {0.0, "0"},
      {0.999, "0"},
      {-0.5, "0"},
      {-5.7, "-5"},
      {1700000000.123, "1700000000"},
      {2147483648.0, "2147483648"},    // the second after 2038-01-19 03:14:07
      {4102444800.5, "4102444800"},    // 2100
      {1e30, "9223372036854775807"},
      {-1e30, "-9223372036854775808"},
      // At the edges of the range: 2^63 itself is past it, the double just
      // below it and -2^63 are inside.
      {9223372036854775808.0, "9223372036854775807"},
      {9223372036854774784.0, "9223372036854774784"},
      {-9223372036854775808.0, "-9223372036854775808"},
      {-9223372036854777856.0, "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ChatSqliteHelper::timeText(c.time), c.text);
  }
  // The same time goes through a full write and read, since a 32-bit step anywhere on the way
  // would spoil a date in 2100.
  store->AddMessageLogToDataBase(message(kAnn, "late", 4102444800.5));
  ChatSqliteHelper::MessageList list;
  store->GetMessageFromDataBaseForSender(&list, kAnn);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->time, 4102444800.0);
  EXPECT_EQ(fileRows()[0], kMe + "|" + kAnn + "|late|4|1|4102444800");
}

TEST_F(ChatStoreTest, The101stRowTakesEveryRowOfTheOldestSecond) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, the type prefill() takes.
    double (*timeOf)(int i);
    std::vector<std::string> kept;  // the first content kept and how many rows
  };
  // Rising times; the two oldest sharing a second; every time 0; negative
  // times; times that fall as rows are added.
  const Case cases[] = {
      {"rising", [](int i) { return 1000.0 + i; }, {"1", "100"}},
      {"oldest share a second", [](int i) { return i < 2 ? 1000.0 : 1000.0 + i; }, {"2", "99"}},
      {"all zero: never trimmed", [](int) { return 0.0; }, {"0", "101"}},
      {"negative: never trimmed", [](int i) { return -1000.0 + i; }, {"0", "101"}},
      {"falling", [](int i) { return 5000.0 - i; }, {"1", "100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->DeleteAllMessageFromDatabaseForSender(kAnn);
    // 99 rows plus one insert reach the limit of 100, where nothing is removed. The next insert
    // makes 101 and sets off the trim, which must spare the row just added.
    prefill(kMe, kAnn, 99, c.timeOf);
    store->AddMessageLogToDataBase(message(kAnn, "99", c.timeOf(99)));
    EXPECT_EQ(store->GetChatMessageCountForPlayer(kAnn), 100);
    store->AddMessageLogToDataBase(message(kAnn, "100", c.timeOf(100)));
    std::vector<std::string> kept = history(kAnn);
    ASSERT_FALSE(kept.empty());
    // Packs the first content and the row count into one pair, so {"2", "99"} means that "0" and
    // "1" are gone and 99 rows remain.
    EXPECT_EQ((std::vector<std::string>{kept.front(), std::to_string(kept.size())}), c.kept);
    EXPECT_EQ(kept.back(), "100");
  }
}

TEST_F(ChatStoreTest, TrimmingLeavesOtherConversationsAndAccountsAlone) {
  // These rows carry the time 1000, the very second that Ann's trim removes, as does the other
  // account's message below. A delete that matched on time without sender and account would take
  // them too.
  for (int i = 0; i < 3; ++i) store->AddMessageLogToDataBase(message(kBob, "bob"));
  // This id begins with the whole of kMe, so matching accounts by prefix would mix the two.
  own = kMe + "2";
  store->AddMessageLogToDataBase(message(kAnn, "other account"));
  own = kMe;
  // 104 rows and one insert make 105. The trim takes only second 1000, which holds one row here,
  // so 104 remain and the conversation stays above the limit until further trims.
  prefill(kMe, kAnn, 104, [](int i) { return 1000.0 + i; });
  store->AddMessageLogToDataBase(message(kAnn, "104", 1104));
  // One second's rows go per trim.
  EXPECT_EQ(store->GetChatMessageCountForPlayer(kAnn), 104);
  EXPECT_EQ(store->GetChatMessageCountForPlayer(kBob), 3);
  own = kMe + "2";
  EXPECT_EQ(history(kAnn), std::vector<std::string>({"other account"}));
  // The explicit trim does the same as the one after each insert.
  own = kMe;
  store->CheckCountAndDeleteMessageForPlayer(kAnn);
  EXPECT_EQ(store->GetChatMessageCountForPlayer(kAnn), 103);
  // Contents "0" and "1" went in the two trims, one each.
  EXPECT_EQ(history(kAnn).front(), "2");
}

TEST_F(ChatStoreTest, TwoResourcesKeepSeparateHistoriesAndUnreadRows) {
  // The two ids differ only after the slash. Rows belong to the full id, so a change of resource
  // starts a separate history.
  const std::string phone = "me@tivoka.test/phone";
  const std::string tablet = "me@tivoka.test/tablet";
  own = phone;
  store->AddMessageLogToDataBase(message(kAnn, "to phone"));
  own = tablet;
  store->AddMessageLogToDataBase(message(kAnn, "to tablet 1"));
  store->AddMessageLogToDataBase(message(kAnn, "to tablet 2"));

  EXPECT_EQ(history(kAnn), std::vector<std::string>({"to tablet 1", "to tablet 2"}));
  EXPECT_EQ(store->GetChatMessageCountForPlayer(kAnn), 2);
  EXPECT_EQ(store->getIncomingMessageListSize(), 2);

  // Marking read, deleting and reading back stay within the own rows.
  store->deleteAllIncomingMessages(true);
  store->DeleteAllMessageFromDatabaseForSender(kAnn);
  // The list was emptied under the tablet id, so the size query below loads again, now for the
  // phone.
  own = phone;
  EXPECT_EQ(history(kAnn), std::vector<std::string>({"to phone"}));
  EXPECT_EQ(store->getIncomingMessageListSize(), 1);
  EXPECT_EQ(fileRows(), std::vector<std::string>({phone + "|" + kAnn + "|to phone|4|1|1000"}));
}

TEST_F(ChatStoreTest, NothingIsStoredOrReadBeforeSignIn) {
  store->AddMessageLogToDataBase(message(kAnn, "kept"));
  own.reset();
  store->AddMessageLogToDataBase(message(kAnn, "dropped"));
  EXPECT_EQ(store->GetChatMessageCountForPlayer(kAnn), 0);
  EXPECT_TRUE(history(kAnn).empty());
  EXPECT_EQ(store->getIncomingMessageListSize(), 0);
  store->MarkAllMessagesAsReadMessageForSender(kAnn);
  store->DeleteAllMessageFromDatabaseForSender(kAnn);
  store->deleteAllIncomingMessages(true);
  // The row is still there and still has type 1, so neither the delete nor the two calls that mark
  // rows as read touched it while no id was available.
  EXPECT_EQ(fileRows(), std::vector<std::string>({kMe + "|" + kAnn + "|kept|4|1|1000"}));

  // A store made before any source is installed behaves the same.
  ChatSqliteHelper bare;
  bare.AddMessageLogToDataBase(message(kAnn, "dropped"));
  EXPECT_EQ(bare.GetChatMessageCountForPlayer(kAnn), 0);
  EXPECT_EQ(fileRows().size(), 1u);
}

TEST_F(ChatStoreTest, ReloadAfterRestartIsOldestFirstAndHappensOnce) {
  store->AddMessageLogToDataBase(message(kAnn, "a1"));
  store->AddMessageLogToDataBase(message(kBob, "b1"));
  // A row stored as read stays out of the unread list, so the reload finds three messages out of
  // four.
  store->AddMessageLogToDataBase(message(kAnn, "read", 1000, ChatSqliteHelper::kRead));
  store->AddMessageLogToDataBase(message(kAnn, "a2"));
  restart();
  EXPECT_EQ(store->getIncomingMessageListSize(), 3);
  EXPECT_EQ(contents(*store->getIncomingMessageList()),
            std::vector<std::string>({"a1", "b1", "a2"}));
  // Later arrivals go in front; the next size query does not load again.
  store->pushIncomingMessageInList(std::make_unique<GameMsgStruct>(message(kBob, "b2")));
  store->pushIncomingMessageInList(std::make_unique<GameMsgStruct>(message(kBob, "b3")));
  // Five is the three loaded entries plus the two pushed ones; a reload here would disturb that
  // count or the order checked next.
  EXPECT_EQ(store->getIncomingMessageListSize(), 5);
  EXPECT_EQ(contents(*store->getIncomingMessageList()),
            std::vector<std::string>({"b3", "b2", "a1", "b1", "a2"}));
}

TEST_F(ChatStoreTest, RemovalsMarkWholeConversationsRead) {
  // Looks in the file and not in the list, because the two can differ after a removal. The bars
  // around the sender work as field borders, since the test contents contain none.
  auto unreadOf = [this](const std::string& sender) {
    int count = 0;
    for (const std::string& row : fileRows())
      if (row.find("|" + sender + "|") != std::string::npos && row.find("|4|1|") != std::string::npos)
        ++count;
    return count;
  };
  // The list is cleared with false so that the clearing itself marks nothing, then the old rows
  // are deleted. The size query in the assert is also what loads the three new rows into the list,
  // so it is needed for more than checking.
  auto fill = [this] {
    store->deleteAllIncomingMessages(false);
    store->DeleteAllMessageFromDatabaseForSender(kAnn);
    store->DeleteAllMessageFromDatabaseForSender(kBob);
    for (const char* text : {"a1", "a2"}) store->AddMessageLogToDataBase(message(kAnn, text));
    store->AddMessageLogToDataBase(message(kBob, "b1"));
    ASSERT_EQ(store->getIncomingMessageListSize(), 3);  // a1, a2, b1
  };

  // Delete one entry: only it leaves the list, but all of Ann's rows are read.
  fill();
  // "a2" stays listed although its row is now read. List and file differ on purpose here, and a
  // reload would no longer bring "a2" back.
  store->deleteIncomingMessageAtIndex(0);
  EXPECT_EQ(contents(*store->getIncomingMessageList()), std::vector<std::string>({"a2", "b1"}));
  EXPECT_EQ(unreadOf(kAnn), 0);
  EXPECT_EQ(unreadOf(kBob), 1);

  // Remove a sender: every entry of that sender goes.
  fill();
  store->deleteIncomingMessagesForSender(kAnn);
  EXPECT_EQ(contents(*store->getIncomingMessageList()), std::vector<std::string>({"b1"}));
  EXPECT_EQ(unreadOf(kAnn), 0);
  EXPECT_EQ(unreadOf(kBob), 1);

  // The sender's own listed text may be the argument.
  fill();
  // Index 2 is "b1", so the argument comes from the entry that this call removes. The store must
  // be done with that text, or hold a copy, before it destroys the entry.
  store->deleteIncomingMessagesForSender(store->getIncomingMessageAtIndex(2)->sender);
  EXPECT_EQ(contents(*store->getIncomingMessageList()), std::vector<std::string>({"a1", "a2"}));
  EXPECT_EQ(unreadOf(kBob), 0);

  // A sender with no listed entry still has its rows marked read.
  fill();
  store->deleteAllIncomingMessages(false);
  // The marking works on the rows in the file, so it must not depend on finding a list entry
  // first.
  store->deleteIncomingMessagesForSender(kAnn);
  EXPECT_EQ(unreadOf(kAnn), 0);
  EXPECT_EQ(unreadOf(kBob), 1);

  // Clear all with marking: loads the empty list first, then marks.
  fill();
  store->deleteAllIncomingMessages(false);
  EXPECT_EQ(unreadOf(kAnn), 2);
  EXPECT_EQ(unreadOf(kBob), 1);
  store->deleteAllIncomingMessages(true);
  EXPECT_TRUE(store->getIncomingMessageList()->empty());
  EXPECT_EQ(unreadOf(kAnn), 0);
  EXPECT_EQ(unreadOf(kBob), 0);
  EXPECT_EQ(store->getIncomingMessageListSize(), 0);
}

TEST_F(ChatStoreTest, IndexBounds) {
  for (const char* text : {"x", "y"}) store->AddMessageLogToDataBase(message(kAnn, text));
  ASSERT_EQ(store->getIncomingMessageListSize(), 2);
  EXPECT_EQ(store->getIncomingMessageAtIndex(0)->content, "x");
  EXPECT_EQ(store->getIncomingMessageAtIndex(1)->content, "y");
  for (int index : {-1, 2, 3, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(store->getIncomingMessageAtIndex(index), nullptr);
  }
  // Cut to 32 bits, both 1L << 40 and LONG_MIN would become 0, a valid index, and the first
  // message would be deleted. The bounds check must therefore see the full long value.
  for (long index : {-1L, 2L, 1L << 40, LONG_MIN}) {
    SCOPED_TRACE(index);
    store->deleteIncomingMessageAtIndex(index);
    EXPECT_EQ(store->getIncomingMessageList()->size(), 2u);
  }
  // Nothing outside the list was marked read.
  for (const std::string& row : fileRows()) EXPECT_NE(row.find("|4|1|"), std::string::npos) << row;
}

TEST_F(ChatStoreTest, AnUnopenableDatabaseChangesNothing) {
  // A folder where the file should be: every open fails.
  store.reset();
  ::remove(home.file("chat_bd_test.sqlite").c_str());
  // mkdir fails if the old file is still in place, so this assert also confirms the removal above.
  ASSERT_EQ(::mkdir(home.file("chat_bd_test.sqlite").c_str(), 0700), 0);
  restart();
  EXPECT_FALSE(store->CreateMessageLogTable());
  store->AddMessageLogToDataBase(message(kAnn, "lost"));
  EXPECT_EQ(store->GetChatMessageCountForPlayer(kAnn), 0);
  EXPECT_TRUE(history(kAnn).empty());
  EXPECT_EQ(store->getIncomingMessageListSize(), 0);
  // The list works in memory without a database. Clearing with true must empty it even though
  // marking the rows cannot succeed.
  store->pushIncomingMessageInList(std::make_unique<GameMsgStruct>(message(kAnn, "kept")));
  store->deleteAllIncomingMessages(true);
  EXPECT_EQ(store->getIncomingMessageListSize(), 0);
}

}  // namespace
