// STAND-IN until the own-profile popup is built: the lobby's avatar opens
// this empty layer under the popup's create call.
#pragma once

#include "platform/engine/Layer.h"

class PlayerInfoLayer : public plat::Layer {
 public:
  static PlayerInfoLayer* createPlayerInfoLayer() { return create(); }
  PLAT_CREATE_FUNC(PlayerInfoLayer)
};
