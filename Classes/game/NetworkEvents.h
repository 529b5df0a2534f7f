// The table model's three event kinds: incoming events (a server answer or
// push and its record), animation events for the table screen, and outgoing
// requests. Every incoming and animation code has one row in its table below:
// the record it carries, its name, what an event without its record does
// and, for an incoming code, the animation it starts and how it treats the
// request in flight. The code's handler (the table model's, the table
// layer's) reads the row; nothing else says what a code means.
//
// Incoming and animation events own their record. A record of another type
// than the code's row names is dropped when the event is made, and
// record<CODE>() reads it as the row's type, which the compiler knows.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Classes/game/OwnedRecord.h"
#include "GameLib/tasks/records/TableRecords.h"

// Incoming event codes; their rows are in events::kIncoming.
enum IncomingNetworkEventForGame : int {
  IN_AVATAR_READY = 3,
  IN_PLAYERS_SEATED = 4,
  IN_PLAYER_TURN = 5,
  IN_HAND_CARDS = 8,
  IN_PILE_INFORMATION = 9,
  IN_PILE_UPDATE = 10,
  IN_TURN_MISSED = 12,
  IN_ROUND_RESULT = 13,
  IN_FINAL_RESULT = 14,
  IN_CHEAT_JUDGED = 15,
  IN_GAME_START = 16,
  IN_LEAVE_CONFIRMED = 18,
  IN_LEAVE_REFUSED = 19,
  IN_STAND_UP_CONFIRMED = 20,
  IN_CARD_PICK_CONFIRMED = 25,
  IN_CARD_PICK_REFUSED = 26,
  IN_THROW_CONFIRMED = 28,
  IN_THROW_REFUSED = 29,
  IN_PLAYER_INFO = 39,
  IN_PLAYER_INFO_REFUSED = 40,
  IN_CHAT_ACTION_DONE = 49,
  IN_CHAT_ACTION_FAILED = 50,
  IN_PLAYER_LEFT = 56,
};

// Animation event codes; their rows are in events::kAnimations. The model
// emits all but 2 and 6, which the table screen queues itself when it
// draws a game in progress again (the turn and the hand from its own state).
enum GameAnimationEvent : int {
  ANIMATE_AVATAR_DOWNLOADED = 0,
  ANIMATE_TABLE_UPDATE_RECEIVED = 1,
  ANIMATE_PLAYER_TURN_REDRAW = 2,
  ANIMATE_PLAYER_TURN_RECEIVED = 3,
  ANIMATE_HAND_CARDS = 5,
  ANIMATE_HAND_CARDS_REDRAW = 6,
  ANIMATE_CARD_PICK_SUCCESS = 9,
  ANIMATE_CARD_THROWN_SUCCESS = 12,
  ANIMATE_WINNER_TURN = 14,
  ANIMATE_PILE_INFORMATION_RECEIVED = 15,
  ANIMATE_PILE_UPDATE = 16,
  ANIMATE_TURN_MISSED = 18,
  ANIMATE_RESULT_SCENE = 19,
  AMIMATE_CHEAT_INFORMATION = 20,
  ANIMATE_GAME_START = 21,
  ANIMATE_PLAYER_INFO_SUCCESS = 30,
  ANIMATE_TABLE_STANDUP_SUCCESS = 40,
  ANIMATE_CHAT_ACTION = 45,
  ANIMATE_CHAT_ACTION_ERROR = 46,
  ANIMATE_GAME_OVER = 50,
};

enum OutgoingNetworkEventForGame : int {
  OUT_LEAVE_TABLE = 1,
  OUT_CARD_PICK = 6,
  OUT_CARD_THROW = 7,
  OUT_PLAYER_INFO = 10,
};

