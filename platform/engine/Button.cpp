/*
 * Keeps up to three picture children and one title child, and shows one picture at a time
 * according to the bright and highlighted state. Loading a picture, changing the size and changing
 * the state each end in a shared step: onContentSizeChanged() lays the children out and
 * updateShown() picks the visible picture. The optional press shrink remembers the scale from
 * before the press and puts it back on release.
 */
#include "platform/engine/Button.h"

#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"

namespace plat {

namespace {
constexpr int kRendererZ = -2;
constexpr int kTitleZ = -1;
constexpr float kPressedScale = 0.9f;
}  // namespace

Button* Button::create() { return createNode<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
  Button* b = create();
  b->loadTextures(normal, pressed, disabled, type);
  return b;
}

bool Button::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  return true;
}

// The slot is a reference to one of the three picture members, so it is emptied before anything
// can fail: an empty name or a picture that does not load leaves the button without that picture,
// not with the old one.
Scale9Sprite* Button::load(Scale9Sprite*& slot, const std::string& name, TextureResType type) {
  if (slot) {
    Node::removeChild(slot, true);
    slot = nullptr;
  }
  if (name.empty()) return nullptr;
  Scale9Sprite* s = type == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(name)
                                                  : Scale9Sprite::create(name);
  if (!s) return nullptr;
  // A picture loaded after setScale9Enabled() takes over the mode here.
  s->setScale9Enabled(scale9_);
  Node::addChild(s, kRendererZ);
  slot = s;
  return s;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureResType type) {
  loadTextureNormal(normal, type);
  loadTexturePressed(pressed, type);
  loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
  load(normal_, name, type);
  // The normal picture decides rendererSize(), so a new one may resize the button; the pressed and
  // disabled ones never do and are only laid out.
  applySize();
  updateShown();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
  load(pressed_, name, type);
  onContentSizeChanged();
  updateShown();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
  load(disabled_, name, type);
  onContentSizeChanged();
  updateShown();
}

// Turning nine-slice on also stops the button from following its picture's size. Turning it off
// leaves ignoreSize_ as it is.
void Button::setScale9Enabled(bool on) {
  scale9_ = on;
  for (Scale9Sprite* s : {normal_, pressed_, disabled_})
    if (s) s->setScale9Enabled(on);
  if (on) ignoreSize_ = false;
  applySize();
}

// The rectangle is not kept, so it reaches only pictures already loaded.
void Button::setCapInsets(const Rect& middle) {
  for (Scale9Sprite* s : {normal_, pressed_, disabled_})
    if (s) s->setCapInsets(middle);
}

Size Button::rendererSize() const {
  if (normal_) return normal_->getOriginalSize();
  if (title_) return title_->getContentSize();
  return Size::ZERO;
}

void Button::onContentSizeChanged() {
  const Size& size = getContentSize();
  for (Scale9Sprite* s : {normal_, pressed_, disabled_}) {
    if (!s) continue;
    s->setContentSize(size);
    s->setPosition(size.width / 2, size.height / 2);
  }
  if (title_) title_->setPosition(size.width / 2, size.height / 2);
}

void Button::setTitleText(const std::string& text) {
  if (!title_) {
    title_ = Label::createWithSystemFont(text, "", 14);
    Node::addChild(title_, kTitleZ);
  } else {
    title_->setString(text);
  }
  // Without a normal picture the title gives the natural size, so new text may resize the button.
  if (!normal_) applySize();
  onContentSizeChanged();
}

std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleFontName(const std::string& font) {
  // An empty title is made first, so that there is a label to take the setting.
  if (!title_) setTitleText("");
  title_->setSystemFontName(font);
}

void Button::setTitleFontSize(float size) {
  if (!title_) setTitleText("");
  title_->setSystemFontSize(size);
  onContentSizeChanged();
}

void Button::setTitleColor(const Color3B& color) {
  if (!title_) setTitleText("");
  title_->setTextColor(Color4B(color));
}

void Button::setEnabled(bool enabled) {
  Widget::setEnabled(enabled);
  setBright(enabled);
}

void Button::setBright(bool bright) {
  Widget::setBright(bright);
  updateShown();
}

void Button::setHighlighted(bool highlighted) {
  if (highlighted == isHighlighted()) return;
  Widget::setHighlighted(highlighted);
  onPressStateChanged();
}

void Button::onPressStateChanged() {
  updateShown();
  if (!pressedAction_) return;
  // shrunk_ lets the scale be saved once per press. At scale 1.2 a press gives 1.08 and the
  // release 1.2 again; saving it twice would make 1.08 the rest scale.
  if (isHighlighted() && !shrunk_) {
    restScaleX_ = getScaleX();
    restScaleY_ = getScaleY();
    setScale(restScaleX_ * kPressedScale, restScaleY_ * kPressedScale);
    shrunk_ = true;
  } else if (!isHighlighted() && shrunk_) {
    setScale(restScaleX_, restScaleY_);
    shrunk_ = false;
  }
}

// A missing picture falls back to the normal one: a dimmed button without a disabled picture, or a
// held one without a pressed picture, still shows normal_. The pressed picture needs a bright
// button.
void Button::updateShown() {
  Scale9Sprite* shown = normal_;
  if (!isBright() && disabled_) shown = disabled_;
  if (isBright() && isHighlighted() && pressed_) shown = pressed_;
  for (Scale9Sprite* s : {normal_, pressed_, disabled_})
    if (s) s->setVisible(s == shown);
}

}  // namespace plat
