/*
 * Runs SQL on database files in the writable folder, giving each operation a connection of its own
 * that lives in a per-thread slot. The public operations check names, build the statement text and
 * go through openDatabase, the SQLite calls and closeDatabase, mostly by way of execQuery for
 * plain text or run for bound values. Because opening first closes whatever the slot holds, an
 * operation started inside another one on the same thread would pull the connection from under it.
 * Statements are finalized before the close, so that the file is really released there.
 */
#include "GameLib/services/storage/SqliteHelper.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "GameLib/services/foundation/Log.h"
#include "platform/FileUtils.h"

namespace zorva {

namespace {
// Scripts' statements stay inside their own file: no other database may be
// attached (which could reach any path).
int denyAttach(void*, int action, const char*, const char*, const char*, const char*) {
  // SQLite asks this while it prepares a statement, so a refused one fails before any of it runs.
  return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

// A declared type: words, spaces and one parenthesised list of numbers, so a
// type text can add nothing else to the statement.
bool isValidColumnType(const std::string& type) {
  if (type.empty() || type.size() > 64) return false;
  // Depth is 1 inside the parentheses and 0 outside. "DECIMAL(10,2)" passes: "(" raises it to 1,
  // the comma is accepted there, and ")" brings it back to 0. "TEXT, x" fails at the comma, which
  // at depth 0 would start another column.
  int depth = 0;
  for (char c : type) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '_' || c == ' ') continue;
    if (c == '(' && depth == 0) { ++depth; continue; }
    if (c == ')' && depth == 1) { --depth; continue; }
    if (c == ',' && depth == 1) continue;
    return false;
  }
  // A list left open, as in "CHAR(10", ends at depth 1 and is refused.
  return depth == 0;
}

// The text belongs to SQLite and lasts only until the statement steps on or is finalized, so
// callers copy it at once.
const char* columnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text ? reinterpret_cast<const char*>(text) : "";  // NULL reads as empty text
}

// Finalizes its statement when the scope ends, early exits included. Finalizing a null handle does
// nothing, so code that finalizes by hand must set the handle to null afterwards, or it would be
// finalized twice.
struct Statement {
  sqlite3_stmt* handle = nullptr;
  ~Statement() { sqlite3_finalize(handle); }
};

std::string serialize(const rapidjson::Document& document) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  return buffer.GetString();
}
}  // namespace

// Returns a reference to the slot itself, so that openDatabase can let SQLite write the handle
// into it and closeDatabase can clear it. Each thread starts with null.
sqlite3*& SqliteHelper::db() {
  thread_local sqlite3* connection = nullptr;
  return connection;
}

// One instance can serve several threads because it has no fields: the connection is in the
// thread's own slot.
SqliteHelper* SqliteHelper::getInstance() {
  static SqliteHelper* instance = new SqliteHelper();
  return instance;
}

bool SqliteHelper::isValidDatabaseName(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  if (name.find("..") != std::string::npos) return false;
  // Refusing control characters also refuses an embedded zero, which would cut the path short when
  // it is passed as a C string. Bytes above 0x7f pass, so UTF-8 names work.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
  return true;
}

bool SqliteHelper::isValidIdentifier(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || std::strchr("\"'`[];", c)) return false;
  return true;
}

