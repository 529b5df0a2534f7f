// Layers: a plain full-screen container, a filled colour rectangle and a
// two-colour gradient. Layers place their lower left corner at their
// position and start as large as the visible area.
#pragma once

#include "platform/engine/Node.h"

namespace plat {

class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
};

// The fill colour is the node's colour; its alpha is the node's opacity, so
// fades act on it.
class LayerColor : public Layer {
 public:
  static LayerColor* create();
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);
  bool init() override;
  bool initWithColor(const Color4B& color, float width, float height);
  void draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) override;
};

// Colour and opacity run from the start values at the tail of `vector` to
// the end values at its head.
class LayerGradient : public LayerColor {
 public:
  static LayerGradient* create(const Color4B& start, const Color4B& end);
  static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);
  bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);
  void setStartColor(const Color3B& c) { start_ = c; }
  void setEndColor(const Color3B& c) { end_ = c; }
  void setStartOpacity(uint8_t o) { startOpacity_ = o; }
  void setEndOpacity(uint8_t o) { endOpacity_ = o; }
  void setVector(const Vec2& v) { vector_ = v; }
  const Color3B& getStartColor() const { return start_; }
  const Color3B& getEndColor() const { return end_; }
  uint8_t getStartOpacity() const { return startOpacity_; }
  uint8_t getEndOpacity() const { return endOpacity_; }
  const Vec2& getVector() const { return vector_; }
  void draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) override;

 private:
  Color3B start_, end_;
  uint8_t startOpacity_ = 255, endOpacity_ = 255;
  Vec2 vector_{0.0f, -1.0f};
};

}  // namespace plat
