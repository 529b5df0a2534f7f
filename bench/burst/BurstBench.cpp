// How long my turn waits behind a burst of pushes. A four-seat online table
// on the real hub, model and table screen; a bot's card is flying (the table
// waits 0.3 s for it) when the server's burst arrives in one frame's
// main-thread queue: N seat updates, my 15 s turn, N more. The engine clock
// then runs frame by frame until the table has shown the turn.
//
// Per burst size, in the counters: the game time from the turn's arrival to
// the frame that showed it (turn_ms, of which 300 are the card's), those
// frames, and the longest frame's own time on this machine (worst_frame_ms:
// the burst's share of a frame stays bounded). The time per iteration is the
// CPU cost of the whole burst, from the pushes to the last one shown. Aim:
// turn_ms within the card's 300 ms and a few frames at any size, far inside
// the turn's 15 s; the closing lines give it against the burst-free
// baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/game/Game.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "bench/support/BenchHome.h"
#include "bench/support/BenchRatio.h"
#include "host/HostJava.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/engine/Director.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GLView.h"
#include "platform/engine/SpriteFrameCache.h"

namespace {

constexpr const char* kMe = "me@users.example";
constexpr const char* kTableId = "table42@games.example";
constexpr float kFrameSec = 1.0f / 60.0f;
constexpr double kTurnSec = 15;
const int kBursts[] = {0, 50, 200, 1000};

// The hub as it is once signed in: it knows who the user is.
class SignedInHub : public AppController {
 public:
  bool isMyPlayer(const std::string& playerId) override { return playerId == kMe; }
};

PlayerInfoStruct seat(int index, const std::string& playerId, const std::string& name) {
  PlayerInfoStruct record;
  record.tableId = kTableId;
  record.playerId = playerId;
  record.seatIndex = std::to_string(index);
  record.index = std::to_string(index + 1);
  record.name = name;
  record.money = "1000";
  record.level = "3";
  record.cardCount = 5;
  return record;
}

PileInfo trickPile(std::vector<BaseCard> cards = {}) {
  PileInfo pile;
  pile.open = true;
  pile.addable = true;
  pile.row = 7;
  pile.column = 7;
  pile.pileId = 1;
  pile.shape = PILE_SHAPE_HEARTS;
  pile.cards = std::move(cards);
  return pile;
}

struct Bench {
  benchsupport::BenchHome home;
  std::unique_ptr<SignedInHub> hub;
  int64_t turnShownAtMs = -1;
};

// The last figures of each burst size, for the closing lines.
struct Figures {
  double turnMs = 0;
  double frames = 0;
  double worstFrameMs = 0;
};
std::map<int, Figures>& figures() {
  static std::map<int, Figures> byBurst;
  return byBurst;
}

Bench& bench() {
  static Bench* b = [] {
    auto* made = new Bench();
    plat::SystemLog::setEchoToStderr(false);
    plat::resetEngine();
    auto* view = plat::GLView::createWithRect("bench", plat::Rect(0, 0, 960, 640));
    view->setDesignResolutionSize(960, 640, plat::ResolutionPolicy::FIXED_HEIGHT);
    plat::Director::getInstance()->setOpenGLView(view);
    host::installJavaSide();
    made->hub = std::make_unique<SignedInHub>();
    plat::SpriteFrameCache* frames = plat::SpriteFrameCache::getInstance();
    for (const char* sheet : {"cards.plist", "Plist_Tuvek_1.plist", "Plist_Tuvek_2.plist"})
      frames->addSpriteFramesWithFile(sheet);
    GamePlayLayer::setAppliedEventWatcher([made](GamePlayLayer&, const GameAnimation& e) {
      if (e.getEvent() == ANIMATE_PLAYER_TURN_RECEIVED && made->turnShownAtMs < 0)
        made->turnShownAtMs = plat::EngineClock::nowMs();
    });
    return made;
  }();
  return *b;
}

void endBench() {
  Bench& b = bench();
  GamePlayLayer::setAppliedEventWatcher(nullptr);
  TaskManager::destroyInstance();
  g_mainApp = nullptr;
  CJabber::destruct();
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  plat::resetEngine();
  b.hub.reset();
  delete &b;
}

void frame() { plat::Director::getInstance()->runFrame(kFrameSec); }

// A fresh table in play, every event of its building shown.
bool showTable(AppController& hub) {
  TableInfo record;
  record.maxPlayers = 4;
  record.rows = 15;
  record.columns = 15;
  record.gameMode = 4;
  record.gameType = "classic";
  record.tableType = "public";
  record.tableId = kTableId;
  record.tableState = "starting_game";
  record.players = {seat(0, kMe, "Me"), seat(1, "b@x", "Bea"), seat(2, "c@x", "Cal"), seat(3, "d@x", "Dan")};
  record.pileVector = PileVector{};
  record.pileVector->piles.push_back(trickPile());
  hub.setGameViewController(nullptr);
  hub.setGame(std::make_unique<Game>(hub, record));
  hub.showGameTable(hub.getGame());
  for (int i = 0; i < 60; ++i) {
    frame();
    MainView* view = hub.getGameViewController();
    if (view && view->getAnimationArray().empty() && i > 2) return true;
  }
  return false;
}

// What the push listeners hand the main thread, as closures in its queue.
void post(std::function<void()> push) { plat::Scheduler::getInstance()->performFunctionInMainThread(std::move(push)); }

void postBeasCard(AppController* hub) {
  post([hub] {
    auto played = std::make_unique<PileVector>();
    played->tableId = kTableId;
    played->playerId = "b@x";
    BaseCard card;
    card.cardId = 40;
    card.suit = 4;
    card.value = 1;
    played->piles.push_back(trickPile({card}));
    hub->onUpdatePileModel(std::move(played));
  });
}

void postCalsSeat(AppController* hub, int n) {
  post([hub, n] {
    auto seats = std::make_unique<std::vector<PlayerInfoStruct>>();
    seats->push_back(seat(2, "c@x", "Cal"));
    seats->back().money = std::to_string(1000 + n);
    hub->onUpdateNewPlayers(std::move(seats));
  });
}

void postMyTurn(AppController* hub) {
  post([hub] {
    auto turn = std::make_unique<TurnReceivedStruct>();
    turn->tableId = kTableId;
    turn->playerTurn = kMe;
    turn->turnStartTime = ScreenHelpers::GetUTCTimeIntervalSince1970();
    turn->turnEndTime = turn->turnStartTime + kTurnSec;
    turn->timeout = static_cast<int>(kTurnSec * 1000);
    hub->onPlayerTurnReceived(std::move(turn));
  });
}

void turnBehindBurst(benchmark::State& state, int burst) {
  Bench& b = bench();
  double turnMs = 0, frames = 0, worstFrameMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!showTable(*b.hub)) {
      state.SkipWithError("the table did not come up");
      return;
    }
    postBeasCard(b.hub.get());
    frame();
    b.turnShownAtMs = -1;
    for (int i = 0; i < burst; ++i) postCalsSeat(b.hub.get(), i);
    postMyTurn(b.hub.get());
    for (int i = 0; i < burst; ++i) postCalsSeat(b.hub.get(), burst + i);
    const int64_t arrivedMs = plat::EngineClock::nowMs() + static_cast<int64_t>(kFrameSec * 1000 + 0.5);
    state.ResumeTiming();

