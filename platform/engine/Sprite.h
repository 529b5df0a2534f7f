// A picture on screen: a texture (or part of one) drawn over the node's
// content size, tinted by its colour and opacity, optionally mirrored.
#pragma once

#include <string>

#include "platform/engine/Node.h"

namespace plat {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
 public:
  // An empty sprite: no texture, no size.
  static Sprite* create();
  // Null when the picture cannot be loaded.
  static Sprite* create(const std::string& filename);
  static Sprite* create(const std::string& filename, const Rect& rect);
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  static Sprite* createWithSpriteFrameName(const std::string& frameName);
  ~Sprite() override;

  bool init() override;
  bool initWithFile(const std::string& filename);
  bool initWithTexture(Texture2D* texture, const Rect& rect);
  bool initWithSpriteFrame(SpriteFrame* frame);

  // On a sprite that already shows a picture, the new texture is stretched
  // over the same content size (an avatar keeps its place and size).
  virtual void setTexture(Texture2D* texture);
  void setTexture(const std::string& filename);
  Texture2D* getTexture() const { return texture_; }
  // Part of the texture, in pixels from the top left; the content size
  // becomes the rect's size.
  void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return rect_; }
  void setSpriteFrame(SpriteFrame* frame);
  void setSpriteFrame(const std::string& frameName);
  SpriteFrame* getSpriteFrame() const { return frame_; }

  void setFlippedX(bool flipped) { flipX_ = flipped; }
  void setFlippedY(bool flipped) { flipY_ = flipped; }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }

  void draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) override;

 private:
  Texture2D* texture_ = nullptr;  // retained
  SpriteFrame* frame_ = nullptr;  // retained
  Rect rect_;
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace plat
