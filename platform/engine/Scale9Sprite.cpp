/*
 * Draws one part of a texture across the node's content size, either cut in nine or stretched
 * whole. The factories go through a shared builder that returns an autoreleased sprite, or null
 * when an init step fails. The init methods and setters settle the texture, source rect and
 * insets, which draw only reads. The sprite holds one reference to its current texture and gives
 * it back on a swap or in the destructor.
 */
#include "platform/engine/Scale9Sprite.h"

#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"

namespace plat {

namespace {
template <class F>
Scale9Sprite* build(F&& initialise) {
  auto* s = new Scale9Sprite();
  if (initialise(s)) {
    s->autorelease();
    return s;
  }
  // Deleted directly because the sprite has not reached the pool; a pooled one would be released
  // again at the next clear.
  delete s;
  return nullptr;
}
}  // namespace

Scale9Sprite* Scale9Sprite::create() {
  return build([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
  Texture2D* texture = TextureCache::getInstance()->addImage(file);
  if (!texture) return nullptr;
  Size size = texture->getContentSize();
  return build([&](Scale9Sprite* s) { return s->initWithTexture(texture, Rect(0, 0, size.width, size.height)); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
  Scale9Sprite* s = create(file);
  if (s) s->setCapInsets(capInsets);
  return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  return build([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName) {
  return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

Scale9Sprite::~Scale9Sprite() {
  if (texture_) texture_->release();
}

bool Scale9Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  return true;
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
  if (!texture || !init()) return false;
  texture->retain();
  texture_ = texture;
  rect_ = rect;
  insets_ = texture->defaultInsets();
  setContentSize(rect.size);
  return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  return frame && initWithTexture(frame->getTexture(), frame->getRect());
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  // Must come before the rect: a change of texture resets rect_ to the whole picture, which would
  // overwrite the frame's part.
  setTexture(frame->getTexture());
  rect_ = frame->getRect();
}

void Scale9Sprite::setTexture(Texture2D* texture) {
  if (!texture || texture == texture_) return;
  const bool hadPicture = texture_ != nullptr;
  texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
  Size size = texture->getContentSize();
  rect_ = Rect(0, 0, size.width, size.height);
  insets_ = texture->defaultInsets();
  // Only the first picture sets the size, so swapping the picture of a panel already laid out
  // leaves its size alone.
  if (!hadPicture) setContentSize(size);
}

void Scale9Sprite::setCapInsets(const Rect& middle) {
  if (middle.size.width <= 0 || middle.size.height <= 0) {
    // A zero rect means "the default": the middle third.
    if (texture_) insets_ = texture_->defaultInsets();
    return;
  }
  // Turns the middle part into edge widths, measured against the current rect_. With a rect 60
  // wide and a middle at x 20, 10 wide, left is 20 and right is 60 - 30 = 30.
  insets_.left = middle.getMinX();
  insets_.top = middle.getMinY();
  insets_.right = rect_.size.width - middle.getMaxX();
  insets_.bottom = rect_.size.height - middle.getMaxY();
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) {
  if (!texture_) return;
  const Size& size = getContentSize();
  Rect dest(0, 0, size.width, size.height);
  Color4F tint(state.color, state.opacity);
  AffineTransform t = transform;
  // Mirrors within the node's own box by mapping x to width - x: at width 100, x 0 goes to 100 and
  // x 30 to 70.
  if (flipX_) t = transform.concat(AffineTransform{-1, 0, 0, 1, size.width, 0});
  if (scale9_)
    renderer.drawNineSlice(t, texture_->getImage(), rect_, insets_, dest, tint);
  else
    renderer.drawImage(t, texture_->getImage(), rect_, dest, tint, false, false);
}

}  // namespace plat
