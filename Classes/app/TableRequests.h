// The table's requests through the session: the model's moves (a throw, a
// pick, a player's card, leaving, standing up), the join, the table
// screen's own (a seat's chat blocked or unblocked, a cheat claim), and the
// table's state asked for again after a refused one. It owns whether that
// state is awaited and how many were refused in a row; the hub's request
// members forward here and its fields of the same names are this object's.
// The answers go to the table session (the model's queues), the join's and
// the active table's to the hub.
//
// Main thread only. Each request copies what it needs; its answer holds a
// weak handle (handle()), so one that comes after the hub is gone is
// dropped, and it finds the current table when it runs.
#pragma once

#include <functional>
#include <memory>
#include <string>

class TableSession;
struct JoinGame;

namespace talk_common {
struct ActiveGameCheckStruct;
}

class TableRequests : public std::enable_shared_from_this<TableRequests> {
 public:
  // What the requests need of the hub besides the table.
  class Hub {
   public:
    virtual ~Hub() = default;
    // Hands a request closure to the session for the XMPP thread; false
    // when it is not signed in (the closure is dropped).
    virtual bool startRequest(std::function<void()> closure) = 0;
    // The game service's address, read on the main thread.
    virtual std::string gameServiceAddress() const = 0;
    virtual void onJoinAnswer(bool ok, std::unique_ptr<JoinGame> record, bool create) = 0;
    virtual void onActiveTableAnswer(bool ok, const talk_common::ActiveGameCheckStruct* record) = 0;
  };

  TableRequests(TableSession& table, Hub& hub) : table_(table), hub_(hub) {}
  TableRequests(const TableRequests&) = delete;
  TableRequests& operator=(const TableRequests&) = delete;
  std::weak_ptr<TableRequests> handle() { return weak_from_this(); }

  // False when the session is not signed in (the request is dropped).
  bool sendThrow(int baseValue, int pileTag, int cardId);
  bool sendPick(int a, int b, int c);
  bool askPlayerInfo(const std::string& playerId);
  bool leave(const std::string& tableId);
  void standUp(bool standUp);
  void join(int gameMode, const std::string& gameType);
  void chatAction(const std::string& tableId, const std::string& playerId, const std::string& action);
  void cheatClaim(const std::string& tableId, const std::string& accusedId);
  void askTableState();

  // The table's state has been asked for again and not come yet.
  bool tableStateAsked = false;
  // Pushed table states refused in a row (none accepted in between).
  int refusedTableStates = 0;

 private:
  // An answer callback that reaches the table only while this service lives.
  template <class Record, class Answer>
  auto whileAlive(Answer answer);

  TableSession& table_;
  Hub& hub_;
};
