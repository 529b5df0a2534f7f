/*
 * Tests the SQLite store by writing through its singleton and comparing its answers with what a
 * separate read-only connection finds in the file. Two styles of call are covered: whole SQL
 * texts, where select() gives one flat map, and statements with bound values, where select() gives
 * a list of typed rows. After refused calls, counts of files, tables or rows show that nothing was
 * changed. The store is shared by the whole process, but each test has its own home folder, so a
 * database name such as "d" can be used again.
 */
#include "GameLib/services/storage/SqliteHelper.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/TestHome.h"

namespace {

using zorva::LuaParam;
using zorva::SqliteHelper;

class SqliteHelperTest : public ::testing::Test {
 protected:
  SqliteHelper* store() { return SqliteHelper::getInstance(); }

  // One value read straight from the file, bypassing the store.
  std::string scalar(const std::string& db, const std::string& sql) {
    sqlite3* handle = nullptr;
    std::string out = "<none>";
    if (sqlite3_open_v2(home.file(db).c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
          sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        out = text ? reinterpret_cast<const char*>(text) : "<null>";
      }
      // The text was copied above, because SQLite frees it here. The statement has to go before
      // the connection, which sqlite3_close() would otherwise refuse to close.
      sqlite3_finalize(statement);
    }
    // Runs after a failed open too, since SQLite usually hands out a handle even then.
    sqlite3_close(handle);
    return out;
  }

