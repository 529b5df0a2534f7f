// The table model's three event kinds: incoming events (a server answer or
// push and its record), animation events for the table screen, and outgoing
// requests. Incoming and animation events own their record, whose type their
// code fixes (the tables below): a record of another type is dropped when the
// event is made, and reading one as another type fails loudly.
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "Classes/game/OwnedRecord.h"
#include "GameLib/tasks/records/TableRecords.h"

// Incoming event codes. Each comment names the record the event carries.
enum IncomingNetworkEventForGame : int {
  IN_AVATAR_READY = 3,           // std::string: the player id
  IN_PLAYERS_SEATED = 4,         // std::vector<PlayerInfoStruct>
  IN_PLAYER_TURN = 5,            // TurnReceivedStruct
  IN_HAND_CARDS = 8,             // CardInfo
  IN_PILE_INFORMATION = 9,       // PileVector
  IN_PILE_UPDATE = 10,           // PileVector, optional
  IN_TURN_MISSED = 12,           // PileVector
  IN_ROUND_RESULT = 13,          // RoundResult
  IN_FINAL_RESULT = 14,          // ResultScreenInfo, optional
  IN_CHEAT_JUDGED = 15,          // CheaterClaimedInfo, optional
  IN_GAME_START = 16,            // GameStartInfo, optional
  IN_LEAVE_CONFIRMED = 18,       // none
  IN_LEAVE_REFUSED = 19,         // none
  IN_STAND_UP_CONFIRMED = 20,    // StandUpData
  IN_CARD_PICK_CONFIRMED = 25,   // HandcardOrPileUpdate
  IN_CARD_PICK_REFUSED = 26,     // none
  IN_THROW_CONFIRMED = 28,       // PileVector
  IN_THROW_REFUSED = 29,         // std::string: the server's error text
  IN_PLAYER_INFO = 39,           // GamePlayerInfoStruct
  IN_PLAYER_INFO_REFUSED = 40,   // none
  IN_CHAT_ACTION_DONE = 49,      // GameChatActionStruct, optional
  IN_CHAT_ACTION_FAILED = 50,    // GameChatActionStruct
  IN_PLAYER_LEFT = 56,           // PlayerLeftInfo
};

