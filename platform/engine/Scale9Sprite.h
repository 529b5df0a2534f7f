// A nine-slice sprite: the picture is cut by its cap insets into corners
// that keep their size, edges that stretch one way and a middle that
// stretches both ways, so a panel can take any size without blurring its
// border. Insets come from the asset manifest unless set.
#pragma once

#include <string>

#include "platform/engine/Node.h"
#include "platform/engine/Renderer.h"

namespace plat {

class SpriteFrame;
class Texture2D;

class Scale9Sprite : public Node {
 public:
  static Scale9Sprite* create();
  // Null when the picture (or frame) cannot be loaded.
  static Scale9Sprite* create(const std::string& file);
  // `capInsets` is the middle part (x, y from the picture's top left).
  static Scale9Sprite* create(const std::string& file, const Rect& capInsets);
  static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);
  static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName);
  ~Scale9Sprite() override;

  bool init() override;
  bool initWithTexture(Texture2D* texture, const Rect& rect);
  bool initWithSpriteFrame(SpriteFrame* frame);
  void setSpriteFrame(SpriteFrame* frame);
  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return texture_; }

  // The size of the picture part it was made from.
  Size getOriginalSize() const { return rect_.size; }
  void setPreferredSize(const Size& size) { setContentSize(size); }
  Size getPreferredSize() const { return getContentSize(); }
  void setCapInsets(const Rect& middle);
  void setInsets(const Insets& insets) { insets_ = insets; }
  const Insets& getInsets() const { return insets_; }
  // Off: the picture is stretched as a whole.
  void setScale9Enabled(bool on) { scale9_ = on; }
  bool isScale9Enabled() const { return scale9_; }
  void setFlippedX(bool f) { flipX_ = f; }
  bool isFlippedX() const { return flipX_; }

  void draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) override;

 private:
  Texture2D* texture_ = nullptr;  // retained
  Rect rect_;
  Insets insets_;
  bool scale9_ = true;
  bool flipX_ = false;
};

}  // namespace plat
