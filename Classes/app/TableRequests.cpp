// The table's requests through the session, their answers handed to the
// table session, and the table's state asked for again.
#include "Classes/app/TableRequests.h"

#include <functional>
#include <utility>

#include "Classes/app/HubInternal.h"
#include "Classes/app/TableSession.h"
#include "Classes/game/Game.h"
#include "GameLib/tasks/CheatMessages.h"
#include "GameLib/tasks/LeaveMessages.h"
#include "GameLib/tasks/PileMessages.h"
#include "GameLib/tasks/RequestClosure.h"
#include "GameLib/tasks/StandUpMessages.h"
#include "GameLib/tasks/lobby/BonusPlayerInfoMessages.h"
#include "GameLib/tasks/lobby/ChatMessages.h"
#include "GameLib/tasks/lobby/JoinMessages.h"
#include "GameLib/tasks/lobby/LoginRequests.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/Scheduler.h"

namespace {

constexpr const char* kTag = "APPCONTROLLER";

}  // namespace

// The timers are filed under this object's address. Left behind, they could be mistaken for those
// of a later object at the same address.
TableRequests::~TableRequests() { plat::Scheduler::getInstance()->unscheduleAllFor(this); }

// Wraps an answer so that it runs only if this object still exists. The lock holds the object for
// the length of the call, and the table is reached through it at that moment instead of being
// captured early. Record must be named by the caller, since nothing in the arguments lets it be
// deduced.
template <class Record, class Answer>
auto TableRequests::whileAlive(Answer answer) {
  return [self = handle(), answer](bool ok, std::unique_ptr<Record> record) {
    if (std::shared_ptr<TableRequests> live = self.lock()) answer(live->table_, ok, std::move(record));
  };
}

bool TableRequests::sendThrow(int baseValue, int pileTag, int cardId) {
  // Read now and copied into the closure, which runs later on the XMPP thread and must not touch
  // the table session.
  const std::string tableId = table_.tableId();
  return hub_.startRequest(protocol::requestClosure<CardThrownTask>(
      [self = handle()](bool ok, std::unique_ptr<PileVector> record) {
        std::shared_ptr<TableRequests> live = self.lock();
        if (!live) return;
        // Copied out before the record is moved or dropped in the next call. A refusal passes on
        // only this text, which is empty when no record came.
        const std::string error = !ok && record ? record->error : std::string();
        live->throwAnswered(ok, ok ? std::move(record) : nullptr, error);
      },
      [tableId, baseValue, pileTag, cardId](CardThrownTask& task) {
        task.SendPileInfo(tableId, baseValue, pileTag, cardId);
      }));
}

// Success uses only the record and a refusal only the text, so the offline engine can leave the
// other one empty.
void TableRequests::throwAnswered(bool ok, std::unique_ptr<PileVector> record, const std::string& error) {
  if (ok)
    table_.throwConfirmed(std::move(record));
  else
    table_.throwRefused(error);
}

bool TableRequests::sendPick(int a, int b, int c) {
  // The id comes from the view and not from the model, and is empty when no view exists.
  const std::string tableId = table_.shownTableId();
  return hub_.startRequest(protocol::requestClosure<CardPicked>(
      whileAlive<HandcardOrPileUpdate>([](TableSession& table, bool ok, std::unique_ptr<HandcardOrPileUpdate> record) {
        // A confirmation carries its record into the model; a refusal is a bare event code, and
        // whatever record came with it is dropped.
        if (ok)
          table.answer<IN_CARD_PICK_CONFIRMED>(std::move(record));
        else
          table.insert(makeIncomingEvent(IN_CARD_PICK_REFUSED));
      }),
      [tableId, a, b, c](CardPicked& task) { task.sendPickSuccess(tableId, a, b, c); }));
}

bool TableRequests::askPlayerInfo(const std::string& playerId) {
  // Without a model the request still goes out, with an empty table id.
  const std::string tableId = table_.model() ? table_.tableId() : std::string();
  return hub_.startRequest(protocol::requestClosure<GetPlayerInfoTask>(
      whileAlive<GamePlayerInfoStruct>([](TableSession& table, bool ok, std::unique_ptr<GamePlayerInfoStruct> record) {
        if (ok)
          table.answer<IN_PLAYER_INFO>(std::move(record));
        else
          table.insert(makeIncomingEvent(IN_PLAYER_INFO_REFUSED));
      }),
      [tableId, playerId](GetPlayerInfoTask& task) { task.SendGetPlayerInfo(tableId, playerId); }));
}

bool TableRequests::leave(const std::string& tableId) {
  return hub_.startRequest(protocol::requestClosure<PlayerLeaveTableTask>(
      whileAlive<std::string>([](TableSession& table, bool ok, std::unique_ptr<std::string> record) {
        // The record is the id of the table that was left, and leftTable compares it with the
        // current one. A success without a record changes nothing.
        if (!ok)
          table.insert(makeIncomingEvent(IN_LEAVE_REFUSED));
        else if (record)
          table.leftTable(*record);
      }),
      [tableId](PlayerLeaveTableTask& task) { task.LeaveTable(tableId); }));
}

