// The invite popup, as far as the hub needs it so far: a layer the hub adds
// over the current screen (tag 1314, depth 9000). Its texts, sharing buttons
// and invite code come with the invite screens, read from the hub's invite
// information.
#pragma once

#include "platform/engine/Layer.h"

class InviteFeatureLayer : public plat::Layer {
 public:
  static constexpr int kTag = 1314;
  static constexpr int kDepth = 9000;
  PLAT_CREATE_FUNC(InviteFeatureLayer)
};
