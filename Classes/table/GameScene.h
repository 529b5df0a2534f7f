// The table scene: the running scene's main layer while a table is shown.
// It shows the connection state or a waiting notice when it enters the
// screen, and creates the table layer (GamePlayLayer) on its first entry.
//
// Main thread only.
#pragma once

#include "Classes/table/GamePlayLayer.h"
#include "platform/engine/Layer.h"

namespace plat {
class Scene;
}

class MainView;

class GameScene : public plat::Layer {
 public:
  static constexpr int kSceneLayerTag = 1;
  static constexpr const char* kInvitePromptKey = "showPopUpWithDelayOnGamePlayLayer";
  static constexpr float kInvitePromptDelaySec = 1.0f;
  static constexpr const char* kTag = "GAMESCENE";

  // A new engine scene holding a table scene layer (tag 1) for the view.
  // It asks `port`, by default the view's, and hands it to its table layer.
  static plat::Scene* createScene(MainView* view);
  static plat::Scene* createScene(MainView* view, TablePortRef port);
  PLAT_CREATE_FUNC(GameScene)

  void onEnter() override;
  void onExit() override;
  // Creates the table layer when there is none yet.
  void addGameLayer();
  void showPopUpWithDelayOnGamePlayLayer(float dt);
  void refreshLeaderboard();
  // The table layer, or null before the first entry (or once the hub has
  // taken it off); a plain read.
  GamePlayLayer* getGamePlayLayer() const;
  // The running scene's table layer, when the running screen is a table.
  static GamePlayLayer* runningTableLayer();
  MainView* getGameViewController() const { return view_; }
  const TablePortRef& port() const { return port_; }
  // Null detaches the scene (and its table layer) from the view controller.
  void setGameViewController(MainView* view);

  // The connection text the scene shows for a session state: empty when
  // signed in (or in any state it does not know).
  static std::string connectionText(int jabberState, bool networkAvailable);

 protected:
  GameScene() = default;

 private:
  MainView* view_ = nullptr;  // not owned; cleared when the view goes
  TablePortRef port_;
};
