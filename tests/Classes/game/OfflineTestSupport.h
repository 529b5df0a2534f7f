// Test side of the offline table: a relay that stands where the hub will
// (it wraps the engine's records as table events and feeds the current
// table, as the hub's push handlers do), a referee that checks every played
// card against the previous table, and helpers for scripted tables.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Classes/game/Generator.h"
#include "Classes/game/OfflineRules.h"
#include "Classes/game/OfflineTableHub.h"
#include "GameLib/services/scripting/LuaHelper.h"
#include "GameLib/services/scripting/LuaManager.h"
#include "tests/support/TestHome.h"

namespace offlinetest {

// Every function of the bots' script the engine calls, as a Lua list.
extern const char* const kScriptContractFunctions;

// Base value of a readable card name: "AS", "10H", "QC", "2D".
int card(const std::string& name);
std::vector<int> cards(const std::vector<std::string>& names);

struct HubCall {
  std::string name;  // the handler
  int64_t ms;        // engine clock when it was called
  std::string playerId;
  int card = 0;  // the played card, when the call carries one
};

class OfflineRelay : public OfflineTableHub {
 public:
  static constexpr const char* kLocalId = "android-1";

  explicit OfflineRelay(uint32_t seed = 1) : random_(seed) {}
  ~OfflineRelay() override;

  // The current table; the relay owns it as the hub will.
  Generator* table() const { return table_.get(); }
  void setTable(std::unique_ptr<Generator> table);
  void startFreshGame();

  // --- GameHub ---
  void setTableId(const std::string&) override {}
  void setGameMode(int) override {}
  void setGameType(const std::string&) override {}
  bool isMyPlayer(const std::string& playerId) override { return playerId == kLocalId; }
  void updateUIOnNetworkEvent(std::unique_ptr<GameAnimation>) override { ++animations; }
  bool leavegame(const std::string& tableId) override { return sent("leavegame(" + tableId + ")"); }
  bool SendCardPicked(int, int, int) override { return sent("SendCardPicked"); }
  bool SendCardThrown(int, int, int) override { return sent("SendCardThrown"); }
  bool SendGetPlayerInfo(const std::string& id) override { return sent("SendGetPlayerInfo(" + id + ")"); }
  void reSyncGame(const std::string& text) override { resyncs.push_back(text); }
  // The offline table refuses none of its own records.
  void askForTableState() override { faults.push_back("the table's state was asked for"); }
  bool IsApplicationRunningInBackground() override { return false; }
  std::optional<std::string> getMineAddress() override { return std::nullopt; }
  std::string getPlayerAvatar(const std::string&) override { return ""; }
  void ShowActionBarNotification(const std::string&, bool, const std::string&,
                                 const std::string&) override {}
  void showChatBubble(const GameMsgStruct&) override {}
  void updateChatTable() override {}
  std::optional<std::string> getFriendNameByNode(const std::string&) override { return std::nullopt; }

  // --- OfflineTableHub ---
  void onGameStart(std::unique_ptr<GameStartInfo> record) override;
  void onPlayerTurnReceived(std::unique_ptr<TurnReceivedStruct> record) override;
  void onUpdatePileModel(std::unique_ptr<PileVector> record) override;
  void onTurnMiss(std::unique_ptr<PileVector> record) override;
  void onRoundResultReceived(std::unique_ptr<RoundResult> record) override;
  void onFinalResultReceived(std::unique_ptr<ResultScreenInfo> record) override;
  void onCardThrownSuccess(std::unique_ptr<PileVector> record) override;
  void onCardThrownError(const std::string& text) override;
  std::string getLuaUrl() override { return luaUrl; }
  std::vector<int> getShuffledNumbers(int n) override;
  std::string getAndroidId() override { return kLocalId; }
  double GetUTCTimeIntervalSince1970() override;
  void startSchedulerForResync() override;
  void onBotBrainFailed() override { ++brainFailures; }

  // The calls of one name, in order.
  std::vector<HubCall> callsNamed(const std::string& name) const;

  std::string luaUrl;
  bool sendersAccept = false;  // offline, nothing reaches a server
  // Runs after every record the relay has handed to the table.
  std::function<void()> afterEveryRecord;

