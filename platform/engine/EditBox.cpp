/*
 * A text field made of a background picture and one label, with the keyboard played by method
 * calls. A click or typing starts editing, typeOver() changes the text and endEditing() closes it,
 * each telling the delegate. The label never holds the true text: refreshLabel() rebuilds it from
 * text_, the placeholder and the input flag after each change.
 */
#include "platform/engine/EditBox.h"

#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"

namespace plat {

namespace {
// Writes each code point in one to four bytes by its size: U+00E9 is below 0x800 and becomes C3
// A9.
std::string encodeUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}
}  // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* background) {
  auto* box = new EditBox();
  if (box->initWithSizeAndBackground(size, background)) {
    box->autorelease();
    return box;
  }
  // A box that fails to set up never reaches the autorelease pool, so it is deleted here.
  delete box;
  return nullptr;
}

EditBox* EditBox::create(const Size& size, const std::string& backgroundFile, TextureResType type) {
  Scale9Sprite* bg = type == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(backgroundFile)
                                                   : Scale9Sprite::create(backgroundFile);
  return bg ? create(size, bg) : nullptr;
}

bool EditBox::initWithSizeAndBackground(const Size& size, Scale9Sprite* background) {
  if (!background || !Widget::init()) return false;
  // Keeps the box at the size it is given.
  ignoreSize_ = false;
  background_ = background;
  Node::addChild(background_, -1);
  label_ = Label::createWithSystemFont("", "", static_cast<float>(fontSize_));
  // Anchored at the middle of its left edge, so the text starts 8 points in and grows to the
  // right.
  label_->setAnchorPoint(Vec2(0, 0.5f));
  Node::addChild(label_, 0);
  setContentSize(size);
  background_->setContentSize(size);
  background_->setPosition(size.width / 2, size.height / 2);
  label_->setPosition(Vec2(8, size.height / 2));
  addClickEventListener([this](Ref*) { openKeyboard(); });
  setTouchEnabled(true);
  refreshLabel();
  return true;
}

// Text set from code is stored as given, with no length limit, and the delegate is not told.
void EditBox::setText(const std::string& text) {
  text_ = text;
  refreshLabel();
}

void EditBox::setPlaceHolder(const std::string& text) {
  placeholder_ = text;
  refreshLabel();
}

void EditBox::setFont(const std::string& name, int size) {
  fontName_ = name;
  fontSize_ = size;
  refreshLabel();
}
void EditBox::setFontName(const std::string& name) { setFont(name, fontSize_); }
void EditBox::setFontSize(int size) { setFont(fontName_, size); }
void EditBox::setFontColor(const Color3B& color) { setFontColor(Color4B(color)); }
void EditBox::setFontColor(const Color4B& color) {
  fontColor_ = color;
  refreshLabel();
}
// The placeholder shares the label and font of the text and differs only in colour, so these three
// change nothing.
void EditBox::setPlaceholderFont(const std::string&, int) {}
void EditBox::setPlaceholderFontName(const std::string&) {}
void EditBox::setPlaceholderFontSize(int) {}
void EditBox::setPlaceholderFontColor(const Color3B& color) { setPlaceholderFontColor(Color4B(color)); }
void EditBox::setPlaceholderFontColor(const Color4B& color) {
  placeholderColor_ = color;
  refreshLabel();
}

void EditBox::setInputFlag(InputFlag flag) {
  inputFlag_ = flag;
  refreshLabel();
}

void EditBox::refreshLabel() {
  // Setters may run before the label exists; initWithSizeAndBackground() calls this again once it
  // does.
  if (!label_) return;
  label_->setSystemFontName(fontName_);
  label_->setSystemFontSize(static_cast<float>(fontSize_));
  if (text_.empty()) {
    label_->setString(placeholder_);
    label_->setTextColor(placeholderColor_);
    return;
  }
  std::string shown = text_;
  // One star for each code point, not each byte: a two-byte letter and a digit show as two stars.
  // The placeholder is never masked.
  if (inputFlag_ == InputFlag::PASSWORD) shown = std::string(decodeUtf8(text_).size(), '*');
  label_->setString(shown);
  label_->setTextColor(fontColor_);
}

void EditBox::openKeyboard() {
  if (editing_) return;
  // Set before the delegate is called, so opening again from the callback does nothing.
  editing_ = true;
  // Keeps the box alive if the delegate drops the last other reference to it.
  RefPtr<EditBox> keep(this);
  if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::typeText(const std::string& typed) { typeOver(text_ + typed); }

void EditBox::typeOver(const std::string& typed) {
  if (!editing_) openKeyboard();
  std::u32string all = decodeUtf8(typed);
  // The limit counts code points, so the cut cannot split a character's bytes: a limit of 3 turns
  // "héllo" into "hél", four bytes long. Zero or less means no limit.
  if (maxLength_ > 0 && all.size() > static_cast<size_t>(maxLength_)) all.resize(static_cast<size_t>(maxLength_));
  std::string next = encodeUtf8(all);
  // Typing into a full box changes nothing, so the delegate hears nothing.
  if (next == text_) return;
  text_ = next;
  refreshLabel();
  RefPtr<EditBox> keep(this);
  if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::pressReturn() { endEditing(EditBoxDelegate::EditBoxEndAction::RETURN); }

void EditBox::closeKeyboard() { endEditing(EditBoxDelegate::EditBoxEndAction::UNKNOWN); }

void EditBox::endEditing(EditBoxDelegate::EditBoxEndAction action) {
  if (!editing_) return;
  // Cleared before the callbacks, so closing again from one of them does not report a second end.
  // The action is stored first too, for callbacks that ask for it.
  editing_ = false;
  endAction_ = action;
  RefPtr<EditBox> keep(this);
  if (!delegate_) return;
  // As on the device: every end of editing also reports the return key;
  // getEndAction tells whether it really was the return key.
  delegate_->editBoxEditingDidEnd(this);
  delegate_->editBoxEditingDidEndWithAction(this, action);
  if (delegate_) delegate_->editBoxReturn(this);
}

}  // namespace plat
