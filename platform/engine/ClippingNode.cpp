/*
 * Draws the stencil node between two renderer calls and then visits the children under the result.
 * The stencil is not a child, so this class retains it and passes enter and exit on to it.
 */
#include "platform/engine/ClippingNode.h"

#include "platform/engine/Renderer.h"

namespace plat {

ClippingNode* ClippingNode::create() { return createNode<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
  ClippingNode* c = create();
  c->setStencil(stencil);
  return c;
}

ClippingNode::~ClippingNode() {
  if (stencil_) stencil_->release();
}

void ClippingNode::setStencil(Node* stencil) {
  if (stencil == stencil_) return;
  if (stencil) stencil->retain();
  if (stencil_) {
    if (stencil_->isRunning()) stencil_->onExit();
    stencil_->release();
  }
  stencil_ = stencil;
  // When this node is already running, its own onEnter() has passed, so the stencil is entered
  // here.
  if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
  if (stencil_ && stencil_->isRunning()) stencil_->onExit();
  Node::onExit();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform,
                         const DrawState& parentState) {
  if (!isVisible()) return;
  if (!stencil_) {
    // Nothing to clip against: the device shows nothing of the children
    // unless inverted.
    if (inverted_) Node::visit(renderer, parentTransform, parentState);
    return;
  }
  const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
  renderer.beginStencil(alphaThreshold_);
  // A fresh DrawState keeps this node's own colour and opacity off the stencil.
  stencil_->visit(renderer, world, DrawState());
  renderer.endStencil(inverted_);
  Node::visit(renderer, parentTransform, parentState);
  // Pairs with beginStencil(), so that the clip ends with this node's children.
  renderer.popStencil();
}

}  // namespace plat