  std::vector<HubCall> calls;
  std::vector<std::string> requests;
  std::vector<std::string> resyncs;
  std::vector<std::string> throwErrors;
  std::vector<TurnReceivedStruct> turns;
  std::vector<GameStartInfo> gameStarts;
  std::vector<RoundResult> roundResults;
  std::vector<ResultScreenInfo> finalResults;
  int animations = 0;
  int freshGames = 0;
  int brainFailures = 0;
  // Referee findings: illegal plays, plays out of turn.
  std::vector<std::string> faults;

 private:
  bool sent(const std::string& call) {
    requests.push_back(call);
    return sendersAccept;
  }
  void record(const std::string& name, const std::string& playerId = "", int card = 0);
  template <class T>
  void push(int code, std::unique_ptr<T> record, const std::string& tableId, bool inFront);
  void refereePlay(const std::string& playerId, int card);
  void snapshot();

  std::unique_ptr<Generator> table_;
  std::mt19937 random_;
  // The table as it was after the last record (the referee's view).
  std::map<std::string, std::vector<int>> hands_;
  offline::TableCards onTable_;
  bool aceOfSpadesCompleted_ = false;
  std::string turnOf_;
};

// The local player as a person at the keys: at each announced turn mostly a
// legal card, now and then an illegal one first (refused, the turn goes on),
// now and then nothing (the turn runs out and the script plays it).
class RandomLocalPlayer {
 public:
  explicit RandomLocalPlayer(uint32_t seed) : random_(seed) {}
  // Call between frames; plays when a turn of the local player is new.
  void play(Generator& table, const OfflineRelay& relay);

 private:
  std::mt19937 random_;
  size_t handledTurns_ = 0;
};

// Every card once in the hands, the trick pile and the discard pile, and the
// cards on the table lie on the trick pile.
::testing::AssertionResult allCardsAccountedFor(const Game& game);
std::vector<int> handOf(const Game& game, int seat);
std::vector<int> pileCards(const Game& game, int tag);

// What a save must bring back: the engine's table and the step it is in.
struct TableState {
  std::vector<std::string> seats;  // player ids by seat
  std::vector<std::vector<int>> hands;
  std::vector<int> trickPile, discardPile;
  std::map<std::string, int> onTable;
  std::string turn, roundStart, laadTaker;
  bool laad = false;
  GeneratorState state = GENERATOR_START_GAME;
  std::vector<std::pair<int, std::string>> winners;
  // Those the judging of the trick on the table will name.
  std::vector<std::pair<int, std::string>> trickWinners;

  bool operator==(const TableState& o) const;
};
TableState stateOf(const Generator& g);
void PrintTo(const TableState& s, std::ostream* os);

// A saved-looking table: the seats' hands as given, the trick's cards on the
// trick pile in seat order from the round's starter (and in the
// cards-on-table map), every other card in the
// discard pile. Seat 0 is the local player, seats 1-3 "bot_1".."bot_3".
struct ScriptedTable {
  std::vector<std::vector<int>> hands = {{}, {}, {}, {}};
  std::map<std::string, int> trick;  // player id -> card
  std::string toMove;
  std::string roundStart;
  std::string state = "GENEREATOR_PLAYER_TURN";
  std::vector<Winners> winners;
  bool wasLaad = false;
  std::string laadTaker;
};
TableInfo scriptedTable(const ScriptedTable& spec);
std::string seatId(int seat);

// A fresh home with the app's own scripts on the search path and a clean
// script manager; `loadOwnScript` registers the bots' script under its name.
class OfflineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  bool loadOwnScript();
  void seedScript(uint32_t seed);
  void runLua(const std::string& text);
  // Frames of 10 ms, one engine tick each.
  void runFrames(int frames);
  // Runs 10 ms frames until `done` holds or `maxFrames` ran; true if it held.
  bool runUntil(const std::function<bool()>& done, int maxFrames = 200000);
  // As runUntil, but jumps the clock to the engine's next deadline.
  bool runFastUntil(const std::function<bool()>& done, int maxFrames = 200000);

  std::unique_ptr<testsupport::TestHome> home;
  std::unique_ptr<OfflineRelay> relay;
};

}  // namespace offlinetest
