/*
 * Builds a new clipping node on each call around a polygon stencil that approximates a circle; the
 * shared instance carries nothing from one call to the next.
 */
#include "Classes/ui/Mask.h"

#include <cmath>
#include <vector>

#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/DrawNode.h"

Mask* Mask::getInstance() {
  static Mask* instance = new Mask();
  return instance;
}

plat::ClippingNode* Mask::getCircularMask(float radius) { return getCircularMask(radius, false); }

plat::ClippingNode* Mask::getCircularMask(float radius, bool inverted) {
  plat::DrawNode* stencil = plat::DrawNode::create(2.0f);
  // 0.05 rad steps below 10 rad: 200 points, more than once round.
  std::vector<plat::Vec2> outline;
  for (float angle = 0.0f; angle < 10.0f; angle += 0.05f)
    outline.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  stencil->drawPolygon(outline, plat::Color4F(0, 0, 0, 0), 2.0f, plat::Color4F(1, 1, 1, 1));

  plat::ClippingNode* clip = plat::ClippingNode::create();
  clip->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  const plat::Size visible = plat::Director::getInstance()->getVisibleSize();
  // The stencil is drawn around the node's own origin, so the circle follows when the caller moves
  // the node away from this starting place.
  clip->setPosition(visible.width * 0.5f, visible.height * 0.5f);
  clip->setInverted(inverted);
  clip->setStencil(stencil);
  return clip;
}