namespace events {

// The record of a code that carries none.
struct NoRecord {};

// What an event that came without its record does.
enum class RecordRule {
  Required,   // nothing but (incoming) settle the request it answers; logged
  IfPresent,  // nothing at all
  Optional,   // it applies all the same
  None,       // the code carries no record
};

// What goes with the animation an incoming code starts.
enum class Handing {
  Record,    // the event's record (none when it came without)
  Nothing,   // no record
  ByHandler, // the handler emits it: once per matching pile, with a copy, or only when it applies
};

// Row flags of an incoming code.
enum IncomingFlags : unsigned {
  kNoFlags = 0,
  // Applying it settles the request in flight (pending request 0).
  kSettlesRequest = 1u << 0,
  // It moves cards or seats: the whole-table check applies it to a copy first.
  kTriedOnACopy = 1u << 1,
};

constexpr int kNoAnimation = -1;

struct IncomingFacts {
  int code;
  const char* name;  // the message its record came in, as logs name it
  RecordRule rule;
  int animation;  // kNoAnimation for none
  Handing handing;
  unsigned flags;
  bool settlesRequest() const { return (flags & kSettlesRequest) != 0; }
  bool triedOnACopy() const { return (flags & kTriedOnACopy) != 0; }
};

struct AnimationFacts {
  int code;
  const char* name;
  RecordRule rule;
  bool logged;  // the table layer logs the name when it applies the event
};

template <class Record, class Facts>
struct Row : Facts {
  using type = Record;
};

template <class Record>
constexpr Row<Record, IncomingFacts> in(int code, const char* name, RecordRule rule, int animation = kNoAnimation,
                                        Handing handing = Handing::Record, unsigned flags = kNoFlags) {
  return {{code, name, rule, animation, handing, flags}};
}

template <class Record>
constexpr Row<Record, AnimationFacts> shows(int code, const char* name, RecordRule rule, bool logged) {
  return {{code, name, rule, logged}};
}

constexpr auto kRequired = RecordRule::Required;
constexpr auto kIfPresent = RecordRule::IfPresent;
constexpr auto kOptional = RecordRule::Optional;
constexpr auto kNone = RecordRule::None;
constexpr bool kLogged = true;
constexpr bool kQuiet = false;

// code, record, name, without a record, animation, what goes with it, flags
inline constexpr auto kIncoming = std::make_tuple(
    in<std::string>(IN_AVATAR_READY, "avatar ready", kRequired, ANIMATE_AVATAR_DOWNLOADED),
    in<std::vector<PlayerInfoStruct>>(IN_PLAYERS_SEATED, "mcg:iq:seatupdate", kRequired, ANIMATE_TABLE_UPDATE_RECEIVED,
                                      Handing::Record, kTriedOnACopy),
    in<TurnReceivedStruct>(IN_PLAYER_TURN, "mcg:iq:playerturn", kRequired, ANIMATE_PLAYER_TURN_RECEIVED, Handing::Record,
                           kSettlesRequest | kTriedOnACopy),
    in<CardInfo>(IN_HAND_CARDS, "mcg:iq:handcards", kRequired, ANIMATE_HAND_CARDS, Handing::Record,
                 kSettlesRequest | kTriedOnACopy),
    in<PileVector>(IN_PILE_INFORMATION, "mcg:iq:pileinfo", kRequired, ANIMATE_PILE_INFORMATION_RECEIVED, Handing::Record,
                   kSettlesRequest | kTriedOnACopy),
    in<PileVector>(IN_PILE_UPDATE, "mcg:iq:updatemodelhandcard", kIfPresent, ANIMATE_PILE_UPDATE, Handing::Record,
                   kTriedOnACopy),
    in<PileVector>(IN_TURN_MISSED, "mcg:iq:turnmissedlistener", kRequired, ANIMATE_TURN_MISSED, Handing::ByHandler,
                   kSettlesRequest | kTriedOnACopy),
    in<RoundResult>(IN_ROUND_RESULT, "mcg:iq:winnerinfo", kRequired, ANIMATE_WINNER_TURN, Handing::Record, kTriedOnACopy),
    in<ResultScreenInfo>(IN_FINAL_RESULT, "mcg:iq:result", kIfPresent, ANIMATE_RESULT_SCENE, Handing::Record,
                         kTriedOnACopy),
    in<CheaterClaimedInfo>(IN_CHEAT_JUDGED, "mcg:iq:broadcastclaimcheater", kIfPresent, AMIMATE_CHEAT_INFORMATION,
                           Handing::ByHandler, kSettlesRequest),
    in<GameStartInfo>(IN_GAME_START, "mcg:iq:startgame", kIfPresent, ANIMATE_GAME_START, Handing::Record, kTriedOnACopy),
    in<NoRecord>(IN_LEAVE_CONFIRMED, "mcg:iq:leavetable answer", kNone, kNoAnimation, Handing::Nothing,
                 kSettlesRequest),
    in<NoRecord>(IN_LEAVE_REFUSED, "mcg:iq:leavetable refusal", kNone, kNoAnimation, Handing::Nothing,
                 kSettlesRequest),
    in<StandUpData>(IN_STAND_UP_CONFIRMED, "mcg:iq:standupnextround answer", kRequired, ANIMATE_TABLE_STANDUP_SUCCESS,
                    Handing::Record, kSettlesRequest),
    in<HandcardOrPileUpdate>(IN_CARD_PICK_CONFIRMED, "mcg:iq:cardpicked answer", kRequired, ANIMATE_CARD_PICK_SUCCESS,
                             Handing::Nothing, kSettlesRequest | kTriedOnACopy),
    in<NoRecord>(IN_CARD_PICK_REFUSED, "mcg:iq:cardpicked refusal", kNone, kNoAnimation, Handing::Nothing,
                 kSettlesRequest),
    in<PileVector>(IN_THROW_CONFIRMED, "mcg:iq:cardthrown answer", kRequired, ANIMATE_CARD_THROWN_SUCCESS,
                   Handing::ByHandler, kSettlesRequest | kTriedOnACopy),
    in<std::string>(IN_THROW_REFUSED, "mcg:iq:cardthrown refusal", kOptional, kNoAnimation, Handing::Nothing,
                    kSettlesRequest),
    in<GamePlayerInfoStruct>(IN_PLAYER_INFO, "mcg:iq:playerinfo answer", kRequired, ANIMATE_PLAYER_INFO_SUCCESS,
                             Handing::Record, kSettlesRequest),
    in<NoRecord>(IN_PLAYER_INFO_REFUSED, "mcg:iq:playerinfo refusal", kNone, kNoAnimation, Handing::Nothing,
                 kSettlesRequest),
    in<GameChatActionStruct>(IN_CHAT_ACTION_DONE, "game:iq:chatactions answer", kOptional, ANIMATE_CHAT_ACTION,
                             Handing::Record, kSettlesRequest),
    in<GameChatActionStruct>(IN_CHAT_ACTION_FAILED, "game:iq:chatactions refusal", kRequired, ANIMATE_CHAT_ACTION_ERROR,
                             Handing::Record, kSettlesRequest),
    // The game-over animation only when the game is over for this table.
    in<PlayerLeftInfo>(IN_PLAYER_LEFT, "mcg:iq:playerleft", kRequired, ANIMATE_GAME_OVER, Handing::ByHandler,
                       kSettlesRequest));

// code, record, name, without a record, logged when applied
inline constexpr auto kAnimations = std::make_tuple(
    shows<std::string>(ANIMATE_AVATAR_DOWNLOADED, "ANIMATE_AVATAR_DOWNLOADED", kRequired, kQuiet),
    shows<std::vector<PlayerInfoStruct>>(ANIMATE_TABLE_UPDATE_RECEIVED, "ANIMATE_TABLE_UPDATE_RECEIVED", kRequired,
                                         kLogged),
    // The turn drawn again from the view's own (never with a record).
    shows<TurnReceivedStruct>(ANIMATE_PLAYER_TURN_REDRAW, "ANIMATE_PLAYER_TURN_REDRAW", kOptional, kQuiet),
    shows<TurnReceivedStruct>(ANIMATE_PLAYER_TURN_RECEIVED, "ANIMATE_PLAYER_TURN_RECEIVED", kOptional, kLogged),
    shows<CardInfo>(ANIMATE_HAND_CARDS, "ANIMATE_HAND_CARDS", kOptional, kLogged),
    // The hand drawn again from the view's own (never with a record).
    shows<CardInfo>(ANIMATE_HAND_CARDS_REDRAW, "ANIMATE_HAND_CARDS_REDRAW", kOptional, kQuiet),
    shows<NoRecord>(ANIMATE_CARD_PICK_SUCCESS, "ANIMATE_CARD_PICK_SUCCESS", kNone, kQuiet),
    shows<PileVector>(ANIMATE_CARD_THROWN_SUCCESS, "ANIMATE_CARD_THROWN_SUCCESS", kOptional, kQuiet),
    shows<RoundResult>(ANIMATE_WINNER_TURN, "ANIMATE_WINNER_TURN", kRequired, kLogged),
    shows<PileVector>(ANIMATE_PILE_INFORMATION_RECEIVED, "ANIMATE_PILE_INFORMATION_RECEIVED", kOptional, kLogged),
    shows<PileVector>(ANIMATE_PILE_UPDATE, "ANIMATE_PILE_UPDATE", kOptional, kQuiet),
    shows<PileVector>(ANIMATE_TURN_MISSED, "ANIMATE_TURN_MISSED", kRequired, kQuiet),
    shows<ResultScreenInfo>(ANIMATE_RESULT_SCENE, "ANIMATE_RESULT_SCENE", kOptional, kLogged),
    shows<CheaterClaimedInfo>(AMIMATE_CHEAT_INFORMATION, "AMIMATE_CHEAT_INFORMATION", kRequired, kLogged),
    shows<GameStartInfo>(ANIMATE_GAME_START, "ANIMATE_GAME_START", kOptional, kQuiet),
    shows<GamePlayerInfoStruct>(ANIMATE_PLAYER_INFO_SUCCESS, "ANIMATE_PLAYER_INFO_SUCCESS", kRequired, kLogged),
    shows<StandUpData>(ANIMATE_TABLE_STANDUP_SUCCESS, "ANIMATE_TABLE_STANDUP_SUCCESS", kRequired, kLogged),
    shows<GameChatActionStruct>(ANIMATE_CHAT_ACTION, "ANIMATE_CHAT_ACTION", kRequired, kQuiet),
    shows<GameChatActionStruct>(ANIMATE_CHAT_ACTION_ERROR, "ANIMATE_CHAT_ACTION_ERROR", kRequired, kQuiet),
    // Also queued without a record by a table drawn again after its game ended.
    shows<PlayerLeftInfo>(ANIMATE_GAME_OVER, "ANIMATE_GAME_OVER", kOptional, kQuiet));

// ---------------------------------------------------------------- looking rows up

template <class Table>
constexpr size_t kRows = std::tuple_size_v<std::decay_t<Table>>;

template <class Table, size_t... I>
constexpr size_t rowIndex(const Table& table, int code, std::index_sequence<I...>) {
  size_t found = sizeof...(I);
  ((found = found == sizeof...(I) && std::get<I>(table).code == code ? I : found), ...);
  return found;
}

// The index of `code`'s row, or the number of rows when it has none.
template <class Table>
constexpr size_t rowIndex(const Table& table, int code) {
  return rowIndex(table, code, std::make_index_sequence<kRows<Table>>());
}

template <class Table, size_t... I>
constexpr bool codesAreUnique(const Table& table, std::index_sequence<I...>) {
  return ((rowIndex(table, std::get<I>(table).code) == I) && ...);
}
static_assert(codesAreUnique(kIncoming, std::make_index_sequence<kRows<decltype(kIncoming)>>()),
              "one row per incoming code");
static_assert(codesAreUnique(kAnimations, std::make_index_sequence<kRows<decltype(kAnimations)>>()),
              "one row per animation code");

// Calls f(row) with `code`'s row (typed: its ::type is the record); false
// when the table has no row for it.
template <class Table, class F>
bool visitRow(const Table& table, int code, F&& f) {
  return std::apply([&](const auto&... row) { return ((row.code == code ? (f(row), true) : false) || ...); }, table);
}

// The record type of `Code`'s row; a code without a row does not compile.
template <const auto& Table, int Code>
struct RowOf {
  static constexpr size_t index = rowIndex(Table, Code);
  static_assert(index < kRows<decltype(Table)>, "this code has no row in its table");
  using type = typename std::tuple_element_t<index, std::decay_t<decltype(Table)>>::type;
};

template <int Code>
using IncomingRecord = typename RowOf<kIncoming, Code>::type;
template <int Code>
using AnimationRecord = typename RowOf<kAnimations, Code>::type;

// A code's facts, null when its table has no row for it.
const IncomingFacts* incomingRow(int code);
const AnimationFacts* animationRow(int code);

// The type of the record `code` carries in the table: &typeid(NoRecord) for
// none, null for a code the table does not list.
template <class Table>
const std::type_info* recordTypeOf(const Table& table, int code) {
  const std::type_info* found = nullptr;
  visitRow(table, code, [&](const auto& row) { found = &typeid(typename std::decay_t<decltype(row)>::type); });
  return found;
}

// The record an event of `code` may hold: `record` itself, or nothing (with an
// error logged) when it is of another type than the code carries.
OwnedRecord checkedRecord(const char* kind, int code, const std::type_info* carried, OwnedRecord record);
// Reading an event's record as `asked` when its code carries `carried` is a
// fault of the reader: logged, and fatal in a debug build.
void checkRead(const char* kind, int code, const std::type_info* carried, const std::type_info& asked);

// The two tables, for the events that hold records.
struct IncomingKind {
  using Code = IncomingNetworkEventForGame;
  static constexpr const auto& table = kIncoming;
  template <int C>
  using Record = IncomingRecord<C>;
  static constexpr const char* name = "incoming event";
};
struct AnimationKind {
  using Code = GameAnimationEvent;
  static constexpr const auto& table = kAnimations;
  template <int C>
  using Record = AnimationRecord<C>;
  static constexpr const char* name = "animation";
};

// The shared part of both event kinds with a record.
template <class Kind>
class RecordHolder {
 public:
  // The record as the type `Code`'s row names (the compiler knows it), or
  // null when the event came without one. The event's own code must carry
  // that type too: it is `Code`, or a code handled alike.
  template <typename Kind::Code Code>
  typename Kind::template Record<Code>* record() const {
    return record<typename Kind::template Record<Code>>();
  }
  template <typename Kind::Code Code>
  std::unique_ptr<typename Kind::template Record<Code>> takeRecord() {
    return takeRecord<typename Kind::template Record<Code>>();
  }
  // The same by type, checked when the program runs.
  template <class T>
  T* record() const {
    checkRead(Kind::name, code_, recordTypeOf(Kind::table, code_), typeid(T));
    return item_.template get<T>();
  }
  template <class T>
  std::unique_ptr<T> takeRecord() {
    checkRead(Kind::name, code_, recordTypeOf(Kind::table, code_), typeid(T));
    return item_.template take<T>();
  }
  // Calls f(record) with the record as its row's type, when there is one.
  template <class F>
  void visitRecord(F&& f) {
    visitRow(Kind::table, code_, [&](const auto& row) {
      using Record = typename std::decay_t<decltype(row)>::type;
      if constexpr (!std::is_same_v<Record, NoRecord>) {
        if (Record* held = item_.template get<Record>()) f(*held);
      }
    });
  }
  bool hasRecord() const { return !item_.empty(); }
  int code() const { return code_; }
  // The record untyped, to hand on with another event.
  OwnedRecord& getItem() { return item_; }
  const OwnedRecord& getItem() const { return item_; }

