// Whole offline games on one core: the engine, the table model and, with the
// bots, the real script context and our bots' script on every seat (the local
// player's turns run out and the script plays them). Without a script the
// engine chooses every card itself (the lowest legal card), which is the
// baseline. Every game deals a seeded random deck: the bots' script shuffles
// after math.randomseed(seed), the engine's local shuffle takes its seed from
// the driven clock. The clock jumps to each deadline, so a game costs only
// the work of the engine (and the script). The closing line gives the games
// a second of CPU time of both, from the medians of their repetitions; the
// bots' figure must not fall.
//
// --profile=bots:N or --profile=engine:N plays N games and exits (for perf or
// callgrind runs without the benchmark's timing loop). --tricks=bots:N (or
// engine:N) plays N seeded games and prints how many tricks a game takes:
// the average, the spread (standard deviation), the least and the most.
//
// --memory[=N] plays N games (3,000 unless given) with the engine choosing
// every card and again with the bots' script, each run in a child process of
// its own, and prints at game 0 and after each third of them: the resident
// size, the C heap in use, the script engine's heap (which also holds the
// compiled traces' records), the traces kept and their machine code. Long
// play must stay flat once the script's hot paths are compiled.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Classes/game/Generator.h"
#include "bench/support/BenchHome.h"
#include "bench/support/BenchMemory.h"
#include "bench/support/BenchRatio.h"
#include "GameLib/services/scripting/LuaConvert.h"
#include "GameLib/services/scripting/LuaHelper.h"
#include "GameLib/services/scripting/LuaManager.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/ScriptEngine.h"
#include "platform/SystemLog.h"

namespace {

// Feeds the table as the hub's push handlers do; nothing is shown.
class BenchHub : public OfflineTableHub {
 public:
  explicit BenchHub(bool bots) : bots_(bots) {}

  std::unique_ptr<Generator> table;
  int finals = 0;
  int64_t plays = 0;  // cards laid by the bots and for the local player
  int64_t tricks = 0;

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
  void askForTableState() override {}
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
  void onUpdatePileModel(std::unique_ptr<PileVector> r) override {
    ++plays;
    push(IN_PILE_UPDATE, std::move(r));
  }
  void onTurnMiss(std::unique_ptr<PileVector> r) override {
    ++plays;
    push(IN_TURN_MISSED, std::move(r));
  }
  void onRoundResultReceived(std::unique_ptr<RoundResult> r) override {
    ++tricks;
    push(IN_ROUND_RESULT, std::move(r));
  }
  void onFinalResultReceived(std::unique_ptr<ResultScreenInfo> r) override {
    ++finals;
    push(IN_FINAL_RESULT, std::move(r));
  }
  void onCardThrownSuccess(std::unique_ptr<PileVector> r) override { push(IN_THROW_CONFIRMED, std::move(r), true); }
  void onCardThrownError(const std::string& text) override {
    push(IN_THROW_REFUSED, std::make_unique<std::string>(text), true);
  }
  std::string getLuaUrl() override { return bots_ ? zorva::LuaHelper::kOwnScriptName : ""; }
  std::vector<int> getShuffledNumbers(int n) override {
    std::vector<int> v;
    for (int i = 1; i <= n; ++i) v.push_back(i);
    return v;
  }
  std::string getAndroidId() override { return "android-1"; }
  double GetUTCTimeIntervalSince1970() override { return plat::EngineClock::nowMs() / 1000.0; }
  void startSchedulerForResync() override {}

