/*
 * Opens an SQLite file and runs prepared statements on it, remembering failures instead of
 * throwing them. A connection that did not open makes its statements not ok(), and so does a
 * failed bind, so callers can chain binds and check only step() or run(). Columns are read after a
 * step() that gave kRow.
 */
#include "GameLib/services/storage/SqliteStatement.h"

#include <sqlite3.h>

namespace zorva {
namespace sql {

Connection::Connection(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
      SQLITE_OK) {
    // Kept only on success, so a non-null db_ means an open file.
    db_ = db;
  } else {
    // A failed open still hands back a handle that must be closed.
    sqlite3_close_v2(db);
  }
}

Connection::~Connection() {
  if (db_) sqlite3_close_v2(db_);
}

bool Connection::exec(const char* statement) {
  return db_ && sqlite3_exec(db_, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
}

Statement::Statement(Connection& connection, const char* text) {
  if (!connection.ok()) return;
  if (sqlite3_prepare_v2(connection.handle(), text, -1, &stmt_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, const std::string& text) {
  // SQLite copies the text, so a temporary may be passed.
  if (!stmt_ ||
      sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    bindFailed_ = true;
  }
  return *this;
}

Statement& Statement::bind(int index, int64_t value) {
  if (!stmt_ || sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) bindFailed_ = true;
  return *this;
}

Statement::Step Statement::step() {
  if (!ok()) return Step::kError;
  switch (sqlite3_step(stmt_)) {
    case SQLITE_ROW:
      return Step::kRow;
    case SQLITE_DONE:
      return Step::kDone;
    default:
      return Step::kError;
  }
}

bool Statement::run() {
  Step result;
  // Rows are stepped over unread, so a statement that returns some still runs to its end.
  while ((result = step()) == Step::kRow) {
  }
  return result == Step::kDone;
}

std::string Statement::text(int column) const {
  const unsigned char* value = sqlite3_column_text(stmt_, column);
  if (!value) return std::string();
  // Taking the length from SQLite keeps text with embedded zeros whole.
  return std::string(reinterpret_cast<const char*>(value),
                     static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

}  // namespace sql
}  // namespace zorva