 protected:
  RecordHolder(int code, OwnedRecord item)
      : code_(code), item_(checkedRecord(Kind::name, code, recordTypeOf(Kind::table, code), std::move(item))) {}

 private:
  int code_;
  OwnedRecord item_;
};

}  // namespace events

class IncomingNetworkEvent : public events::RecordHolder<events::IncomingKind> {
 public:
  IncomingNetworkEvent() : IncomingNetworkEvent(0, OwnedRecord()) {}
  IncomingNetworkEvent(int event, OwnedRecord item) : RecordHolder(event, std::move(item)) {}

  int getEvent() const { return code(); }
};

template <class T>
std::unique_ptr<IncomingNetworkEvent> makeIncomingEvent(int event, T record) {
  return std::make_unique<IncomingNetworkEvent>(event, makeRecord(std::move(record)));
}
inline std::unique_ptr<IncomingNetworkEvent> makeIncomingEvent(int event) {
  return std::make_unique<IncomingNetworkEvent>(event, OwnedRecord());
}
// An event of `Code` with the record its row names (none when null).
template <IncomingNetworkEventForGame Code>
std::unique_ptr<IncomingNetworkEvent> incomingEvent(std::unique_ptr<events::IncomingRecord<Code>> record) {
  return std::make_unique<IncomingNetworkEvent>(Code, OwnedRecord(std::move(record)));
}

