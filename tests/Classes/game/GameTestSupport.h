// Test-side helpers for the table model: whole-record comparison, a recording
// hub, and small builders for table records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Classes/game/Card.h"
#include "Classes/game/Game.h"
#include "Classes/game/GameHub.h"
#include "GameLib/tasks/records/TableRecords.h"

bool operator==(const BaseCard& a, const BaseCard& b);
bool operator==(const PileInfo& a, const PileInfo& b);
bool operator==(const PileVector& a, const PileVector& b);
bool operator==(const Winners& a, const Winners& b);
bool operator==(const FinalResult& a, const FinalResult& b);
bool operator==(const ResultScreenInfo& a, const ResultScreenInfo& b);
bool operator==(const CheaterClaimedInfo& a, const CheaterClaimedInfo& b);
bool operator==(const TurnReceivedStruct& a, const TurnReceivedStruct& b);
bool operator==(const PlayerInfoStruct& a, const PlayerInfoStruct& b);
bool operator==(const GameChatActionStruct& a, const GameChatActionStruct& b);
bool operator==(const GameMsgStruct& a, const GameMsgStruct& b);
// All four fields of a card.
bool sameCard(const Card& a, const Card& b);
bool operator==(const Card& a, const Card& b);
void PrintTo(const Card& card, std::ostream* os);
void PrintTo(const BaseCard& card, std::ostream* os);

// A hub that records what the model asks of it.
class RecordingHub : public GameHub {
 public:
  void setTableId(const std::string& id) override { tableId = id; }
  void setGameMode(int mode) override { gameMode = mode; }
  void setGameType(const std::string& type) override { gameType = type; }
  bool isMyPlayer(const std::string& playerId) override { return playerId == myPlayerId; }
  void updateUIOnNetworkEvent(std::unique_ptr<GameAnimation> animation) override {
    animations.push_back(std::move(animation));
  }
  bool leavegame(const std::string& tableId) override {
    return sent("leavegame(" + tableId + ")");
  }
  bool SendCardPicked(int a, int b, int c) override {
    return sent("SendCardPicked(" + std::to_string(a) + "," + std::to_string(b) + "," +
                std::to_string(c) + ")");
  }
  bool SendCardThrown(int baseValue, int pileId, int cardId) override {
    return sent("SendCardThrown(" + std::to_string(baseValue) + "," + std::to_string(pileId) +
                "," + std::to_string(cardId) + ")");
  }
  bool SendGetPlayerInfo(const std::string& playerId) override {
    return sent("SendGetPlayerInfo(" + playerId + ")");
  }
  void reSyncGame(const std::string& text) override { resyncs.push_back(text); }
  void askForTableState() override { ++tableStateAsks; }
  bool IsApplicationRunningInBackground() override { return inBackground; }
  std::optional<std::string> getMineAddress() override { return mineAddress; }
  std::string getPlayerAvatar(const std::string& userId) override { return "avatar-of-" + userId; }
  void ShowActionBarNotification(const std::string& text, bool ownTurn, const std::string& table,
                                 const std::string& picture) override {
    notifications.push_back(text + "|" + (ownTurn ? "own" : "other") + "|" + table + "|" +
                            picture);
  }
  void showChatBubble(const GameMsgStruct& entry) override { bubbles.push_back(entry); }
  void updateChatTable() override { ++chatRefreshes; }
  std::optional<std::string> getFriendNameByNode(const std::string& node) override {
    if (node == friendNode) return friendName;
    return std::nullopt;
  }

  // The animation codes emitted so far, in order.
  std::vector<int> animationCodes() const;

  std::string myPlayerId = "me@t";
  bool sendersAccept = true;
  bool inBackground = false;
  std::optional<std::string> mineAddress;
  std::string friendNode;
  std::string friendName;

  std::string tableId;
  int gameMode = -1;
  std::string gameType;
  std::vector<std::string> requests;
  std::vector<std::unique_ptr<GameAnimation>> animations;
  std::vector<std::string> resyncs;
  int tableStateAsks = 0;
  std::vector<std::string> notifications;
  std::vector<GameMsgStruct> bubbles;
  int chatRefreshes = 0;

 private:
  bool sent(const std::string& call) {
    requests.push_back(call);
    return sendersAccept;
  }
};

// Builders. Cards are given by card id and base value.
// A card as a message's reader makes it from the base value it was sent.
BaseCard sentCard(int cardId, int sentBaseValue);
BaseCard baseCard(int cardId, int baseValue);
PileInfo pileRecord(int pileId, std::vector<BaseCard> cards = {}, int shape = 0);
PlayerInfoStruct seatRecord(const std::string& playerId, int seatIndex,
                            const std::string& money = "1000", int cardCount = 0);

// A table "t" with four seats (me@t at seat 0, then b, c, d) and three piles:
// 1 the trick pile (shape 2), 2 the discard pile, 3 the deck.
TableInfo fourSeatTable();
std::vector<int> cardIdsOf(const std::vector<Card>& cards);