    // The frame that runs the queue, then every frame until all is shown.
    int framesToTurn = 0;
    for (int i = 0; i < 10000; ++i) {
      const auto start = std::chrono::steady_clock::now();
      frame();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      worstFrameMs = std::max(worstFrameMs, ms);
      if (b.turnShownAtMs < 0) ++framesToTurn;
      MainView* view = b.hub->getGameViewController();
      if (b.turnShownAtMs >= 0 && view && view->getAnimationArray().empty()) break;
    }
    if (b.turnShownAtMs < 0) {
      state.SkipWithError("the turn was never shown");
      return;
    }
    turnMs += static_cast<double>(b.turnShownAtMs - arrivedMs);
    frames += framesToTurn;
  }
  const double runs = static_cast<double>(state.iterations());
  const Figures last{turnMs / runs, frames / runs, worstFrameMs};
  figures()[burst] = last;
  state.counters["turn_ms"] = last.turnMs;
  state.counters["frames"] = last.frames;
  state.counters["worst_frame_ms"] = last.worstFrameMs;
}

void BM_TurnBehind0(benchmark::State& state) { turnBehindBurst(state, kBursts[0]); }
void BM_TurnBehind50(benchmark::State& state) { turnBehindBurst(state, kBursts[1]); }
void BM_TurnBehind200(benchmark::State& state) { turnBehindBurst(state, kBursts[2]); }
void BM_TurnBehind1000(benchmark::State& state) { turnBehindBurst(state, kBursts[3]); }

}  // namespace

int main(int argc, char** argv) {
  const int rc = benchsupport::RunAndReport(
      argc, argv, benchsupport::Clock::kCpu,
      {{"BM_TurnBehind0", BM_TurnBehind0},
       {"BM_TurnBehind50", BM_TurnBehind50},
       {"BM_TurnBehind200", BM_TurnBehind200},
       {"BM_TurnBehind1000", BM_TurnBehind1000}},
      [](const benchsupport::Times& times) {
        auto base = figures().find(0);
        std::printf("my %.0f s turn behind a burst of seat updates, a bot's card (300 ms) still flying:\n", kTurnSec);
        for (int burst : kBursts) {
          auto f = figures().find(burst);
          auto t = times.find("BM_TurnBehind" + std::to_string(burst));
          if (f == figures().end() || t == times.end()) continue;
          std::printf("  %4d ahead: shown after %5.0f ms of game time (%3.0f frames, %.1f s of the turn left)", burst,
                      f->second.turnMs, f->second.frames, kTurnSec - f->second.turnMs / 1000);
          if (base != figures().end() && base->second.turnMs > 0)
            std::printf(", %.2f x the burst-free delay", f->second.turnMs / base->second.turnMs);
          std::printf("; CPU %.1f ms for the whole burst, longest frame %.1f ms\n", t->second / 1e6,
                      f->second.worstFrameMs);
        }
      });
  endBench();
  return rc;
}
