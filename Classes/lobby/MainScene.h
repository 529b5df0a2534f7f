// The lobby's main screen, as far as the hub needs it so far: a layer that
// is its scene's main layer, announces itself with "ShowGameScene" each time
// it enters the screen, and takes the hub's refresh calls (recorded, so the
// hub's effects can be seen). The lobby's own content comes with its screen.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Layer.h"

namespace plat {
class Scene;
}

class MainScene : public plat::Layer {
 public:
  static constexpr const char* kEnteredEvent = "ShowGameScene";

  // A new lobby scene: the scene with a MainScene as its main layer.
  static plat::Scene* createScene();
  PLAT_CREATE_FUNC(MainScene)

  void onEnter() override;

  void updateChips() { note("updateChips"); }
  void updateIncomingMessageButton() { note("updateIncomingMessageButton"); }
  void refreshLeaderboard() { note("refreshLeaderboard"); }
  void createTransitionScreen() { note("createTransitionScreen"); }
  void disableClaimBonusButton() { note("disableClaimBonusButton"); }
  void createButtonScrollView() { note("createButtonScrollView"); }
  void refreshRequestLayer() { note("refreshRequestLayer"); }
  void refreshPlayerAvatar() { note("refreshPlayerAvatar"); }
  void refreshIncomingMessageListView() { note("refreshIncomingMessageListView"); }
  void showRateLayer(bool withSound) { note(withSound ? "showRateLayer sound" : "showRateLayer"); }

  // The refresh calls received, in order.
  const std::vector<std::string>& refreshCalls() const { return calls_; }

 private:
  void note(const char* call) { calls_.push_back(call); }
  std::vector<std::string> calls_;
};
