// Shows its children only where its stencil node draws (or, inverted, only
// where it does not). With an alpha threshold of 1 (the default) every
// pixel the stencil's shapes cover counts, even a transparent fill, as on
// the device; below 1 only pixels more opaque than the threshold count.
#pragma once

#include "platform/engine/Node.h"

namespace plat {

class ClippingNode : public Node {
 public:
  static ClippingNode* create();
  static ClippingNode* create(Node* stencil);
  ~ClippingNode() override;

  void setStencil(Node* stencil);
  Node* getStencil() const { return stencil_; }
  void setInverted(bool inverted) { inverted_ = inverted; }
  bool isInverted() const { return inverted_; }
  void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
  float getAlphaThreshold() const { return alphaThreshold_; }

  void onEnter() override;
  void onExit() override;
  void visit(Renderer& renderer, const AffineTransform& parentTransform,
             const DrawState& parentState) override;

 private:
  Node* stencil_ = nullptr;  // retained; drawn in this node's space, not a child
  bool inverted_ = false;
  float alphaThreshold_ = 1.0f;
};

}  // namespace plat
