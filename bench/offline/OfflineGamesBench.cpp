// Whole offline games on one core: the engine, the table model, the real
// script context and our bots' script on every seat (the local player's
// turns run out and the script plays them). The clock jumps to each
// deadline, so a game costs only the engine's own work. Aim: 1,000 games/s.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "Classes/game/Generator.h"
#include "GameLib/services/scripting/LuaHelper.h"
#include "GameLib/services/scripting/LuaManager.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"

namespace {

// Feeds the table as the hub's push handlers do; nothing is shown.
class BenchHub : public OfflineTableHub {
 public:
  std::unique_ptr<Generator> table;
  int finals = 0;

  void setTableId(const std::string&) override {}
  void setGameMode(int) override {}
  void setGameType(const std::string&) override {}
  bool isMyPlayer(const std::string& id) override { return id == "android-1"; }
  void updateUIOnNetworkEvent(std::unique_ptr<GameAnimation>) override {}
  bool leavegame(const std::string&) override { return false; }
  bool SendCardPicked(int, int, int) override { return false; }
  bool SendCardThrown(int, int, int) override { return false; }
  bool SendGetPlayerInfo(const std::string&) override { return false; }
  void reSyncGame(const std::string&) override {}
  bool IsApplicationRunningInBackground() override { return false; }
  std::optional<std::string> getMineAddress() override { return std::nullopt; }
  std::string getPlayerAvatar(const std::string&) override { return ""; }
  void ShowActionBarNotification(const std::string&, bool, const std::string&, const std::string&) override {}
  void showChatBubble(const GameMsgStruct&) override {}
  void updateChatTable() override {}
  std::optional<std::string> getFriendNameByNode(const std::string&) override { return std::nullopt; }

  template <class T>
  void push(int code, std::unique_ptr<T> record, bool inFront = false) {
    auto event = std::make_unique<IncomingNetworkEvent>(code, OwnedRecord(std::move(record)));
    if (inFront) table->insertOnIncomingNetworkEvent(std::move(event));
    else table->addOnIncomingNetworkEvent(std::move(event));
  }
  void onGameStart(std::unique_ptr<GameStartInfo> r) override { push(IN_GAME_START, std::move(r)); }
  void onPlayerTurnReceived(std::unique_ptr<TurnReceivedStruct> r) override { push(IN_PLAYER_TURN, std::move(r)); }
  void onUpdatePileModel(std::unique_ptr<PileVector> r) override { push(IN_PILE_UPDATE, std::move(r)); }
  void onTurnMiss(std::unique_ptr<PileVector> r) override { push(IN_TURN_MISSED, std::move(r)); }
  void onRoundResultReceived(std::unique_ptr<RoundResult> r) override { push(IN_ROUND_RESULT, std::move(r)); }
  void onFinalResultReceived(std::unique_ptr<ResultScreenInfo> r) override {
    ++finals;
    push(IN_FINAL_RESULT, std::move(r));
  }
  void onCardThrownSuccess(std::unique_ptr<PileVector> r) override { push(IN_THROW_CONFIRMED, std::move(r), true); }
  void onCardThrownError(const std::string& text) override {
    push(IN_THROW_REFUSED, std::make_unique<std::string>(text), true);
  }
  std::string getLuaUrl() override { return zorva::LuaHelper::kOwnScriptName; }
  std::vector<int> getShuffledNumbers(int n) override {
    std::vector<int> v;
    for (int i = 1; i <= n; ++i) v.push_back(i);
    return v;
  }
  std::string getAndroidId() override { return "android-1"; }
  double GetUTCTimeIntervalSince1970() override { return plat::EngineClock::nowMs() / 1000.0; }
  void startSchedulerForResync() override {}
};

bool setUp() {
  static bool ready = [] {
    plat::SystemLog::setEchoToStderr(false);
    char folder[] = "/tmp/tivoka-bench-XXXXXX";
    if (!mkdtemp(folder)) return false;
    setenv("TIVOKA_HOME", folder, 1);
    plat::FileUtils::getInstance()->addSearchPath(std::string(TIVOKA_SOURCE_DIR) + "/Resources/scripts/");
    bool loaded = false;
    zorva::LuaManager::getInstance()->initializeLua(zorva::LuaHelper::kOwnScriptName,
                                                    [&](bool ok) { loaded = ok; });
    return loaded;
  }();
  return ready;
}

void BM_OfflineGames(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("bots' script did not load");
    return;
  }
  BenchHub hub;
  plat::Director* director = plat::Director::getInstance();
  int64_t frames = 0;
  for (auto _ : state) {
    const int before = hub.finals;
    hub.table = Generator::createGenerator(hub);
    director->runFrame(Generator::kStartDelaySec);
    while (hub.finals == before) {
      if (hub.table->isWaitingForDeadline()) {
        const auto deadline = static_cast<int64_t>(std::ceil(hub.table->getNextItemProcessTime() * 1000.0));
        if (deadline > plat::EngineClock::nowMs()) plat::EngineClock::setMs(deadline);
      }
      director->runFrame(Generator::kTickSec);
      ++frames;
    }
    hub.table.reset();
  }
  state.counters["games/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["ticks/game"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OfflineGames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  zorva::LuaManager::destruct();
  return 0;
}
