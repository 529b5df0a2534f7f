// The table model's three event kinds: incoming events (a server answer or
// push and its record), animation events for the table screen, and outgoing
// requests. Incoming and animation events own their record.
#pragma once

#include <memory>
#include <string>

#include "Classes/game/OwnedRecord.h"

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

class IncomingNetworkEvent {
 public:
  IncomingNetworkEvent() = default;
  IncomingNetworkEvent(int event, OwnedRecord item) : event_(event), item_(std::move(item)) {}

  int getEvent() const { return event_; }
  void setEvent(int event) { event_ = event; }
  OwnedRecord& getItem() { return item_; }
  void setItem(OwnedRecord item) { item_ = std::move(item); }

 private:
  int event_ = 0;
  OwnedRecord item_;
};

template <class T>
std::unique_ptr<IncomingNetworkEvent> makeIncomingEvent(int event, T record) {
  return std::make_unique<IncomingNetworkEvent>(event, makeRecord(std::move(record)));
}
inline std::unique_ptr<IncomingNetworkEvent> makeIncomingEvent(int event) {
  return std::make_unique<IncomingNetworkEvent>(event, OwnedRecord());
}

class GameAnimation {
 public:
  GameAnimation() = default;
  GameAnimation(GameAnimationEvent event, OwnedRecord item)
      : event_(event), item_(std::move(item)) {}

  GameAnimationEvent getEvent() const { return event_; }
  void setEvent(GameAnimationEvent event) { event_ = event; }
  OwnedRecord& getItem() { return item_; }
  const OwnedRecord& getItem() const { return item_; }
  void setItem(OwnedRecord item) { item_ = std::move(item); }
  bool getEanFlag() const { return eanFlag_; }
  void setEanFlag(bool flag) { eanFlag_ = flag; }

 private:
  GameAnimationEvent event_ = ANIMATE_AVATAR_DOWNLOADED;
  OwnedRecord item_;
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
