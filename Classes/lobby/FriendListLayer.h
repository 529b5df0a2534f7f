// The friends list popup, as far as the hub needs it so far: a layer the
// lobby or the table scene holds as its child tagged 1415, which takes the
// hub's redraw calls (counted, so the hub's effects can be seen). Its rows,
// search and invite buttons come with the social screens.
#pragma once

#include "platform/engine/Layer.h"

class FriendListLayer : public plat::Layer {
 public:
  PLAT_CREATE_FUNC(FriendListLayer)

  void refreshFriendsList() { ++refreshes_; }
  int refreshes() const { return refreshes_; }

 private:
  int refreshes_ = 0;
};
