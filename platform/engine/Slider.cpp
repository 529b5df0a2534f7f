/*
 * Draws two bar widgets from stretchable sprites: a slider that follows the finger and a bar that
 * shows a level. Loading a bar texture, resizing and setting a percentage lead to layout(), which
 * places the pieces anew from the content size and the stored percentage. In the slider a touch
 * goes through percentAt() to setPercent(), and emit() then tells the listener. The sprite
 * pointers refer to child nodes, so an old piece leaves the tree before its pointer is
 * overwritten.
 */
#include "platform/engine/Slider.h"

#include <algorithm>

#include "platform/engine/Event.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"

namespace plat {

namespace {
// An empty name gives null, which the callers treat as having no such piece; loading an empty name
// therefore just removes the old one.
Scale9Sprite* loadScale9(const std::string& name, Widget::TextureResType type) {
  if (name.empty()) return nullptr;
  return type == Widget::TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(name)
                                               : Scale9Sprite::create(name);
}
Sprite* loadSprite(const std::string& name, Widget::TextureResType type) {
  if (name.empty()) return nullptr;
  return type == Widget::TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}
}  // namespace

// --- Slider

Slider* Slider::create() { return createNode<Slider>(); }

bool Slider::init() {
  if (!Widget::init()) return false;
  // The ball is a plain node that holds up to three sprites, so moving it moves whichever one is
  // showing. Its order of 2 keeps it above the progress part at 0 and the bar at -1.
  ball_ = Node::create();
  Node::addChild(ball_, 2);
  setTouchEnabled(true);
  return true;
}

void Slider::loadBarTexture(const std::string& name, TextureResType type) {
  if (bar_) Node::removeChild(bar_, true);
  bar_ = loadScale9(name, type);
  if (bar_) {
    bar_->setScale9Enabled(scale9_);
    Node::addChild(bar_, -1);
  }
  applySize();
  layout();
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type) {
  if (progress_) Node::removeChild(progress_, true);
  progress_ = loadScale9(name, type);
  if (progress_) {
    progress_->setScale9Enabled(scale9_);
    // Anchored at the middle of its left edge, so that a wider content size in layout() extends it
    // to the right only.
    progress_->setAnchorPoint(Vec2(0, 0.5f));
    Node::addChild(progress_, 0);
  }
  layout();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, TextureResType type) {
  // Drops the old sprites from the tree; all three pointers are then reassigned, so none keeps
  // pointing at a removed child.
  ball_->removeAllChildren();
  ballNormal_ = loadSprite(normal, type);
  ballPressed_ = loadSprite(pressed, type);
  ballDisabled_ = loadSprite(disabled, type);
  for (Sprite* s : {ballNormal_, ballPressed_, ballDisabled_})
    if (s) ball_->addChild(s);
  onPressStateChanged();
}

void Slider::setScale9Enabled(bool on) {
  scale9_ = on;
  for (Scale9Sprite* s : {bar_, progress_})
    if (s) s->setScale9Enabled(on);
  // A stretched bar takes the size set on the widget, not the picture's own. Turning the mode off
  // does not set the flag again.
  if (on) ignoreSize_ = false;
  applySize();
  layout();
}

void Slider::setCapInsets(const Rect& middle) {
  for (Scale9Sprite* s : {bar_, progress_})
    if (s) s->setCapInsets(middle);
}

Size Slider::rendererSize() const { return bar_ ? bar_->getOriginalSize() : Size::ZERO; }

void Slider::onContentSizeChanged() { layout(); }

void Slider::layout() {
  const Size& size = getContentSize();
  if (bar_) {
    bar_->setContentSize(size);
    bar_->setPosition(size.width / 2, size.height / 2);
  }
  // The cast comes before the division, as two ints would give 0 for everything below the maximum.
  // With 25 of 100 and a width of 200 the fraction is 0.25, so the progress part is 50 wide and
  // the ball sits at x = 50.
  const float fraction = static_cast<float>(percent_) / maxPercent_;
  if (progress_) {
    progress_->setContentSize(Size(size.width * fraction, size.height));
    progress_->setPosition(0, size.height / 2);
    progress_->setVisible(fraction > 0);
  }
  if (ball_) ball_->setPosition(size.width * fraction, size.height / 2);
}

void Slider::onPressStateChanged() {
  // The normal picture stands in whenever the picture for the current state was not loaded.
  Sprite* shown = ballNormal_;
  if (!isBright() && ballDisabled_) shown = ballDisabled_;
  if (isBright() && isHighlighted() && ballPressed_) shown = ballPressed_;
  for (Sprite* s : {ballNormal_, ballPressed_, ballDisabled_})
    if (s) s->setVisible(s == shown);
}

void Slider::setPercent(int percent) {
  percent_ = std::max(0, std::min(maxPercent_, percent));
  layout();
}

// The ball is tested apart from the widget's own area because it is centred on the fill point: at
// 0 percent its left half lies outside the bar.
bool Slider::hitTest(const Vec2& worldPoint) const {
  if (ballNormal_) {
    Vec2 local = ballNormal_->convertToNodeSpace(worldPoint);
    const Size& s = ballNormal_->getContentSize();
    if (Rect(0, 0, s.width, s.height).containsPoint(local)) return true;
  }
  return Widget::hitTest(worldPoint);
}

int Slider::percentAt(const Vec2& worldPoint) const {
  const float width = getContentSize().width;
  if (width <= 0) return 0;
  float x = convertToNodeSpace(worldPoint).x;
  // The touch is held to the bar's ends and the result is cut down to a whole number: x = 75 on a
  // width of 200 with a maximum of 50 gives 18.75, so 18.
  return static_cast<int>(std::max(0.0f, std::min(1.0f, x / width)) * static_cast<float>(maxPercent_));
}

void Slider::emit(EventType type) {
  if (!callback_) return;
  // Calls a copy, so a listener that replaces the callback while running does not destroy the
  // function being executed.
  EventCallback cb = callback_;
  cb(this, type);
}

bool Slider::onTouchBegan(Touch* touch) {
  if (!Widget::onTouchBegan(touch)) return false;
  // The percentage is set before the events go out, so a listener that reads getPercent() gets the
  // value under the finger.
  setPercent(percentAt(touch->getLocation()));
  emit(EventType::ON_SLIDEBALL_DOWN);
  emit(EventType::ON_PERCENTAGE_CHANGED);
  return true;
}

void Slider::onTouchMoved(Touch* touch) {
  Widget::onTouchMoved(touch);
  setPercent(percentAt(touch->getLocation()));
  emit(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::onTouchEnded(Touch* touch) {
  Widget::onTouchEnded(touch);
  emit(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch) {
  Widget::onTouchCancelled(touch);
  emit(EventType::ON_SLIDEBALL_CANCEL);
}

// --- LoadingBar

LoadingBar* LoadingBar::create() { return createNode<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& texture, float percent) {
  return create(texture, TextureResType::LOCAL, percent);
}

LoadingBar* LoadingBar::create(const std::string& texture, TextureResType type, float percent) {
  LoadingBar* bar = create();
  bar->loadTexture(texture, type);
  bar->setPercent(percent);
  return bar;
}

bool LoadingBar::init() { return Widget::init(); }

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
  if (bar_) Node::removeChild(bar_, true);
  bar_ = loadScale9(name, type);
  if (bar_) {
    // Stretching and mirroring are kept in fields and applied again here, so they survive a change
    // of texture and may be set before one is loaded.
    bar_->setScale9Enabled(scale9_);
    bar_->setFlippedX(flipped_);
    Node::addChild(bar_, -1);
  }
  applySize();
  layout();
}

void LoadingBar::setPercent(float percent) {
  percent_ = std::max(0.0f, std::min(100.0f, percent));
  layout();
}

void LoadingBar::setScale9Enabled(bool on) {
  scale9_ = on;
  if (bar_) bar_->setScale9Enabled(on);
  if (on) ignoreSize_ = false;
  applySize();
  layout();
}

void LoadingBar::setCapInsets(const Rect& middle) {
  if (bar_) bar_->setCapInsets(middle);
}

void LoadingBar::setFlippedX(bool flipped) {
  flipped_ = flipped;
  if (bar_) bar_->setFlippedX(flipped);
}

Size LoadingBar::rendererSize() const { return bar_ ? bar_->getOriginalSize() : Size::ZERO; }

void LoadingBar::onContentSizeChanged() { layout(); }

void LoadingBar::layout() {
  if (!bar_) return;
  const Size& size = getContentSize();
  // The fill is made by resizing the sprite: 40 percent of a width of 300 is 120. LEFT then covers
  // 0 to 120 and RIGHT, anchored at the right edge, covers 180 to 300.
  const float w = size.width * percent_ / 100.0f;
  bar_->setContentSize(Size(w, size.height));
  bar_->setVisible(w > 0);
  if (direction_ == Direction::LEFT) {
    bar_->setAnchorPoint(Vec2(0, 0.5f));
    bar_->setPosition(0, size.height / 2);
  } else {
    bar_->setAnchorPoint(Vec2(1, 0.5f));
    bar_->setPosition(size.width, size.height / 2);
  }
}

}  // namespace plat
