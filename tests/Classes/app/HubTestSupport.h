// Table records for the hub's tests.
#pragma once

#include <string>

#include "GameLib/tasks/records/TableRecords.h"

namespace apptest {

constexpr const char* kOnlineTableId = "table-9@game.tivoka.test";

// An online four-seat table as the server's table information builds it:
// "me@tivoka.test" at seat 0 and "ann@tivoka.test" at seat 1.
TableInfo onlineTableRecord(const std::string& tableId = kOnlineTableId);

}  // namespace apptest
