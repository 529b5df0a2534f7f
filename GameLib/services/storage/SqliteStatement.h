// A thin layer over SQLite for stores that open their file for each
// operation: a connection that closes itself and a prepared statement that
// finalizes itself. Values only ever travel as bound parameters, never as
// part of the statement's text.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace zorva {
namespace sql {

class Connection {
 public:
  // Opens the file read-write, creating it when it is missing.
  explicit Connection(const std::string& path);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool ok() const { return db_ != nullptr; }
  sqlite3* handle() const { return db_; }
  // Runs one statement that takes no values and gives no rows.
  bool exec(const char* statement);

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  enum class Step { kRow, kDone, kError };

  // Not ok() when the connection is not open or the text does not prepare.
  Statement(Connection& connection, const char* text);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr && !bindFailed_; }

  // Parameters count from 1. A failed bind makes every later step an error.
  Statement& bind(int index, const std::string& text);
  Statement& bind(int index, int64_t value);

  Step step();
  // Steps to the end; true when no step failed.
  bool run();

  // Columns of the current row count from 0. A NULL reads as "" or 0.
  std::string text(int column) const;
  int64_t integer(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool bindFailed_ = false;
};

}  // namespace sql
}  // namespace zorva