std::string SqliteHelper::quoteIdentifier(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string SqliteHelper::getWritablePath() { return plat::FileUtils::getInstance()->getWritablePath(); }

int SqliteHelper::openDatabase(std::string name) {
  // Closing first means the slot never loses track of an earlier connection. It also happens when
  // the new name is then refused.
  closeDatabase();
  if (!isValidDatabaseName(name)) return SQLITE_CANTOPEN;
  std::string path = getWritablePath() + name;
  // A failed open can still leave a handle in the slot, which is why callers call closeDatabase on
  // that path too. Success does not prove the file is a database: SQLite reads it only when a
  // statement needs it.
  int rc = sqlite3_open_v2(path.c_str(), &db(),
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                           nullptr);
  if (rc != SQLITE_OK) return rc;
  sqlite3_busy_timeout(db(), kBusyWaitMs);
  // The limit and the authorizer belong to this one connection, so they have to be set again after
  // every open and before any statement is prepared.
  sqlite3_limit(db(), SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_set_authorizer(db(), denyAttach, nullptr);
  return SQLITE_OK;
}

// The name is ignored: what gets closed is the calling thread's connection, if there is one.
// Calling it twice is harmless because the slot is cleared.
void SqliteHelper::closeDatabase(std::string) {
  if (db()) sqlite3_close_v2(db());
  db() = nullptr;
}

bool SqliteHelper::execQuery(std::string database, std::string sql) {
  if (openDatabase(database) != SQLITE_OK) {
    Log::getInstance()->writeLog(Log::LOG_DEBUG, "", "Database can't be opened.");
    closeDatabase();
    return false;
  }
  // sqlite3_exec stops at the first statement that fails. Those before it stay done unless the
  // text opened a transaction, which the close then rolls back.
  bool ok = sqlite3_exec(db(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  closeDatabase();
  return ok;
}

bool SqliteHelper::createTable(std::string database, std::string table,
                               std::map<std::string, std::string> columns) {
  if (!isValidIdentifier(table)) return false;
  // Every column adds a trailing comma, and the time stamp column closes the list, so an empty map
  // still gives a valid statement. A column id of type INTEGER gives: create table "t" ("id"
  // INTEGER,lastUpdatedAt ...). Columns come in the map's order, sorted by name.
  std::string sql = "create table " + quoteIdentifier(table) + " (";
  for (const auto& [name, type] : columns) {
    if (!isValidIdentifier(name) || !isValidColumnType(type)) return false;
    sql += quoteIdentifier(name) + " " + type + ",";
  }
  sql += "lastUpdatedAt DATETIME DEFAULT CURRENT_TIMESTAMP)";
  if (!execQuery(database, sql)) return false;
  // The trigger needs the table to exist, so it is made second, in an operation of its own. Table
  // "scores" gets a trigger called "scorestrigger".
  createTrigger(table + "trigger", database, table, "lastUpdatedAt", "CURRENT_TIMESTAMP");
  return true;
}

bool SqliteHelper::createTrigger(std::string name, std::string database, std::string table,
                                 std::string column, std::string value) {
  if (!isValidIdentifier(name) || !isValidIdentifier(table) || !isValidIdentifier(column))
    return false;
  // The value goes into the statement unquoted, so only letters, digits and underscores are let
  // through.
  for (char c : value)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  if (value.empty()) return false;
  std::string quotedTable = quoteIdentifier(table);
  // The inner UPDATE touches the same table, yet does not set the trigger off again, since SQLite
  // keeps recursive triggers off by default.
  return execQuery(database, "CREATE TRIGGER " + quoteIdentifier(name) + " AFTER UPDATE ON " +
                                 quotedTable + " FOR EACH ROW BEGIN UPDATE " + quotedTable +
                                 " SET " + quoteIdentifier(column) + "=" + value +
                                 " WHERE rowid=NEW.rowid; END;");
}

// The row callback runs while the connection is open and must not start another operation on this
// thread, which would close it.
int SqliteHelper::run(const std::string& database, const std::string& sql,
                      const std::vector<SqlValue>& binds,
                      const std::function<void(sqlite3_stmt*)>& row) {
  if (openDatabase(database) != SQLITE_OK) {
    closeDatabase();
    return -1;
  }
  // Stays -1 unless the statement prepares, takes all its values and steps to its end.
  int changes = -1;
  {
    // The inner block finalizes the statement before closeDatabase is reached.
    Statement statement;
    const char* rest = nullptr;
    // One statement only: a second one in the text is refused, not run.
    const bool prepared =
        sqlite3_prepare_v2(db(), sql.c_str(), -1, &statement.handle, &rest) == SQLITE_OK &&
        statement.handle;
    while (prepared && rest && std::isspace(static_cast<unsigned char>(*rest))) ++rest;
    // Only white space may follow the first statement: "DELETE FROM t; " runs, while "DELETE FROM
    // t; DROP TABLE t" is refused before either part runs.
    if (prepared && (!rest || *rest == '\0')) {
      bool bound = true;
      // SQLite counts parameters from 1, so binds[0] fills parameter 1. More values than
      // parameters is an error and nothing runs; parameters left over stay NULL.
      for (size_t i = 0; i < binds.size() && bound; ++i) {
        const int index = static_cast<int>(i) + 1;
        if (const auto* text = std::get_if<std::string>(&binds[i]))
          bound = sqlite3_bind_text(statement.handle, index, text->data(),
                                    static_cast<int>(text->size()), SQLITE_TRANSIENT) == SQLITE_OK;
        else if (const auto* number = std::get_if<long long>(&binds[i]))
          bound = sqlite3_bind_int64(statement.handle, index, *number) == SQLITE_OK;
        else
          bound = sqlite3_bind_null(statement.handle, index) == SQLITE_OK;
      }
      int rc = SQLITE_DONE;
      while (bound && (rc = sqlite3_step(statement.handle)) == SQLITE_ROW)
        if (row) row(statement.handle);
      // Rows changed by triggers are not counted, so updating 3 rows of a table with the time
      // stamp trigger gives 3. A plain query on this fresh connection gives 0, which still means
      // success.
      if (bound && rc == SQLITE_DONE) changes = sqlite3_changes(db());
    }
  }
  closeDatabase();
  return changes;
}

bool SqliteHelper::insert(std::string database, std::string table,
                          const std::vector<std::pair<std::string, SqlValue>>& values,
                          long long* rowId) {
  if (!isValidIdentifier(table) || values.empty()) return false;
  std::string names;
  std::string marks;
  std::vector<SqlValue> binds;
  // Names, marks and values grow together, so the nth mark belongs to the nth column: id and name
  // give ("id","name") VALUES (?,?).
  for (const auto& [column, value] : values) {
    if (!isValidIdentifier(column)) return false;
    names += (names.empty() ? "" : ",") + quoteIdentifier(column);
    marks += marks.empty() ? "?" : ",?";
    binds.push_back(value);
  }
  // The rowid is read before the database closes again.
  long long id = -1;
  const std::string sql =
      "INSERT INTO " + quoteIdentifier(table) + " (" + names + ") VALUES (" + marks + ") RETURNING rowid";
  // RETURNING hands the new rowid back as a result row, which the callback stores. On failure the
  // caller's rowId is left untouched.
  if (run(database, sql, binds, [&id](sqlite3_stmt* s) { id = sqlite3_column_int64(s, 0); }) < 0)
    return false;
  if (rowId) *rowId = id;
  return true;
}

std::vector<SqlRow> SqliteHelper::select(std::string database, std::string query,
                                         const std::vector<SqlValue>& binds) {
  std::vector<SqlRow> rows;
  run(database, query, binds, [&rows](sqlite3_stmt* s) {
    SqlRow row;
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      const char* name = sqlite3_column_name(s, c);
      SqlValue value;
      // The type is asked for before the value is read, because reading as text may convert it.
      // NULL keeps the empty variant; real numbers and blobs come back as text, so 1.5 reads as
      // "1.5".
      switch (sqlite3_column_type(s, c)) {
        case SQLITE_NULL:
          break;
        case SQLITE_INTEGER:
          value = static_cast<long long>(sqlite3_column_int64(s, c));
          break;
        default:
          value = std::string(columnText(s, c), static_cast<size_t>(sqlite3_column_bytes(s, c)));
          break;
      }
      // Columns sharing a name share an entry, and the last one wins; an alias in the query keeps
      // them apart.
      row[name ? name : ""] = std::move(value);
    }
    rows.push_back(std::move(row));
  });
  return rows;
}

int SqliteHelper::deleteRows(std::string database, std::string table, std::string condition,
                             const std::vector<SqlValue>& binds) {
  // An empty condition is refused, so leaving it out cannot empty the table. A condition that
  // matches nothing gives 0, not -1.
  if (!isValidIdentifier(table) || condition.empty()) return -1;
  return run(database, "DELETE FROM " + quoteIdentifier(table) + " WHERE " + condition, binds);
}

int SqliteHelper::update(std::string database, std::string sql, const std::vector<SqlValue>& binds) {
  return run(database, sql, binds);
}

bool SqliteHelper::addColumn(std::string database, std::string table, std::string column,
                             std::string type) {
  if (!isValidIdentifier(table) || !isValidIdentifier(column) || !isValidColumnType(type))
    return false;
  return execQuery(database, "ALTER TABLE " + quoteIdentifier(table) + " ADD COLUMN " +
                                 quoteIdentifier(column) + " " + type);
}

// Flattens the result into one map: two rows with an INTEGER column id give row1id, row2id,
// rowCount 2 and columnCount 1. A failed open or prepare gives an empty map without the counts,
// while a query without rows has both at 0.
std::map<std::string, LuaParam> SqliteHelper::select(std::string database, std::string query) {
  std::map<std::string, LuaParam> rows;
  if (openDatabase(database) != SQLITE_OK) {
    closeDatabase();
    return rows;
  }
  Statement statement;
  if (sqlite3_prepare_v2(db(), query.c_str(), -1, &statement.handle, nullptr) != SQLITE_OK ||
      !statement.handle) {
    closeDatabase();
    return rows;
  }
  int rowCount = 0;
  int columnCount = 0;
  while (sqlite3_step(statement.handle) == SQLITE_ROW) {
    ++rowCount;
    columnCount = sqlite3_column_count(statement.handle);
    for (int c = 0; c < columnCount; ++c) {
      const char* declared = sqlite3_column_decltype(statement.handle, c);
      const char* name = sqlite3_column_name(statement.handle, c);
      std::string key = "row" + std::to_string(rowCount) + (name ? name : "");
      // Expressions such as count(*) have no declared type and go under "Value". Otherwise the
      // declared type decides, matched exactly and in capitals, so a VARCHAR(20) column is left
      // out.
      if (!declared) {
        rows.emplace("Value", LuaParam(sqlite3_column_int(statement.handle, c)));
      } else if (std::strcmp(declared, "TEXT") == 0 || std::strcmp(declared, "DATETIME") == 0) {
        rows.emplace(key, LuaParam(columnText(statement.handle, c)));
      } else if (std::strcmp(declared, "INTEGER") == 0) {
        rows.emplace(key, LuaParam(sqlite3_column_int(statement.handle, c)));
      }
    }
  }
  rows.emplace("rowCount", LuaParam(rowCount));
  rows.emplace("columnCount", LuaParam(columnCount));
  // Finalized by hand because the close comes before the end of the scope; the null keeps the
  // destructor from doing it again.
  sqlite3_finalize(statement.handle);
  statement.handle = nullptr;
  closeDatabase();
  return rows;
}

rapidjson::Document SqliteHelper::getMetaInfo(MetaInfo info) {
  rapidjson::Document meta;
  meta.SetObject();
  auto& a = meta.GetAllocator();
  meta.AddMember("dbName", rapidjson::Value(info.dbName.c_str(), a), a);
  meta.AddMember("tableName", rapidjson::Value(info.tableName.c_str(), a), a);
  return meta;
}

std::string SqliteHelper::getUploadableData(std::string database, std::string table,
                                            std::string query,
                                            const std::vector<std::string>& binds) {
  rapidjson::Document out;
  out.SetObject();
  auto& a = out.GetAllocator();
  rapidjson::Document meta = getMetaInfo({database, table});
  // The copy is needed because meta's strings live in its own allocator, which goes away with it.
  out.AddMember("metaInfo", rapidjson::Value(meta, a), a);

  Statement statement;
  // When any of these steps fails, the result still comes back as valid JSON holding metaInfo
  // alone.
  if (openDatabase(database) == SQLITE_OK &&
      sqlite3_prepare_v2(db(), query.c_str(), -1, &statement.handle, nullptr) == SQLITE_OK &&
      statement.handle) {
    bool bound = true;
    for (size_t i = 0; i < binds.size() && bound; ++i)
      bound = sqlite3_bind_text(statement.handle, static_cast<int>(i) + 1, binds[i].c_str(),
                                static_cast<int>(binds[i].size()), SQLITE_TRANSIENT) == SQLITE_OK;
    int rowNumber = 0;
    while (bound && sqlite3_step(statement.handle) == SQLITE_ROW) {
      rapidjson::Value row(rapidjson::kObjectType);
      int columns = sqlite3_column_count(statement.handle);
      for (int c = 0; c < columns; ++c) {
        const char* declared = sqlite3_column_decltype(statement.handle, c);
        const char* name = sqlite3_column_name(statement.handle, c);
        // Unlike the map form of select, columns without a declared type are left out here.
        if (!declared || !name) continue;
        // The name is copied into the document's allocator, as SQLite's own text is gone once the
        // statement is finalized.
        rapidjson::Value key(name, a);
        if (std::strcmp(declared, "TEXT") == 0 || std::strcmp(declared, "DATETIME") == 0)
          row.AddMember(key, rapidjson::Value(columnText(statement.handle, c), a), a);
        else if (std::strcmp(declared, "INTEGER") == 0)
          row.AddMember(key, rapidjson::Value(sqlite3_column_int(statement.handle, c)), a);
      }
      std::string rowKey = "row" + std::to_string(++rowNumber);
      out.AddMember(rapidjson::Value(rowKey.c_str(), a), row, a);
    }
  }
  sqlite3_finalize(statement.handle);
  statement.handle = nullptr;
  closeDatabase();
  return serialize(out);
}

std::string SqliteHelper::getJsonString(std::string database, std::string table) {
  if (!isValidIdentifier(table)) return getUploadableData(database, table, "");
  return getUploadableData(database, table, "select * from " + quoteIdentifier(table));
}

bool SqliteHelper::isDamaged(std::string database) {
  if (openDatabase(database) != SQLITE_OK) {
    closeDatabase();
    return false;
  }
  // A missing file is created empty by the open and passes the check, so it does not count as
  // damaged.
  bool damaged = false;
  {
    Statement statement;
    // The 1 stops the check at the first problem. A sound file gives one row reading "ok"; a file
    // that is no database fails with an error code instead of a row.
    int rc = sqlite3_prepare_v2(db(), "PRAGMA quick_check(1)", -1, &statement.handle, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement.handle);
    if (rc == SQLITE_ROW)
      damaged = std::strcmp(columnText(statement.handle, 0), "ok") != 0;
    else
      damaged = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
  }
  closeDatabase();
  return damaged;
}

std::string SqliteHelper::setAside(std::string database) {
  if (!isValidDatabaseName(database)) return "";
  // Closes only this thread's connection; another thread's would go on using the moved file.
  closeDatabase();
  const std::string folder = getWritablePath();
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  // Two in the same second get a number after the time.
  std::string aside = database + ".damaged-" + stamp;
  struct stat info;
  // Tries names until one is free: the plain stamp first, then the stamp with -2, -3 and so on.
  for (int n = 2; ::stat((folder + aside).c_str(), &info) == 0; ++n)
    aside = database + ".damaged-" + stamp + "-" + std::to_string(n);
  // The main file goes first, so a failed move leaves its companions in place. They keep their
  // endings after the new name and still match the moved file; those that do not exist just fail
  // to rename.
  if (std::rename((folder + database).c_str(), (folder + aside).c_str()) != 0) return "";
  // A journal left beside the file belongs to it: left behind, SQLite
  // would play it back into the new file.
  for (const char* companion : {"-journal", "-wal", "-shm"})
    std::rename((folder + database + companion).c_str(), (folder + aside + companion).c_str());
  return aside;
}

std::vector<std::string> SqliteHelper::getAllTables(std::string database) {
  std::vector<std::string> names;
  Statement statement;
  if (openDatabase(database) == SQLITE_OK &&
      sqlite3_prepare_v2(db(), "SELECT name FROM sqlite_master WHERE type='table';", -1,
                         &statement.handle, nullptr) == SQLITE_OK) {
    // Lists SQLite's own tables as well, such as sqlite_sequence when a table uses AUTOINCREMENT.
    while (sqlite3_step(statement.handle) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(statement.handle); ++c)
        names.emplace_back(columnText(statement.handle, c));
  }
  sqlite3_finalize(statement.handle);
  statement.handle = nullptr;
  closeDatabase();
  return names;
}

// Bytes of the main file alone, without a journal or log. It asks the file system instead of
// opening the database, so a missing file gives 0 and is not created.
double SqliteHelper::getDbSize(std::string database) {
  if (!isValidDatabaseName(database)) return 0;
  struct stat info;
  if (::stat((getWritablePath() + database).c_str(), &info) != 0) return 0;
  return static_cast<double>(info.st_size);
}

}  // namespace zorva
