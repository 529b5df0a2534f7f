// The table screen's frame, as far as the hub needs it so far: GameScene is
// the running scene's main layer while a table is shown and hosts the table
// layer; the table layer announces itself with "ShowErrorPopUp" each time it
// enters the screen and takes the hub's calls (recorded). Seats, piles, the
// hand and the pacing of view events come with the table screen.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Layer.h"

namespace plat {
class Scene;
}

class SpriteProperty;

class GamePlayLayer : public plat::Layer {
 public:
  static constexpr const char* kEnteredEvent = "ShowErrorPopUp";
  PLAT_CREATE_FUNC(GamePlayLayer)

  void onEnter() override;

  // Seat index to the seat's avatar; no seats are drawn yet.
  std::map<int, SpriteProperty*> getPlayerSprites() const { return {}; }
  void showRequestButton(int count, bool flag);
  void updateIncomingMessageButton() { calls_.push_back("updateIncomingMessageButton"); }

  const std::vector<std::string>& calls() const { return calls_; }

 private:
  std::vector<std::string> calls_;
};

class GameScene : public plat::Layer {
 public:
  // A new table scene: the scene with a GameScene (holding its table layer)
  // as its main layer.
  static plat::Scene* createScene();
  PLAT_CREATE_FUNC(GameScene)
  bool init() override;

  // The table layer, or null; a plain read.
  GamePlayLayer* getGamePlayLayer() const;
};
