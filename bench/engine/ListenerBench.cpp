// The engine stand-in's cost of adding a child to a table view while many
// listeners are registered: beside the table view, 10,000 seat-like nodes
// each hold a touch listener; the view gets one more such node (which enters
// the scene, so its listeners are resumed) and loses it again (it leaves, and
// its listener goes with it). The baseline is the same with 10 listeners.
// Aim: a time ratio near 1, that is, no growth with the listeners registered.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/support/BenchRatio.h"
#include "platform/engine/Director.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/GLView.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"

namespace {

plat::Node* seat() {
  plat::Node* node = plat::Node::create();
  auto* listener = plat::EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [](plat::Touch*, plat::Event*) { return false; };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, node);
  return node;
}

// A running scene: the table view, and beside it `listeners` seats, each
// with its own listener (as a table of that many seats would have).
plat::Layer* tableWith(int listeners) {
  plat::resetEngine();
  plat::Director* director = plat::Director::getInstance();
  director->setOpenGLView(plat::GLView::createWithRect("bench", plat::Rect(0, 0, 960, 640)));
  plat::Scene* scene = plat::Scene::create();
  plat::Layer* seats = plat::Layer::create();
  plat::Layer* table = plat::Layer::create();
  scene->addChild(seats);
  scene->addChild(table);
  director->replaceScene(scene);
  director->runFrame(1.0f / 60.0f);
  for (int i = 0; i < listeners; ++i) seats->addChild(seat());
  plat::AutoreleasePool::getInstance()->clear();
  return table;
}

void addAChild(benchmark::State& state, int listeners) {
  plat::Layer* table = tableWith(listeners);
  for (auto _ : state) {
    plat::Node* node = seat();
    table->addChild(node);
    table->removeChild(node, true);
    // The node goes, and its listener with it, as at the end of a frame.
    plat::AutoreleasePool::getInstance()->clear();
  }
  state.counters["listeners"] = static_cast<double>(plat::EventDispatcher::getInstance()->listenerCount());
  plat::resetEngine();
}

void BM_AddChildAmong10000Listeners(benchmark::State& state) { addAChild(state, 10000); }
void BM_AddChildAmong10Listeners(benchmark::State& state) { addAChild(state, 10); }

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunWithRatio(
      argc, argv, benchsupport::Clock::kCpu,
      {{"BM_AddChildAmong10000Listeners", BM_AddChildAmong10000Listeners},
       {"BM_AddChildAmong10Listeners", BM_AddChildAmong10Listeners}},
      "BM_AddChildAmong10000Listeners", "BM_AddChildAmong10Listeners", [](double ours, double few) {
        std::printf("add and remove a child with a listener: %.0f ns among 10,000 listeners, %.0f ns among 10; "
                    "time ratio %.2f (aim: near 1, no growth with the listeners registered)\n",
                    ours, few, ours / few);
      });
}
