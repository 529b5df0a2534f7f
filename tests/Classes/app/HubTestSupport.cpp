/*
 * Builds a four-seat table record with two seated players, so a test can open a table whose model
 * knows both without asking a server.
 */
#include "tests/Classes/app/HubTestSupport.h"

namespace apptest {

TableInfo onlineTableRecord(const std::string& tableId) {
  TableInfo table;
  table.tableId = tableId;
  table.maxPlayers = 4;
  table.gameMode = 4;
  table.gameType = "classic";
  table.tableState = "starting_game";
  PlayerInfoStruct me;
  me.playerId = "me@tivoka.test";
  me.seatIndex = "0";
  PlayerInfoStruct other;
  other.playerId = "ann@tivoka.test";
  other.seatIndex = "1";
  table.players = {me, other};
  return table;
}

}  // namespace apptest