enum GameAnimationEvent : int {
  ANIMATE_AVATAR_DOWNLOADED = 0,
  ANIMATE_TABLE_UPDATE_RECEIVED = 1,
  ANIMATE_PLAYER_TURN_RECEIVED = 3,
  ANIMATE_HAND_CARDS = 5,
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

// The record a code's event carries; NoRecord for one that carries none.
template <int Code, class Record>
struct Carries {
  static constexpr int code = Code;
  using type = Record;
};
struct NoRecord {};

using IncomingRecords = std::tuple<
    Carries<IN_AVATAR_READY, std::string>, Carries<IN_PLAYERS_SEATED, std::vector<PlayerInfoStruct>>,
    Carries<IN_PLAYER_TURN, TurnReceivedStruct>, Carries<IN_HAND_CARDS, CardInfo>,
    Carries<IN_PILE_INFORMATION, PileVector>, Carries<IN_PILE_UPDATE, PileVector>,
    Carries<IN_TURN_MISSED, PileVector>, Carries<IN_ROUND_RESULT, RoundResult>,
    Carries<IN_FINAL_RESULT, ResultScreenInfo>, Carries<IN_CHEAT_JUDGED, CheaterClaimedInfo>,
    Carries<IN_GAME_START, GameStartInfo>, Carries<IN_LEAVE_CONFIRMED, NoRecord>,
    Carries<IN_LEAVE_REFUSED, NoRecord>, Carries<IN_STAND_UP_CONFIRMED, StandUpData>,
    Carries<IN_CARD_PICK_CONFIRMED, HandcardOrPileUpdate>, Carries<IN_CARD_PICK_REFUSED, NoRecord>,
    Carries<IN_THROW_CONFIRMED, PileVector>, Carries<IN_THROW_REFUSED, std::string>,
    Carries<IN_PLAYER_INFO, GamePlayerInfoStruct>, Carries<IN_PLAYER_INFO_REFUSED, NoRecord>,
    Carries<IN_CHAT_ACTION_DONE, GameChatActionStruct>, Carries<IN_CHAT_ACTION_FAILED, GameChatActionStruct>,
    Carries<IN_PLAYER_LEFT, PlayerLeftInfo>>;

using AnimationRecords = std::tuple<
    Carries<ANIMATE_AVATAR_DOWNLOADED, std::string>,
    Carries<ANIMATE_TABLE_UPDATE_RECEIVED, std::vector<PlayerInfoStruct>>,
    Carries<ANIMATE_PLAYER_TURN_RECEIVED, TurnReceivedStruct>, Carries<ANIMATE_HAND_CARDS, CardInfo>,
    Carries<ANIMATE_CARD_PICK_SUCCESS, NoRecord>, Carries<ANIMATE_CARD_THROWN_SUCCESS, PileVector>,
    Carries<ANIMATE_WINNER_TURN, RoundResult>, Carries<ANIMATE_PILE_INFORMATION_RECEIVED, PileVector>,
    Carries<ANIMATE_PILE_UPDATE, PileVector>, Carries<ANIMATE_TURN_MISSED, PileVector>,
    Carries<ANIMATE_RESULT_SCENE, ResultScreenInfo>, Carries<AMIMATE_CHEAT_INFORMATION, CheaterClaimedInfo>,
    Carries<ANIMATE_GAME_START, GameStartInfo>, Carries<ANIMATE_PLAYER_INFO_SUCCESS, GamePlayerInfoStruct>,
    Carries<ANIMATE_TABLE_STANDUP_SUCCESS, StandUpData>, Carries<ANIMATE_CHAT_ACTION, GameChatActionStruct>,
    Carries<ANIMATE_CHAT_ACTION_ERROR, GameChatActionStruct>, Carries<ANIMATE_GAME_OVER, PlayerLeftInfo>>;

// The type of the record `code` carries in the table: &typeid(NoRecord) for
// none, null for a code the table does not list.
template <class Table>
const std::type_info* recordTypeOf(int code) {
  return std::apply(
      [code](auto... entry) {
        const std::type_info* found = nullptr;
        ((found = !found && decltype(entry)::code == code ? &typeid(typename decltype(entry)::type) : found), ...);
        return found;
      },
      Table());
}

// The record an event of `code` may hold: `record` itself, or nothing (with an
// error logged) when it is of another type than the code carries.
OwnedRecord checkedRecord(const char* kind, int code, const std::type_info* carried, OwnedRecord record);
// Reading an event's record as `asked` when its code carries `carried` is a
// fault of the reader: logged, and fatal in a debug build.
void checkRead(const char* kind, int code, const std::type_info* carried, const std::type_info& asked);

// The shared part of both event kinds with a record.
template <class Table>
class RecordHolder {
 public:
  // The record as a T, or null when the event came without one. T must be
  // the type the event's code carries.
  template <class T>
  T* record() const {
    checkRead(kind(), code_, recordTypeOf<Table>(code_), typeid(T));
    return item_.template get<T>();
  }
  // Gives up the record (of the type the code carries), null without one.
  template <class T>
  std::unique_ptr<T> takeRecord() {
    checkRead(kind(), code_, recordTypeOf<Table>(code_), typeid(T));
    return item_.template take<T>();
  }
  bool hasRecord() const { return !item_.empty(); }
  int code() const { return code_; }
  // The record untyped, to hand on with another event.
  OwnedRecord& getItem() { return item_; }
  const OwnedRecord& getItem() const { return item_; }

 protected:
  RecordHolder(int code, OwnedRecord item)
      : code_(code), item_(checkedRecord(kind(), code, recordTypeOf<Table>(code), std::move(item))) {}

 private:
  static const char* kind() {
    return std::is_same_v<Table, IncomingRecords> ? "incoming event" : "animation";
  }
  int code_;
  OwnedRecord item_;
};

}  // namespace events

class IncomingNetworkEvent : public events::RecordHolder<events::IncomingRecords> {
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

class GameAnimation : public events::RecordHolder<events::AnimationRecords> {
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
