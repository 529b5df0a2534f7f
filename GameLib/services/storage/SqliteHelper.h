// Small SQLite databases in the writable folder, kept for scripts and for the
// purchases still to confirm. Every operation opens its database, works and
// closes it again.
//
// Threads: the main thread uses it, and so does the billing plug-in's thread
// to keep a paid purchase at once. Each thread works on a connection of its
// own, and SQLite's file lock orders their writes (a locked file is waited
// for, up to kBusyWaitMs).
#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "GameLib/services/scripting/LuaParam.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zorva {

struct MetaInfo {
  std::string dbName;
  std::string tableName;
};

// A value bound to a statement or read from a row: NULL, an integer or a text.
using SqlValue = std::variant<std::monostate, long long, std::string>;
using SqlRow = std::map<std::string, SqlValue>;

class SqliteHelper {
 public:
  // How long an operation waits for another connection's write to end.
  static constexpr int kBusyWaitMs = 5000;

  static SqliteHelper* getInstance();

  // A database name is a plain file name inside the writable folder: no
  // separators, no "..", nothing absolute. Other names are refused.
  static bool isValidDatabaseName(const std::string& name);
  // Table, column and trigger names: printable, without quotes, brackets,
  // back-ticks or semicolons. Valid names are still always quoted.
  static bool isValidIdentifier(const std::string& name);
  // "name" with embedded double quotes doubled.
  static std::string quoteIdentifier(const std::string& name);

  // SQLite's result code; SQLITE_CANTOPEN for a refused name.
  int openDatabase(std::string name);
  void closeDatabase(std::string name = "");
  std::string getWritablePath();

  // Runs every statement of `sql` against that database only.
  bool execQuery(std::string database, std::string sql);
  bool createTable(std::string database, std::string sql) { return execQuery(database, sql); }
  bool deleteTable(std::string database, std::string sql) { return execQuery(database, sql); }
  bool insert(std::string database, std::string sql) { return execQuery(database, sql); }
  bool update(std::string database, std::string sql) { return execQuery(database, sql); }

  // Creates `table` with the columns (name -> declared type) and the
  // time stamp "lastUpdatedAt" kept fresh by an after-update trigger.
  bool createTable(std::string database, std::string table,
                   std::map<std::string, std::string> columns);
  // `value` is an SQL keyword such as CURRENT_TIMESTAMP.
  bool createTrigger(std::string name, std::string database, std::string table,
                     std::string column, std::string value);

  // Statements whose values are bound, never spliced into the text. Table
  // and column names are checked and quoted as above; `condition` and `sql`
  // are the caller's own text with "?" for every value.
  // One row; its rowid in `rowId` when given.
  bool insert(std::string database, std::string table,
              const std::vector<std::pair<std::string, SqlValue>>& values,
              long long* rowId = nullptr);
  // Every row of one statement, each column by its name.
  std::vector<SqlRow> select(std::string database, std::string query,
                             const std::vector<SqlValue>& binds);
  // The number of rows deleted, or -1 when the statement failed.
  int deleteRows(std::string database, std::string table, std::string condition,
                 const std::vector<SqlValue>& binds);
  // The number of rows changed, or -1.
  int update(std::string database, std::string sql, const std::vector<SqlValue>& binds);
  // Adds a column to an existing table; false when it is there already.
  bool addColumn(std::string database, std::string table, std::string column, std::string type);

  std::map<std::string, LuaParam> select(std::string database, std::string query);
  // The rows as {"metaInfo":{...},"row1":{...},...}; `binds` fill the query's
  // parameters in order.
  std::string getUploadableData(std::string database, std::string table, std::string query,
                                const std::vector<std::string>& binds = {});
  std::string getJsonString(std::string database, std::string table);

  // A file that is there but that SQLite cannot read as a sound database
  // (not one at all, or damaged inside). A file that cannot be opened, or
  // is busy, is not called damaged.
  bool isDamaged(std::string database);
  // Moves the file (and a journal or log it left) to the database's name
  // followed by ".damaged-" and the UTC time, so that the next operation
  // starts a new one; the new file name, or empty when it could not move.
  // Nothing may use the database meanwhile.
  std::string setAside(std::string database);
  rapidjson::Document getMetaInfo(MetaInfo info);
  std::vector<std::string> getAllTables(std::string database);
  double getDbSize(std::string database);

 private:
  SqliteHelper() = default;
  // Prepares `sql`, binds `binds` and steps it to the end, handing each row
  // to `row`; the number of rows changed, or -1.
  int run(const std::string& database, const std::string& sql, const std::vector<SqlValue>& binds,
          const std::function<void(struct sqlite3_stmt*)>& row = nullptr);
  // The calling thread's connection of the operation in progress.
  static sqlite3*& db();
};

}  // namespace zorva
