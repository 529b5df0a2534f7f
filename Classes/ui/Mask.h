// The clipping node through which every player avatar is drawn as a circle.
#pragma once

namespace plat {
class ClippingNode;
}

class Mask {
 public:
  // Created on first use; holds no state.
  static Mask* getInstance();

  // A new clipping node, anchored at its middle and placed at the middle of
  // the visible area, that shows its children only inside (or, inverted,
  // only outside) a circle of `radius` points around its own origin. The
  // caller adds the avatar to it and places it.
  plat::ClippingNode* getCircularMask(float radius);
  plat::ClippingNode* getCircularMask(float radius, bool inverted);

 private:
  Mask() = default;
};
