// What the offline table engine needs of the application hub beyond what the
// table model needs: the handlers that relay the server's table pushes and
// answers into the current table (the engine calls the very same ones, so
// the table cannot tell offline from online play), and a few offline
// services. Every record handed over is owned by the hub from then on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/game/GameHub.h"
#include "GameLib/tasks/records/TableRecords.h"

class OfflineTableHub : public GameHub {
 public:
  // Pushes: appended to the current table's incoming queue when the record's
  // table id is the current table's.
  virtual void onGameStart(std::unique_ptr<GameStartInfo> record) = 0;
  virtual void onPlayerTurnReceived(std::unique_ptr<TurnReceivedStruct> record) = 0;
  virtual void onUpdatePileModel(std::unique_ptr<PileVector> record) = 0;
  virtual void onTurnMiss(std::unique_ptr<PileVector> record) = 0;
  virtual void onRoundResultReceived(std::unique_ptr<RoundResult> record) = 0;
  virtual void onFinalResultReceived(std::unique_ptr<ResultScreenInfo> record) = 0;
  // Answers to the local player's throw: put in front of the queue.
  virtual void onCardThrownSuccess(std::unique_ptr<PileVector> record) = 0;
  virtual void onCardThrownError(const std::string& text) = 0;

  // The address the bots' script was loaded from; empty when none is stored.
  virtual std::string getLuaUrl() = 0;
  // The numbers 1 to n in random order (none when n is below 1).
  virtual std::vector<int> getShuffledNumbers(int n) = 0;
  // The device's id, which is the local player's id at an offline table.
  virtual std::string getAndroidId() = 0;
  // Now, in seconds since 1970 UTC, on the engine's clock.
  virtual double GetUTCTimeIntervalSince1970() = 0;
  // 3.0 s later the hub drops this table and starts a fresh offline game.
  virtual void startSchedulerForResync() = 0;
  // The bots' script is not loaded, or chose no card at all: offline play
  // cannot go on as it should. The engine still plays a legal card; the hub
  // tells the player (and ends the app on their next touch).
  virtual void onBotBrainFailed() {}
};
