// The table's requests through the session: the model's moves (a throw, a
// pick, a player's card, leaving, standing up), the join, the table
// screen's own (a seat's chat blocked or unblocked, a cheat claim), and the
// table's state asked for again after a refused one. It owns whether that
// state is awaited and how many were refused in a row; the hub's request
// members forward here and its fields of the same names are this object's.
// The answers go to the table session (the model's queues), the join's and
// the active table's to the hub.
//
// Asking for the table's state again: one ask at a time, and never sooner
// than kMinAskIntervalMs after the last one (a refusal meanwhile asks once
// that time is up); an ask that brings no state within kAnswerTimeoutMs is
// sent again. A server whose states keep being refused (kMaxRefusedTableStates
// in a row), or that leaves kMaxUnansweredAsks asks in a row unanswered,
// leaves a table that cannot move: the hub is told once (tableStuck), with
// one log line that says why, and nothing more is asked until a state is
// taken. The timers run on the engine clock.
//
// Main thread only. Each request copies what it needs; its answer holds a
// weak handle (handle()), so one that comes after the hub is gone is
// dropped, and it finds the current table when it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TableSession;
struct JoinGame;
struct PileVector;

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
    // An ask brought nothing: a rejoin it may have started is not awaited.
    virtual void forgetRejoin() = 0;
    // The table cannot move: the player is told, with a way back to the
    // lobby.
    virtual void tableStuck() = 0;
  };

  static constexpr int kMaxRefusedTableStates = 2;
  static constexpr int kMaxUnansweredAsks = 3;
  static constexpr int64_t kMinAskIntervalMs = 1000;
  static constexpr int64_t kAnswerTimeoutMs = 8000;
  // The timers' keys (owner: this object).
  static constexpr const char* kAskLaterKey = "askTableStateLater";
  static constexpr const char* kAnswerTimeoutKey = "tableStateAnswerTimeout";

  TableRequests(TableSession& table, Hub& hub) : table_(table), hub_(hub) {}
  ~TableRequests();
  TableRequests(const TableRequests&) = delete;
  TableRequests& operator=(const TableRequests&) = delete;
  std::weak_ptr<TableRequests> handle() { return weak_from_this(); }

  // False when the session is not signed in (the request is dropped).
  bool sendThrow(int baseValue, int pileTag, int cardId);
  // A throw's answer, from the server or the offline engine: to the table
  // session (with the refusal's text when `ok` is false).
  void throwAnswered(bool ok, std::unique_ptr<PileVector> record, const std::string& error);
  bool sendPick(int a, int b, int c);
  bool askPlayerInfo(const std::string& playerId);
  bool leave(const std::string& tableId);
  void standUp(bool standUp);
  void join(int gameMode, const std::string& gameType);
  void chatAction(const std::string& tableId, const std::string& playerId, const std::string& action);
  void cheatClaim(const std::string& tableId, const std::string& accusedId);
  void askTableState();
  // A pushed table state came and was taken: the ask is answered and the
  // counts start again.
  void tableStateTaken();
  // A pushed table state came and was refused: counted, and asked again
  // unless too many were refused in a row.
  void tableStateRefused();
  // A pushed table state came that had to be set aside (it crossed a throw
  // of mine): the ask is answered, and asked again.
  void tableStateSetAside();
  // The session closed: nothing asked on it is answered any more.
  void forgetAsked();
  // The table was given up on (tableStuck told) and no state taken since.
  bool stuck() const { return stuck_; }

  // The table's state has been asked for again and not come yet.
  bool tableStateAsked = false;
  // Pushed table states refused in a row (none accepted in between).
  int refusedTableStates = 0;

 private:
  // Sends the ask now.
  void sendAsk();
  // The ask in flight brought no state in time.
  void answerOverdue();
  // The table cannot move: `why` goes to the log, the hub tells the player.
  void giveUp(const std::string& why);

  // An answer callback that reaches the table only while this service lives.
  template <class Record, class Answer>
  auto whileAlive(Answer answer);

  TableSession& table_;
  Hub& hub_;
  // The engine clock's time of the last ask sent.
  int64_t lastAskMs_ = 0;
  bool askedOnce_ = false;
  // Asks in a row whose time-out came with no state.
  int unansweredAsks_ = 0;
  bool stuck_ = false;
};
