/*
 * Builds sprites from files, textures or named frames and draws the chosen part of the texture
 * over the node's content size. The static creators go through build() and one of the init
 * methods, which end in initWithTexture() unless the sprite is to be empty. Each sprite holds its
 * own reference to its texture and, if set, its frame, and the destructor gives them back.
 */
#include "platform/engine/Sprite.h"

#include "platform/engine/Renderer.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"

namespace plat {

namespace {
// Runs the given init step on a new sprite. On success the sprite is autoreleased, so a caller
// that wants to keep it must retain it or add it to a parent; on failure it is deleted and null is
// returned.
template <class F>
Sprite* build(F&& initialise) {
  auto* sprite = new Sprite();
  if (initialise(sprite)) {
    sprite->autorelease();
    return sprite;
  }
  delete sprite;
  return nullptr;
}
}  // namespace

Sprite* Sprite::create() {
  return build([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
  return build([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  return texture ? createWithTexture(texture, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  if (!texture) return nullptr;
  Size size = texture->getContentSize();
  return createWithTexture(texture, Rect(0, 0, size.width, size.height));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
  return build([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  return build([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
  // An unknown name yields a null frame, which initWithSpriteFrame() refuses, so the result is
  // null as well.
  return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

Sprite::~Sprite() {
  if (texture_) texture_->release();
  if (frame_) frame_->release();
}

bool Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool Sprite::initWithFile(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) return false;
  Size size = texture->getContentSize();
  return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
  if (!texture || !init()) return false;
  texture->retain();
  texture_ = texture;
  // Also sets the content size, so a new sprite starts at the size of its rect.
  setTextureRect(rect);
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame || !initWithTexture(frame->getTexture(), frame->getRect())) return false;
  frame->retain();
  frame_ = frame;
  return true;
}

void Sprite::setTexture(Texture2D* texture) {
  if (texture == texture_) return;
  // Taken before texture_ changes, since it decides whether the content size is kept. A sprite
  // sized 100 by 100 that gets a 256 by 256 texture shows all of it scaled down to 100 by 100.
  const bool hadPicture = texture_ != nullptr;
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
  // Without a texture the sprite keeps its size but draws nothing; the next texture then sets the
  // content size, as no picture was there.
  if (!texture) return;
  Size size = texture->getContentSize();
  rect_ = Rect(0, 0, size.width, size.height);
  if (!hadPicture) setContentSize(size);
}

void Sprite::setTexture(const std::string& filename) {
  // A file that fails to load leaves the current picture in place.
  if (Texture2D* texture = TextureCache::getInstance()->addImage(filename)) setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rect) {
  rect_ = rect;
  setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  // Retaining before releasing keeps the frame alive when it is the one already set; the texture
  // below follows the same order.
  frame->retain();
  if (frame_) frame_->release();
  frame_ = frame;
  Texture2D* texture = frame->getTexture();
  // Not null, because SpriteFrame::createWithTexture() makes no frame without a texture.
  texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
  setTextureRect(frame->getRect());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) {
  if (!texture_) return;
  const Size& size = getContentSize();
  renderer.drawImage(transform, texture_->getImage(), rect_, Rect(0, 0, size.width, size.height),
                     Color4F(state.color, state.opacity), flipX_, flipY_);
}

}  // namespace plat