class GameAnimation : public events::RecordHolder<events::AnimationKind> {
 public:
  GameAnimation() : GameAnimation(ANIMATE_AVATAR_DOWNLOADED, OwnedRecord()) {}
  GameAnimation(GameAnimationEvent event, OwnedRecord item) : RecordHolder(event, std::move(item)) {}

  GameAnimationEvent getEvent() const { return static_cast<GameAnimationEvent>(code()); }
  bool getEanFlag() const { return eanFlag_; }
  void setEanFlag(bool flag) { eanFlag_ = flag; }

 private:
  bool eanFlag_ = false;
};

// A queued request. The queueing calls store their arguments rotated: int
// holds the second, int1 the third and int2 the first.
class OutgoingNetworkEvent {
 public:
  int getEvent() const { return event_; }
  void setEvent(int event) { event_ = event; }
  bool getbool() const { return flag_; }
  void setbool(bool flag) { flag_ = flag; }
  int getint() const { return int_; }
  void setint(int v) { int_ = v; }
  int getInt1() const { return int1_; }
  void setInt1(int v) { int1_ = v; }
  int getInt2() const { return int2_; }
  void setInt2(int v) { int2_ = v; }
  std::string getstring() const { return string_; }
  void setstring(const std::string& v) { string_ = v; }

 private:
  int event_ = 0;
  bool flag_ = false;
  int int_ = 0;
  int int1_ = 0;
  int int2_ = 0;
  std::string string_;
};
