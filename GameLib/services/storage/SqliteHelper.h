// Small SQLite databases in the writable folder, kept for scripts and for the
// purchases still to confirm. Every operation opens its database, works and
// closes it again.
#pragma once

#include <rapidjson/document.h>

#include <map>
#include <string>
#include <vector>

#include "GameLib/services/scripting/LuaParam.h"

struct sqlite3;

namespace zorva {

struct MetaInfo {
  std::string dbName;
  std::string tableName;
};

class SqliteHelper {
 public:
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

  std::map<std::string, LuaParam> select(std::string database, std::string query);
  // The rows as {"metaInfo":{...},"row1":{...},...}; `binds` fill the query's
  // parameters in order.
  std::string getUploadableData(std::string database, std::string table, std::string query,
                                const std::vector<std::string>& binds = {});
  std::string getJsonString(std::string database, std::string table);
  rapidjson::Document getMetaInfo(MetaInfo info);
  std::vector<std::string> getAllTables(std::string database);
  double getDbSize(std::string database);

 private:
  SqliteHelper() = default;
  sqlite3* db_ = nullptr;
};

}  // namespace zorva
