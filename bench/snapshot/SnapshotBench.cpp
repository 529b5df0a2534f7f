// One 960 x 640 picture of the table in the middle of an offline game (the
// table, the seats, the piles with the trick so far, the hand and the labels),
// drawn by our rasteriser and, side by side, by cairo over the same scene:
// drawing alone, and drawing plus writing the PNG file. CPU time per picture,
// medians of interleaved repetitions. Aims: drawing at most 10 ms, drawing
// and the PNG at most 30 ms.
//
// The game is the app's own: the hub launches and starts a fresh offline
// table with a fixed seed, and the engine clock runs on for a few seconds of
// play.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/game/Generator.h"
#include "GameLib/services/scripting/LuaManager.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "bench/snapshot/CairoRenderer.h"
#include "bench/support/BenchHome.h"
#include "bench/support/BenchRatio.h"
#include "host/HostJava.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/engine/Director.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Rasteriser.h"
#include "platform/engine/Scene.h"

namespace {

constexpr int kWidth = 960, kHeight = 640;
// Engine time from the start of the table to the picture, the bots playing
// every seat (the local player's turns run out).
constexpr int64_t kPlayedMs = 26000;

struct Table {
  benchsupport::BenchHome home;
  std::unique_ptr<AppController> hub;
  bool ready = false;
};

Table& table() {
  static Table* t = [] {
    auto* made = new Table();
    plat::SystemLog::setEchoToStderr(false);
    plat::FileUtils::getInstance()->addSearchPath(std::string(TIVOKA_SOURCE_DIR) + "/Resources/scripts/");
    host::installJavaSide();
    AppController::setShuffleSeed(7);
    made->hub = std::make_unique<AppController>();
    made->hub->run();
    plat::Director* director = plat::Director::getInstance();
    director->advance(100);
    made->hub->startFreshGame();
    director->advance(kPlayedMs);
    made->ready = dynamic_cast<Generator*>(made->hub->getGame()) && director->getRunningScene();
    return made;
  }();
  return *t;
}

void endTable() {
  Table& t = table();
  TaskManager::destroyInstance();
  g_mainApp = nullptr;
  CJabber::destruct();
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  plat::resetEngine();
  t.hub.reset();
  zorva::LuaManager::destruct();
  benchsnapshot::CairoRenderer::forgetPictures();
  delete &t;
}

bool check(benchmark::State& state) {
  if (table().ready) return true;
  state.SkipWithError("the table did not come up");
  return false;
}

void BM_DrawTable(benchmark::State& state) {
  if (!check(state)) return;
  for (auto _ : state) {
    plat::Image* picture = plat::renderRunningScene();
    benchmark::DoNotOptimize(picture->getData());
    picture->release();
  }
}

// The main thread's share of a snapshot the host makes off its loop.
void BM_TakeDownTable(benchmark::State& state) {
  if (!check(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(plat::takeRunningScene());
}

void BM_DrawTableAndWritePng(benchmark::State& state) {
  if (!check(state)) return;
  const std::string path = table().home.path() + "ours.png";
  for (auto _ : state) {
    plat::Image* picture = plat::renderRunningScene();
    if (!picture->saveToFile(path)) state.SkipWithError("PNG not written");
    picture->release();
  }
}

void BM_DrawTableCairo(benchmark::State& state) {
  if (!check(state)) return;
  for (auto _ : state) {
    benchsnapshot::CairoRenderer canvas(kWidth, kHeight);
    canvas.drawScene(plat::Director::getInstance()->getRunningScene());
  }
}

void BM_DrawTableAndWritePngCairo(benchmark::State& state) {
  if (!check(state)) return;
  const std::string path = table().home.path() + "cairo.png";
  for (auto _ : state) {
    benchsnapshot::CairoRenderer canvas(kWidth, kHeight);
    canvas.drawScene(plat::Director::getInstance()->getRunningScene());
    if (!canvas.writePng(path)) state.SkipWithError("PNG not written");
  }
}

double ms(const benchsupport::Times& times, const char* name) {
  auto found = times.find(name);
  return found == times.end() ? 0 : found->second / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  // --keep=FOLDER writes both pictures there once, to look at them.
  std::string keep;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--keep=", 7) == 0) keep = argv[i] + 7;
    else args.push_back(argv[i]);
  }
  if (!keep.empty() && table().ready) {
    plat::writeRunningScenePng(keep + "/table-ours.png");
    benchsnapshot::CairoRenderer canvas(kWidth, kHeight);
    canvas.drawScene(plat::Director::getInstance()->getRunningScene());
    canvas.writePng(keep + "/table-cairo.png");
  }
  const int rc = benchsupport::RunAndReport(
      static_cast<int>(args.size()), args.data(), benchsupport::Clock::kCpu,
      {{"BM_DrawTable", BM_DrawTable},
       {"BM_DrawTableAndWritePng", BM_DrawTableAndWritePng},
       {"BM_TakeDownTable", BM_TakeDownTable},
       {"BM_DrawTableCairo", BM_DrawTableCairo},
       {"BM_DrawTableAndWritePngCairo", BM_DrawTableAndWritePngCairo}},
      [](const benchsupport::Times& times) {
        const double draw = ms(times, "BM_DrawTable"), png = ms(times, "BM_DrawTableAndWritePng");
        const double cairoDraw = ms(times, "BM_DrawTableCairo"), cairoPng = ms(times, "BM_DrawTableAndWritePngCairo");
        std::printf("table snapshot %dx%d, CPU per picture:\n", kWidth, kHeight);
        if (draw > 0 && png > 0)
          std::printf("  ours : drawing %.1f ms (aim: at most 10), drawing and PNG %.1f ms (aim: at most 30)\n", draw,
                      png);
        if (const double taken = ms(times, "BM_TakeDownTable"); taken > 0)
          std::printf("  ours : taking the scene down for another thread to draw %.1f ms\n", taken);
        if (cairoDraw > 0 && cairoPng > 0)
          std::printf("  cairo: drawing %.1f ms, drawing and PNG %.1f ms\n", cairoDraw, cairoPng);
        if (draw > 0 && cairoDraw > 0)
          std::printf("  time ratio ours/cairo: drawing %.2f, drawing and PNG %.2f\n", draw / cairoDraw,
                      cairoPng > 0 ? png / cairoPng : 0.0);
      });
  endTable();
  return rc;
}