void TableRequests::standUp(bool standUp) {
  // Stopped at once, before the request is sent, so the sound ends whatever the answer is.
  hub::stopTurnSound();
  const std::string tableId = table_.tableId();
  hub_.startRequest(protocol::requestClosure<StandUpForNextRoundTask>(
      whileAlive<StandUpData>([](TableSession& table, bool ok, std::unique_ptr<StandUpData> record) {
        // A refusal only shows its text, and only if a record came; the model hears of a
        // confirmation alone.
        if (!ok) {
          if (record) hub::showErrorNotice(record->error);
        } else if (record) {
          table.standUpConfirmed(std::move(record));
        }
      }),
      [tableId, standUp](StandUpForNextRoundTask& task) { task.getStandUpSuccess(tableId, standUp); }));
}

void TableRequests::join(int gameMode, const std::string& gameType) {
  // Read before the closure is made, because the address may only be read on the main thread.
  const std::string service = hub_.gameServiceAddress();
  hub_.startRequest(protocol::requestClosure<JoinGameTask>(
      [self = handle()](bool ok, std::unique_ptr<JoinGame> record) {
        if (std::shared_ptr<TableRequests> live = self.lock()) live->hub_.onJoinAnswer(ok, std::move(record), false);
      },
      [service, gameMode, gameType](JoinGameTask& task) { task.GetGameSuccess(service, gameMode, gameType); }));
}

// The single gate for asks: callers may call it freely, and it decides whether to send now, later
// or not at all.
void TableRequests::askTableState() {
  const Game* game = table_.model();
  // With a model, only an online game asks. Without one, the session's m_successFlag must be set,
  // otherwise there is no table to ask about.
  if (game ? game->isUserPlayingOffline() : !table_.m_successFlag) return;
  if (tableStateAsked || stuck_) return;
  // With a limit of 2, the first refusal leads to another ask; the second brings the count to 2
  // and ends here.
  if (refusedTableStates >= kMaxRefusedTableStates) {
    giveUp(std::to_string(refusedTableStates) + " table states in a row refused");
    return;
  }
  plat::Scheduler* scheduler = plat::Scheduler::getInstance();
  const int64_t sinceLast = plat::EngineClock::nowMs() - lastAskMs_;
  // askedOnce_ is needed because lastAskMs_ starts at 0: on a clock still below 1000 ms the first
  // ask would be held back. Later asks wait out the rest of the interval, so one made 300 ms after
  // the last is put off by 700 ms, or 0.7 s. More calls during the wait find the timer set and add
  // nothing.
  if (askedOnce_ && sinceLast < kMinAskIntervalMs) {
    // Asked a moment ago: once, when the interval is up.
    if (!scheduler->isScheduled(this, kAskLaterKey))
      scheduler->scheduleOnce(
          this, kAskLaterKey,
          [self = handle()](float) {
            if (std::shared_ptr<TableRequests> live = self.lock()) live->askTableState();
          },
          static_cast<float>(kMinAskIntervalMs - sinceLast) / 1000.0f);
    return;
  }
  sendAsk();
}

// Returns without marking anything when there is no session, so a later call to askTableState can
// still send.
void TableRequests::sendAsk() {
  CJabber* session = CJabber::isJabberInitialised() ? CJabber::getInstance() : nullptr;
  if (!session) return;
  const buzz::Jid service = session->getGameServer();
  bool asked = false;
  // The hand-off lambda captures by reference and writes a local that is read right after this
  // call, so it must run before the call returns and must not be stored.
  protocol::queueActiveTableCheck(
      [&](std::function<void()> closure) { asked = hub_.startRequest(std::move(closure)); }, service,
      [self = handle()](bool ok, std::unique_ptr<talk_common::ActiveGameCheckStruct> record) {
        // This answer does not clear tableStateAsked. The ask stays open until a pushed state is
        // taken, refused or set aside, the time-out fires, or the session closes.
        if (std::shared_ptr<TableRequests> live = self.lock()) live->hub_.onActiveTableAnswer(ok, record.get());
      });
  // Signed out: the next sign-in checks the active table anyway.
  tableStateAsked = asked;
  // An ask that was not sent must not start the time-out, or it would be counted as unanswered.
  if (!asked) return;
  askedOnce_ = true;
  lastAskMs_ = plat::EngineClock::nowMs();
  // Fires after 8000 / 1000 = 8 s, unless the ask is closed and the timer unscheduled first.
  plat::Scheduler::getInstance()->scheduleOnce(
      this, kAnswerTimeoutKey,
      [self = handle()](float) {
        if (std::shared_ptr<TableRequests> live = self.lock()) live->answerOverdue();
      },
      static_cast<float>(kAnswerTimeoutMs) / 1000.0f);
  hub::logDebug("TABLE LIMITS", "the table's state is asked for again");
}