  std::set<std::string> filesInHome() {
    std::set<std::string> names;
    if (DIR* dir = opendir(home.path().c_str())) {
      while (dirent* entry = readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
          names.insert(entry->d_name);
      closedir(dir);
    }
    return names;
  }

  // {key=value,...} of a select map.
  static std::string describe(const std::map<std::string, LuaParam>& rows) {
    // The map is walked in byte order, which fixes the order of the expected texts: "Value" comes
    // before "columnCount" because capitals sort first, and "row1name" before "rowCount" because
    // digits sort before letters.
    std::string out;
    for (const auto& [key, value] : rows) {
      if (!out.empty()) out += ",";
      out += key + "=" + (value.type == zorva::LPT_INT ? std::to_string(value.intValue) : value.stringValue);
    }
    return out;
  }

  // Gives the two rows that later counts start from: ann, 30 and bob, 41. The table also brings
  // its time stamp trigger, so the database then holds two schema entries.
  void makePeople(const std::string& db) {
    ASSERT_TRUE(store()->createTable(db, "people", {{"name", "TEXT"}, {"age", "INTEGER"}}));
    ASSERT_TRUE(store()->insert(db, "insert into people (name, age) values ('ann', 30), ('bob', 41)"));
  }

  testsupport::TestHome home;
};

// The columns come out in byte order of their names, productId before receipt, whatever order the
// caller wrote them in. The time stamp column is added last.
TEST_F(SqliteHelperTest, CreatingATableAddsTheTimeStampAndItsTrigger) {
  ASSERT_TRUE(store()->createTable("PurchaseDb", "Purchases", {{"receipt", "TEXT"}, {"productId", "TEXT"}}));
  EXPECT_EQ(scalar("PurchaseDb", "select sql from sqlite_master where name='Purchases'"),
            "CREATE TABLE \"Purchases\" (\"productId\" TEXT,\"receipt\" TEXT,"
            "lastUpdatedAt DATETIME DEFAULT CURRENT_TIMESTAMP)");
  EXPECT_EQ(scalar("PurchaseDb", "select type from sqlite_master where name='Purchasestrigger'"), "trigger");

  ASSERT_TRUE(store()->insert("PurchaseDb", "insert into Purchases (productId, receipt) values ('chips', 'r1')"));
  // The insert does not mention lastUpdatedAt, so a value here comes from the column's default.
  EXPECT_NE(scalar("PurchaseDb", "select lastUpdatedAt from Purchases"), "<null>");
  EXPECT_FALSE(store()->createTable("PurchaseDb", "Purchases", {{"other", "TEXT"}}));
  EXPECT_EQ(scalar("PurchaseDb", "select receipt from Purchases"), "r1") << "left unchanged";
}

TEST_F(SqliteHelperTest, OnlyTheUpdatedRowGetsANewTime) {
  ASSERT_TRUE(store()->createTable("d", "t", {{"k", "TEXT"}, {"v", "INTEGER"}}));
  // Both rows get an old time by hand. CURRENT_TIMESTAMP counts whole seconds, so a row stamped by
  // default and updated within the same second would show no difference.
  ASSERT_TRUE(store()->insert("d", "insert into t (k, v, lastUpdatedAt) values "
                                   "('a', 1, '2000-01-01 00:00:00'), ('b', 1, '2000-01-01 00:00:00')"));
  ASSERT_TRUE(store()->update("d", "update t set v = 2 where k = 'b'"));
  EXPECT_EQ(scalar("d", "select lastUpdatedAt from t where k = 'a'"), "2000-01-01 00:00:00");
  std::string changed = scalar("d", "select lastUpdatedAt from t where k = 'b'");
  EXPECT_NE(changed, "2000-01-01 00:00:00");
  // Equal length suggests the same date and time layout, on which comparing stamps as text
  // depends. The next check is such a comparison: a stamp from a later year sorts after "2020".
  EXPECT_EQ(changed.size(), std::string("2000-01-01 00:00:00").size());
  EXPECT_GT(changed, "2020");
}

TEST_F(SqliteHelperTest, SelectGivesAFlatMapOfRows) {
  makePeople("d");
  // SQLite itself reports "text" and "integer" in upper case; other spellings
  // are compared byte for byte.
  ASSERT_TRUE(store()->execQuery("d", "create table other (name varchar(8), at datetime, n int);"
                                      "insert into other values ('x', '2001-01-01', 1);"));
  struct Case {
    const char* query;
    const char* expected;
  } cases[] = {
      {"select name, age from people order by name",
       "columnCount=2,row1age=30,row1name=ann,row2age=41,row2name=bob,rowCount=2"},
      {"select name, age from people where age > 100", "columnCount=0,rowCount=0"},
      {"select count(*) from people", "Value=2,columnCount=1,rowCount=1"},
      {"select name, at, n from other", "columnCount=3,rowCount=1"},
      {"select name, lastUpdatedAt is not null as stamped from people where age = 30",
       "Value=1,columnCount=2,row1name=ann,rowCount=1"},
      {"select nonsense from nowhere", ""},
  };
  // A computed column such as count(*) has no declared type, and its value arrives under "Value"
  // without a row number. Columns declared with other types are counted but give no value. A query
  // without rows reports zero for both counts, while a failed query gives an empty map.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(describe(store()->select("d", c.query)), c.expected);
  }
}

TEST_F(SqliteHelperTest, OfTwoStatementsTheFirstStaysDoneWhenTheSecondFails) {
  EXPECT_FALSE(store()->execQuery("d", "create table a (x INTEGER); insert into missing values (1);"));
  EXPECT_EQ(scalar("d", "select count(*) from sqlite_master where name = 'a'"), "1");
  // Uses the table left behind by the failed call above: statements run one after another, and an
  // error does not undo the earlier ones.
  EXPECT_TRUE(store()->execQuery("d", "insert into a values (1); insert into a values (2);"));
  EXPECT_EQ(scalar("d", "select count(*) from a"), "2");
}

TEST_F(SqliteHelperTest, UploadableDataIsTheRowsAsJsonWithTheirOrigin) {
  makePeople("d");
  EXPECT_EQ(store()->getUploadableData("d", "people", "select name, age from people order by name"),
            "{\"metaInfo\":{\"dbName\":\"d\",\"tableName\":\"people\"},"
            "\"row1\":{\"name\":\"ann\",\"age\":30},\"row2\":{\"name\":\"bob\",\"age\":41}}");
  // Outside values are bound, never spliced.
  EXPECT_EQ(store()->getUploadableData("d", "people", "select name from people where name = ?", {"bob"}),
            "{\"metaInfo\":{\"dbName\":\"d\",\"tableName\":\"people\"},\"row1\":{\"name\":\"bob\"}}");
  // The whole text is compared with name as one value, so it matches nobody and only the origin is
  // left.
  EXPECT_EQ(store()->getUploadableData("d", "people", "select name from people where name = ?",
                                       {"x' or '1'='1"}),
            "{\"metaInfo\":{\"dbName\":\"d\",\"tableName\":\"people\"}}");
  // A query that fails gives the same text as one without rows, so a caller cannot tell the two
  // apart from the result.
  EXPECT_EQ(store()->getUploadableData("d", "people", "select broken"),
            "{\"metaInfo\":{\"dbName\":\"d\",\"tableName\":\"people\"}}");
  ASSERT_TRUE(store()->insert("d", "insert into people (name, age) values (NULL, 5)"));
  // NULL is written as an empty text. The name "p" belongs to no table here: it is copied into
  // metaInfo and plays no part in the query.
  EXPECT_EQ(store()->getUploadableData("d", "p", "select name from people where age = 5"),
            "{\"metaInfo\":{\"dbName\":\"d\",\"tableName\":\"p\"},\"row1\":{\"name\":\"\"}}");
}

TEST_F(SqliteHelperTest, TablesAndSizes) {
  // Asking about a database that was never written gives 0 or an empty list instead of an error.
  EXPECT_EQ(store()->getDbSize("never"), 0);
  EXPECT_TRUE(store()->getAllTables("d").empty());
  makePeople("d");
  ASSERT_TRUE(store()->createTable("d", "second", {{"x", "INTEGER"}}));
  EXPECT_EQ(store()->getAllTables("d"), (std::vector<std::string>{"people", "second"}));
  EXPECT_GT(store()->getDbSize("d"), 0);
}

TEST_F(SqliteHelperTest, HostileNamesChangeNothingButTheRefusal) {
  makePeople("keep");
  std::set<std::string> before = filesInHome();
  // The explicit length keeps the zero byte inside the last name. Without it the string would end
  // at "nul", which is an ordinary name.
  for (const std::string& db : std::vector<std::string>{"../escape", "a/b", "/tmp/absolute", "..", "x..y", "a\\b", "", std::string("nul\0x", 5)}) {
    SCOPED_TRACE(db);
    EXPECT_FALSE(store()->execQuery(db, "create table t (x INTEGER)"));
    EXPECT_FALSE(store()->createTable(db, "t", {{"x", "INTEGER"}}));
    // "select 1" needs no table and would give at least the two counts, so an empty map shows that
    // the database name itself was refused.
    EXPECT_TRUE(store()->select(db, "select 1").empty());
    EXPECT_TRUE(store()->getAllTables(db).empty());
    EXPECT_EQ(store()->getDbSize(db), 0);
  }
  // Each text is tried first as a table name and then as a column name, because both become part
  // of the CREATE TABLE statement and cannot be bound as values.
  for (const std::string& table : std::vector<std::string>{"a\"b", "t; drop table people", "t'--", "[t]", "`t`", ""}) {
    SCOPED_TRACE(table);
    EXPECT_FALSE(store()->createTable("keep", table, {{"x", "INTEGER"}}));
    EXPECT_FALSE(store()->createTable("keep", "fine", {{table, "INTEGER"}}));
  }
  // Parentheses alone are no reason to refuse a type: VARCHAR(10) is accepted at the end of this
  // test.
  for (const std::string& type : std::vector<std::string>{"TEXT); drop table people; --", "TEXT, extra TEXT", "TEXT'", "TEXT\"", ""}) {
    SCOPED_TRACE(type);
    EXPECT_FALSE(store()->createTable("keep", "fine", {{"x", type}}));
  }
  // Compares the whole folder, so a file created under any of the refused names would be noticed.
  EXPECT_EQ(filesInHome(), before);
  EXPECT_EQ(scalar("keep", "select count(*) from sqlite_master"), "2") << "people and its trigger only";
  EXPECT_EQ(scalar("keep", "select count(*) from people"), "2");
  // A valid name with spaces is quoted, not refused.
  EXPECT_TRUE(store()->createTable("keep", "with space", {{"a b", "VARCHAR(10)"}}));
}

TEST_F(SqliteHelperTest, WholeStatementsCannotReachOtherFiles) {
  std::string other = home.file("other.db");
  EXPECT_FALSE(store()->execQuery("d", "ATTACH DATABASE '" + other + "' AS o; create table o.t (x);"));
  EXPECT_FALSE(store()->execQuery("d", "VACUUM INTO '" + other + "'"));
  // One check covers both calls: creating a table in an attached database would make the file, and
  // so would VACUUM INTO.
  EXPECT_EQ(filesInHome().count("other.db"), 0u);
}

TEST_F(SqliteHelperTest, BoundValuesAreStoredAndReadUnchanged) {
  using zorva::SqlValue;
  ASSERT_TRUE(store()->createTable("b", "rows", {{"name", "TEXT"}, {"n", "INTEGER"}}));
  // Texts that would break a statement written around them.
  const std::string hostile[] = {"it's", "a\",\"b", "x'); DROP TABLE rows; --", std::string("nul\0byte", 8),
                                 "\xc3\xa9\xf0\x9f\x83\x8f"};
  long long previous = 0;
  for (const std::string& text : hostile) {
    SCOPED_TRACE(text);
    // Starts at a value no row gets here, so the comparison with previous also fails if insert()
    // leaves the id unset.
    long long id = -1;
    ASSERT_TRUE(store()->insert("b", "rows", {{"name", text}, {"n", 7LL}}, &id));
    EXPECT_GT(id, previous) << "each row its own id";
    previous = id;
    auto rows = store()->select("b", "SELECT rowid, name, n FROM rows WHERE rowid = ?", {id});
    ASSERT_EQ(rows.size(), 1u);
    // std::get throws when the value has another type, so these two lines check that text came
    // back as text and the number as an integer.
    EXPECT_EQ(std::get<std::string>(rows[0]["name"]), text);
    EXPECT_EQ(std::get<long long>(rows[0]["n"]), 7);
  }
  EXPECT_EQ(scalar("b", "select count(*) from rows"), "5");

  // A default SqlValue is bound as NULL and comes back as std::monostate, distinct from an empty
  // text.
  ASSERT_TRUE(store()->insert("b", "rows", {{"name", SqlValue()}}));
  auto nulls = store()->select("b", "SELECT name, n FROM rows WHERE name IS NULL", {});
  ASSERT_EQ(nulls.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(nulls[0]["name"]));

  // The result is the number of rows changed. The time stamp trigger writes to the same row, but
  // the count stays 1. The new value is 7 + 3 = 10.
  EXPECT_EQ(store()->update("b", "UPDATE rows SET n = n + ? WHERE name = ?", {SqlValue(3LL), SqlValue("it's")}), 1);
  EXPECT_EQ(scalar("b", "select n from rows where name = 'it''s'"), "10");
  EXPECT_EQ(store()->deleteRows("b", "rows", "name = ?", {SqlValue("x'); DROP TABLE rows; --")}), 1);
  // A condition that matches nothing gives 0, which differs from the -1 of a refused or failed
  // statement.
  EXPECT_EQ(store()->deleteRows("b", "rows", "rowid = ?", {SqlValue(999999LL)}), 0);
  // Five texts and one NULL row make six, less the one deleted: five.
  EXPECT_EQ(scalar("b", "select count(*) from rows"), "5");
}

TEST_F(SqliteHelperTest, BoundStatementsRefuseWhatTheyCannotRun) {
  using zorva::SqlValue;
  makePeople("b");
  EXPECT_FALSE(store()->insert("b", "people\"; --", {{"name", SqlValue("x")}}));
  EXPECT_FALSE(store()->insert("b", "people", {{"na\"me", SqlValue("x")}}));
  // An insert without any column is refused; it does not add a row of defaults.
  EXPECT_FALSE(store()->insert("b", "people", {}));
  EXPECT_FALSE(store()->insert("b", "missing", {{"name", SqlValue("x")}}));
  EXPECT_FALSE(store()->insert("../b", "people", {{"name", SqlValue("x")}}));
  // One statement per call: a second one is refused, and the first does not run.
  EXPECT_EQ(store()->update("b", "UPDATE people SET age = 1; DELETE FROM people", {}), -1);
  // The condition becomes part of the DELETE text, so a semicolon in it makes a second statement
  // and the whole call is refused.
  EXPECT_EQ(store()->deleteRows("b", "people", "1; DROP TABLE people", {}), -1);
  EXPECT_EQ(store()->deleteRows("b", "people", "", {}), -1) << "no condition, no delete";
  EXPECT_TRUE(store()->select("b", "SELECT * FROM nowhere", {}).empty());
  // The ages were 30 and 41, so a single row with age 1 would mean that the first half of the
  // refused update had run.
  EXPECT_EQ(scalar("b", "select count(*) from people where age = 1"), "0");
  EXPECT_EQ(scalar("b", "select count(*) from people"), "2");

  EXPECT_TRUE(store()->addColumn("b", "people", "email", "TEXT"));
  EXPECT_FALSE(store()->addColumn("b", "people", "email", "TEXT")) << "already there";
  EXPECT_FALSE(store()->addColumn("b", "people", "x", "TEXT; DROP TABLE people"));
  // Rows that existed before the column was added hold NULL in it, which makes both of them match.
  EXPECT_EQ(scalar("b", "select count(*) from people where email is null"), "2");
}

TEST_F(SqliteHelperTest, ThreadsWritingAtOnceEachLandEveryRow) {
  using zorva::SqlValue;
  makePeople("b");
  // Each thread works on a connection of its own; a locked file is waited
  // for, not given up on.
  constexpr int kThreads = 6;
  constexpr int kRowsEach = 25;
  // Shared by all writers, hence atomic. The threads hold references to it, so they must be joined
  // before the test ends.
  std::atomic<int> failed{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&, t] {
      for (int i = 0; i < kRowsEach; ++i)
        if (!store()->insert("b", "people", {{"name", SqlValue("w" + std::to_string(t))}, {"age", SqlValue(static_cast<long long>(i))}}))
          ++failed;
    });
  // The main thread reads and updates meanwhile.
  for (int i = 0; i < kRowsEach; ++i) {
    // Only -1 would mean failure. Each round adds 1 to ann's age, and no writer uses her name, so
    // 25 rounds take it from 30 to 55.
    EXPECT_GE(store()->update("b", "UPDATE people SET age = age + 1 WHERE name = ?", {SqlValue("ann")}), 0);
    // Nothing changes bob during the test, so an empty list would mean that the read failed while
    // others were writing.
    EXPECT_FALSE(store()->select("b", "SELECT name FROM people WHERE name = ?", {SqlValue("bob")}).empty());
  }
  // The totals below hold only once every writer has finished.
  for (std::thread& w : writers) w.join();
  EXPECT_EQ(failed.load(), 0);
  // The two people and six threads with 25 rows each make 2 + 150 = 152.
  EXPECT_EQ(scalar("b", "select count(*) from people"), std::to_string(2 + kThreads * kRowsEach));
  EXPECT_EQ(scalar("b", "select age from people where name = 'ann'"), std::to_string(30 + kRowsEach));
}

}  // namespace
