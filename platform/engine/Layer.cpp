/*
 * Sets up layers the size of the visible area and draws them as a flat rectangle or a gradient.
 * LayerColor keeps its fill as the node's own colour and opacity and draws with what DrawState
 * carries, while LayerGradient stores its two end colours itself and uses the state as a tint.
 * Each init runs its base class first and then overrides what that has set.
 */
#include "platform/engine/Layer.h"

#include "platform/engine/Director.h"
#include "platform/engine/Renderer.h"

namespace plat {

Layer* Layer::create() { return createNode<Layer>(); }

bool Layer::init() {
  if (!Node::init()) return false;
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(Director::getInstance()->getVisibleSize());
  return true;
}

LayerColor* LayerColor::create() { return createNode<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
  Size size = Director::getInstance()->getVisibleSize();
  return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  auto* layer = new LayerColor();
  // The set-up takes arguments, so construction, init and autorelease are done by hand here. A
  // layer that fails has not been autoreleased yet and is deleted directly.
  if (layer->initWithColor(color, width, height)) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool LayerColor::init() {
  Size size = Director::getInstance()->getVisibleSize();
  // Alpha 0 makes a layer set up this way start out fully transparent.
  return initWithColor(Color4B(0, 0, 0, 0), size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  if (!Layer::init()) return false;
  setColor(Color3B(color.r, color.g, color.b));
  setOpacity(color.a);
  // Has to follow Layer::init, which sets the content size to the visible size and would overwrite
  // this one.
  setContentSize(Size(width, height));
  return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) {
  const Size& size = getContentSize();
  renderer.fillRect(transform, Rect(0, 0, size.width, size.height), Color4F(state.color, state.opacity));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
  return create(start, end, Vec2(0.0f, -1.0f));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
  auto* layer = new LayerGradient();
  if (layer->initWithColor(start, end, vector)) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
  Size size = Director::getInstance()->getVisibleSize();
  // Opaque white leaves the tint in draw neutral, so both ends show their own colours until the
  // node's colour or opacity changes.
  if (!LayerColor::initWithColor(Color4B(255, 255, 255, 255), size.width, size.height))
    return false;
  start_ = Color3B(start.r, start.g, start.b);
  end_ = Color3B(end.r, end.g, end.b);
  startOpacity_ = start.a;
  endOpacity_ = end.a;
  vector_ = vector;
  return true;
}

void LayerGradient::draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) {
  const Size& size = getContentSize();
  // The node's own colour and opacity tint both ends, as for any layer.
  auto end = [&](const Color3B& c, uint8_t opacity) {
    // Red 200 under a node red of 128 gives 0.784 x 0.502 = 0.394. state.opacity is multiplied in
    // without dividing by 255, unlike the colour channels.
    return Color4F(c.r / 255.0f * state.color.r / 255.0f, c.g / 255.0f * state.color.g / 255.0f,
                   c.b / 255.0f * state.color.b / 255.0f, opacity / 255.0f * state.opacity);
  };
  renderer.fillGradient(transform, Rect(0, 0, size.width, size.height), end(start_, startOpacity_),
                        end(end_, endOpacity_), vector_);
}

}  // namespace plat