void TableRequests::answerOverdue() {
  if (!tableStateAsked) return;
  // Cleared before asking again, because askTableState returns at once while it is set.
  tableStateAsked = false;
  hub_.forgetRejoin();
  // With a limit of 3, the first and second time-outs each ask again and the third gives up. The
  // time-out is longer than the minimum interval, so the new ask need not wait.
  if (++unansweredAsks_ >= kMaxUnansweredAsks) {
    giveUp(std::to_string(unansweredAsks_) + " asks for the table's state in a row unanswered");
    return;
  }
  hub::logDebug("TABLE LIMITS", "the table's state did not come; asked again");
  askTableState();
}

// The one place that lifts stuck_, so after giving up only a good state gets the asks going again.
void TableRequests::tableStateTaken() {
  tableStateAsked = false;
  plat::Scheduler::getInstance()->unschedule(this, kAnswerTimeoutKey);
  refusedTableStates = 0;
  unansweredAsks_ = 0;
  stuck_ = false;
}

void TableRequests::tableStateRefused() {
  tableStateAsked = false;
  plat::Scheduler::getInstance()->unschedule(this, kAnswerTimeoutKey);
  // The server did answer, if badly, so the row of unanswered asks is broken. The refusal is
  // counted before askTableState runs, which lets that call see the limit reached.
  unansweredAsks_ = 0;
  ++refusedTableStates;
  askTableState();
}

// Counts as no refusal, so states that merely cross a throw cannot use up the refused limit.
void TableRequests::tableStateSetAside() {
  tableStateAsked = false;
  plat::Scheduler::getInstance()->unschedule(this, kAnswerTimeoutKey);
  askTableState();
}

// Stops both timers but keeps the counts and stuck_: closing the session is no proof that the
// table can move again.
void TableRequests::forgetAsked() {
  tableStateAsked = false;
  plat::Scheduler* scheduler = plat::Scheduler::getInstance();
  scheduler->unschedule(this, kAnswerTimeoutKey);
  scheduler->unschedule(this, kAskLaterKey);
}

void TableRequests::giveUp(const std::string& why) {
  // Keeps the hub from being told twice. The flag is also set before tableStuck is called, so an
  // ask made from inside that call is turned away.
  if (stuck_) return;
  stuck_ = true;
  plat::Scheduler::getInstance()->unschedule(this, kAskLaterKey);
  hub::logError("TABLE LIMITS", "%s: the table cannot go on; the player is told and may go back to the lobby",
                why.c_str());
  hub_.tableStuck();
}

void TableRequests::chatAction(const std::string& tableId, const std::string& playerId, const std::string& action) {
  // Only these two words choose an element of the request.
  if (action != "block" && action != "unblock") {
    hub::logDebug(kTag, "unknown chat action");
    return;
  }
  // The closure carries copies and a weak handle, since by the time it runs the caller's strings
  // may be gone. Without a task parent it ends with no answer to the table.
  hub_.startRequest([self = handle(), tableId, playerId, action] {
    talk_base::TaskParent* parent = buzz::SessionTaskParent();
    if (!parent) return;
    auto* task = new talk_common::GameChatActionsTask(parent);
    task->callback = [self](bool ok, std::unique_ptr<GameChatActionStruct> record) {
      std::shared_ptr<TableRequests> live = self.lock();
      if (!live) return;
      // A record of the table's own, with what the table screen reads.
      auto answer = std::make_unique<GameChatActionStruct>();
      // The sender is copied for both outcomes because chatActionAnswered matches it with the
      // current table's id. Without a record it stays empty, and the answer is dropped unless that
      // id is empty too.
      if (record) {
        answer->sender = record->sender;
        if (ok) {
          answer->playerId = record->playerId;
          answer->action = record->action;
        } else {
          answer->error = record->error;
        }
      }
      live->table_.chatActionAnswered(ok ? IN_CHAT_ACTION_DONE : IN_CHAT_ACTION_FAILED, std::move(answer));
    };
    task->performChatActionFor(tableId, playerId, action);
    task->Start();
  });
}

// Captures no handle, because the answer touches neither this object nor the table; a refusal's
// notice can appear even after the table has closed.
void TableRequests::cheatClaim(const std::string& tableId, const std::string& accusedId) {
  hub_.startRequest([tableId, accusedId] {
    talk_base::TaskParent* parent = buzz::SessionTaskParent();
    if (!parent) return;
    auto* task = new CheatClaimTask(parent);
    task->callback = [](bool ok, std::unique_ptr<std::string> error) {
      // A refusal without a text has nothing to show.
      if (!ok && error && !error->empty()) hub::showErrorNotice(*error);
    };
    task->CheatClaimInfo(tableId, accusedId);
    task->Start();
  });
}
