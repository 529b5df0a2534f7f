// The splash: a full-screen picture over a dimmed black layer, shown at
// launch when no saved offline table is resumed. Two seconds after it is on
// screen it hands over to the hub's starting decision.
#pragma once

#include "platform/engine/Layer.h"

namespace plat {
class Scene;
}

class ShowSplash : public plat::LayerColor {
 public:
  static constexpr float kHandOverSec = 2.0f;
  static constexpr uint8_t kDimAlpha = 76;
  static constexpr const char* kPicture = "splashscreen.png";

  // A new scene holding one splash layer (the hub makes it the running one).
  static plat::Scene* showSplash();
  PLAT_CREATE_FUNC(ShowSplash)
  bool init() override;

  // The 2 s timer: the hub decides what comes next, then every timer of the
  // layer stops, so it runs once although it is scheduled as a repeating one.
  void CallBack(float dt);
};