 private:
  bool bots_;
};

// The writable folder of the run, removed at its end.
benchsupport::BenchHome* g_home = nullptr;

bool setUp() {
  static bool ready = [] {
    plat::SystemLog::setEchoToStderr(false);
    if (!g_home || !g_home->ok()) return false;
    plat::FileUtils::getInstance()->addSearchPath(std::string(TIVOKA_SOURCE_DIR) + "/Resources/scripts/");
    if (const char* pause = getenv("BENCH_GC_PAUSE"))
      lua_gc(plat::ScriptEngine::getInstance()->getLuaState(), LUA_GCSETPAUSE, atoi(pause));
    bool loaded = false;
    zorva::LuaManager::getInstance()->initializeLua(zorva::LuaHelper::kOwnScriptName,
                                                    [&](bool ok) { loaded = ok; });
    return loaded;
  }();
  return ready;
}

// Game `seed`'s deck: the script shuffles after this seed, the local shuffle
// takes the clock's milliseconds.
void seedDeal(uint32_t seed) {
  lua_State* L = plat::ScriptEngine::getInstance()->getLuaState();
  const std::string line = "math.randomseed(" + std::to_string(seed) + ")";
  luaL_dostring(L, line.c_str());
  lua_settop(L, 0);
  plat::EngineClock::setMs(int64_t{1000000007} * seed);
}

// Plays one whole game; returns the frames it took.
int64_t playOneGame(BenchHub& hub, uint32_t seed) {
  plat::Director* director = plat::Director::getInstance();
  seedDeal(seed);
  const int before = hub.finals;
  hub.table = Generator::createGenerator(hub);
  director->runFrame(Generator::kStartDelaySec);
  int64_t frames = 0;
  while (hub.finals == before) {
    if (hub.table->isWaitingForDeadline()) {
      const auto deadline = static_cast<int64_t>(std::ceil(hub.table->getNextItemProcessTime() * 1000.0));
      if (deadline > plat::EngineClock::nowMs()) plat::EngineClock::setMs(deadline);
    }
    director->runFrame(Generator::kTickSec);
    ++frames;
  }
  hub.table.reset();
  return frames;
}

void runGames(benchmark::State& state, bool bots) {
  if (!setUp()) {
    state.SkipWithError("bots' script did not load");
    return;
  }
  BenchHub hub(bots);
  int64_t frames = 0;
  uint32_t seed = 0;
  for (auto _ : state) frames += playOneGame(hub, ++seed);
  state.counters["games/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["ticks/game"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["plays/game"] = static_cast<double>(hub.plays) / static_cast<double>(state.iterations());
}

void BM_OfflineGamesWithBots(benchmark::State& state) { runGames(state, true); }
void BM_OfflineGamesEngineChoice(benchmark::State& state) { runGames(state, false); }

// What the script contract alone costs, with no engine and an empty script:
// before each choice the whole table reaches the script (every card of the
// hands, the trick and the discard pile, 52 list entries in six tables) in
// fifteen calls, as the bots' games make them (about 74 choices a game, see
// plays/game above). Every list entry is keyed by its list's key and the
// process-wide counter, so each key is a string the script engine has never
// seen; the second figure keys the entries from 1 in every table instead,
// which the contract does not allow, to show what the ever-new keys cost.
constexpr int kChoicesPerGame = 74;

lua_State* emptyScript() {
  static lua_State* L = [] {
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    luaL_dostring(state, R"lua(
      for _, name in ipairs({"set_current_hand_cards_of_every_player", "set_cards_of_throwable_pile",
          "clear_cards_of_throwable_pile", "was_case_of_laad", "set_cards_of_discarded_pile",
          "clear_suits_on_which_laad_was_given", "suit_from_which_laad_was_given",
          "player_who_was_given_laad", "average_number_of_rounds_in_a_session",
          "set_number_of_rounds_in_current_session", "initialize", "remove_card_from_player_hand"}) do
        _G[name] = function() return 0 end
      end)lua");
    return state;
  }();
  return L;
}

void callWith(lua_State* L, const char* name, int args) {
  lua_getglobal(L, name);
  lua_insert(L, -1 - args);
  lua_pcall(L, args, 1, 0);
  lua_settop(L, 0);
}

// A table of `count` cards under `key`: numbered by the contract's counter,
// or from 1 in every table.
void pushCards(lua_State* L, const std::string& key, const int* cards, size_t count, bool everNewKeys) {
  if (everNewKeys) {
    zorva::pushNumberListTable(L, key, cards, count);
    return;
  }
  lua_createtable(L, 0, static_cast<int>(count));
  for (size_t i = 0; i < count; ++i) {
    const std::string k = key + std::to_string(i + 1);
    const std::string v = std::to_string(cards[i]);
    lua_pushlstring(L, k.data(), k.size());
    lua_pushlstring(L, v.data(), v.size());
    lua_rawset(L, -3);
  }
}

void contractFloor(benchmark::State& state, bool everNewKeys) {
  lua_State* L = emptyScript();
  int deck[52];
  for (int i = 0; i < 52; ++i) deck[i] = i + 1;
  // Mid-game: one card on the table, twenty discarded, the rest in hands.
  const size_t trick = 1, discard = 20, hands[4] = {8, 8, 8, 7};
  const std::string seatKeys[4] = {"0", "1", "2", "3"};
  for (auto _ : state) {
    for (int choice = 0; choice < kChoicesPerGame; ++choice) {
      const int* next = deck;
      pushCards(L, "cards", next, trick, everNewKeys);
      callWith(L, "set_cards_of_throwable_pile", 1);
      next += trick;
      lua_pushboolean(L, 0);
      callWith(L, "was_case_of_laad", 1);
      pushCards(L, "cards", next, discard, everNewKeys);
      callWith(L, "set_cards_of_discarded_pile", 1);
      next += discard;
      for (int seat = 0; seat < 4; ++seat) {
        pushCards(L, seatKeys[seat], next, hands[seat], everNewKeys);
        lua_pushinteger(L, seat);
        callWith(L, "set_current_hand_cards_of_every_player", 2);
        next += hands[seat];
      }
      callWith(L, "clear_suits_on_which_laad_was_given", 0);
      lua_pushinteger(L, 0);
      callWith(L, "suit_from_which_laad_was_given", 1);
      lua_pushstring(L, "");
      lua_pushinteger(L, -1);
      callWith(L, "player_who_was_given_laad", 2);
      lua_pushinteger(L, 13);
      callWith(L, "average_number_of_rounds_in_a_session", 1);
      lua_pushinteger(L, 0);
      callWith(L, "set_number_of_rounds_in_current_session", 1);
      callWith(L, "initialize", 0);
      lua_pushstring(L, "bot_1");
      lua_pushinteger(L, 1);
      callWith(L, "remove_card_from_player_hand", 2);
    }
  }
  state.counters["games/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void BM_ContractAloneEmptyScript(benchmark::State& state) { contractFloor(state, true); }
void BM_ContractAloneKeysFromOne(benchmark::State& state) { contractFloor(state, false); }

int profile(const char* spec, bool countTricks) {
  const bool bots = std::strncmp(spec, "bots:", 5) == 0;
  const char* count = std::strchr(spec, ':');
  const int games = count ? std::atoi(count + 1) : 0;
  if (games <= 0 || !setUp()) {
    std::fprintf(stderr, "usage: --profile=bots:N | --profile=engine:N | --tricks=bots:N | --tricks=engine:N\n");
    return 2;
  }
  BenchHub hub(bots);
  double sum = 0, squares = 0;
  int64_t least = 0, most = 0;
  for (int i = 1; i <= games; ++i) {
    const int64_t before = hub.tricks;
    playOneGame(hub, static_cast<uint32_t>(i));
    const int64_t tricks = hub.tricks - before;
    sum += static_cast<double>(tricks);
    squares += static_cast<double>(tricks) * static_cast<double>(tricks);
    least = i == 1 ? tricks : std::min(least, tricks);
    most = std::max(most, tricks);
  }
  if (countTricks) {
    const double mean = sum / games;
    std::printf("%s, %d seeded games: tricks a game %.1f on average, spread %.1f, least %lld, most %lld\n",
                bots ? "bots' script" : "engine's choice", games, mean, std::sqrt(std::max(0.0, squares / games - mean * mean)),
                static_cast<long long>(least), static_cast<long long>(most));
  }
  return 0;
}

// The traces the script engine's compiler keeps, and the bytes of their
// machine code, read through its own jit.util module from here (a loop in a
// script would be compiled itself).
int compiledTraces(lua_State* L, size_t* machineCode) {
  *machineCode = 0;
  const int top = lua_gettop(L);
  lua_getglobal(L, "require");
  lua_pushstring(L, "jit.util");
  if (lua_pcall(L, 1, 1, 0) != 0 || !lua_istable(L, -1)) {
    lua_settop(L, top);
    return -1;
  }
  const int util = lua_gettop(L);
  int traces = 0;
  // Trace numbers are reused from the lowest free one; flushed ones leave gaps.
  for (int n = 1; n <= 4096; ++n) {
    lua_getfield(L, util, "tracemc");
    lua_pushinteger(L, n);
    if (lua_pcall(L, 1, 1, 0) == 0 && lua_isstring(L, -1)) {
      ++traces;
      *machineCode += lua_objlen(L, -1);
    }
    lua_settop(L, util);
  }
  lua_settop(L, top);
  return traces;
}

void printMemory(const char* run, int games, lua_State* L) {
  size_t machineCode = 0;
  const int traces = compiledTraces(L, &machineCode);
  std::printf("%-15s game %5d: resident %6.2f MiB, C heap %7.1f kB, script heap %7.1f kB, %4d traces, %6.1f kB machine code\n",
              run, games, benchsupport::ResidentMiB(), static_cast<double>(benchsupport::HeapInUse()) / 1024.0,
              lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0, traces,
              static_cast<double>(machineCode) / 1024.0);
  std::fflush(stdout);
}

int memoryRun(const char* spec) {
  const bool bots = std::strncmp(spec, "bots:", 5) == 0;
  const char* count = std::strchr(spec, ':');
  const int games = count ? std::atoi(count + 1) : 0;
  if (games <= 0 || !setUp()) return 2;
  lua_State* L = plat::ScriptEngine::getInstance()->getLuaState();
  const char* run = bots ? "bots' script" : "engine's choice";
  BenchHub hub(bots);
  printMemory(run, 0, L);
  for (int i = 1; i <= games; ++i) {
    playOneGame(hub, static_cast<uint32_t>(i));
    if (i % std::max(1, games / 3) == 0 || i == games) printMemory(run, i, L);
  }
  return 0;
}

// Each run in a new process of this program: neither starts from the
// other's heap.
int memory(const char* count) {
  const int games = *count ? std::atoi(count) : 3000;
  if (games <= 0) {
    std::fprintf(stderr, "usage: --memory[=GAMES]\n");
    return 2;
  }
  int rc = 0;
  for (const char* run : {"engine", "bots"}) {
    std::fflush(stdout);
    const std::string arg = std::string("--memory-run=") + run + ":" + std::to_string(games);
    const pid_t child = fork();
    if (child == 0) {
      execl("/proc/self/exe", "offline_bench", arg.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      rc = 1;
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  benchsupport::BenchHome home;
  g_home = &home;
  int rc = 0;
  bool profiled = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--memory-run=", 13) == 0) {
      rc = memoryRun(argv[i] + 13);
      profiled = true;
    } else if (std::strncmp(argv[i], "--memory", 8) == 0 && (argv[i][8] == '\0' || argv[i][8] == '=')) {
      rc = memory(argv[i][8] == '=' ? argv[i] + 9 : "");
      profiled = true;
    }
    for (const char* mode : {"--profile=", "--tricks="})
      if (std::strncmp(argv[i], mode, std::strlen(mode)) == 0) {
        rc = profile(argv[i] + std::strlen(mode), mode[2] == 't');
        profiled = true;
      }
  }
  if (!profiled) {
    rc = benchsupport::RunAndReport(
        argc, argv, benchsupport::Clock::kCpu,
        {{"BM_OfflineGamesWithBots", BM_OfflineGamesWithBots},
         {"BM_OfflineGamesEngineChoice", BM_OfflineGamesEngineChoice},
         {"BM_ContractAloneEmptyScript", BM_ContractAloneEmptyScript},
         {"BM_ContractAloneKeysFromOne", BM_ContractAloneKeysFromOne}},
        [](const benchsupport::Times& times) {
          auto bots = times.find("BM_OfflineGamesWithBots"), engine = times.find("BM_OfflineGamesEngineChoice");
          if (bots == times.end() || engine == times.end() || bots->second <= 0 || engine->second <= 0) return;
          const double withBots = 1e9 / bots->second, engineChoice = 1e9 / engine->second;
          std::printf("games/s of CPU time (medians): with the bots %.0f, engine's choice %.0f, ratio %.2f\n",
                      withBots, engineChoice, withBots / engineChoice);
        });
  }
  zorva::LuaManager::destruct();
  g_home = nullptr;
  return rc;
}
