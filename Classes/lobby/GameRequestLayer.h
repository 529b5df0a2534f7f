// STAND-IN until the game invitations popup is built: an empty layer under
// the popup's create call that counts its refreshes.
#pragma once

#include "platform/engine/Layer.h"

class GameRequestLayer : public plat::Layer {
 public:
  static constexpr int kTag = 1428;
  static GameRequestLayer* createGameRequest() { return create(); }
  PLAT_CREATE_FUNC(GameRequestLayer)
  void refresh() { ++refreshes_; }
  int refreshes() const { return refreshes_; }

 private:
  int refreshes_ = 0;
};
