// The splash: a full-screen picture over a dimmed black layer, shown at
// launch when no saved offline table is resumed. Two seconds after it is on
// screen it hands over to the hub's starting decision.
#pragma once

#include <memory>

#include "Classes/app/StartPort.h"
#include "platform/engine/Layer.h"

namespace plat {
class Scene;
}

class ShowSplash : public plat::LayerColor, public StartScreen {
 public:
  static constexpr float kHandOverSec = 2.0f;
  static constexpr uint8_t kDimAlpha = 76;
  static constexpr const char* kPicture = "splashscreen.png";

  // A new scene holding one splash layer (the hub makes it the running one).
  static plat::Scene* showSplash();
  static plat::Scene* showSplash(std::weak_ptr<StartPort> port);
  PLAT_CREATE_FUNC(ShowSplash)
  ShowSplash() = default;
  explicit ShowSplash(std::weak_ptr<StartPort> port) : StartScreen(std::move(port)) {}
  bool init() override;

  // The 2 s timer: the hub decides what comes next, then every timer of the
  // layer stops, so it runs once although it is scheduled as a repeating one.
  void CallBack(float dt);
};
