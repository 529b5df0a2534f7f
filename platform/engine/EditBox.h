// A one-line text field on a nine-slice background. There is no keyboard
// here: a tap opens editing (the delegate hears editing began), tests type
// with typeText and end with pressReturn or closeKeyboard, and the delegate
// hears each change, then at the end editing-did-end, the end with its
// action, and editBoxReturn (as the device's box does for every end;
// getEndAction says whether the return key ended it).
#pragma once

#include <string>

#include "platform/engine/Widget.h"

namespace plat {

class EditBox;
class Label;
class Scale9Sprite;

class EditBoxDelegate {
 public:
  enum class EditBoxEndAction { UNKNOWN, TAB_TO_NEXT, TAB_TO_PREVIOUS, RETURN };
  virtual ~EditBoxDelegate() = default;
  virtual void editBoxEditingDidBegin(EditBox* box) {}
  virtual void editBoxEditingDidEnd(EditBox* box) {}
  virtual void editBoxTextChanged(EditBox* box, const std::string& text) {}
  virtual void editBoxReturn(EditBox* box) = 0;
  virtual void editBoxEditingDidEndWithAction(EditBox* box, EditBoxEndAction action) {}
};

class EditBox : public Widget {
 public:
  enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
  enum class InputFlag { PASSWORD, SENSITIVE, INITIAL_CAPS_WORD, INITIAL_CAPS_SENTENCE, INITIAL_CAPS_ALL_CHARACTERS, LOWERCASE_ALL_CHARACTERS };
  enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };

  // Null when the background picture cannot be loaded.
  static EditBox* create(const Size& size, Scale9Sprite* background);
  static EditBox* create(const Size& size, const std::string& backgroundFile,
                         TextureResType type = TextureResType::LOCAL);
  bool initWithSizeAndBackground(const Size& size, Scale9Sprite* background);

  void setText(const std::string& text);
  const std::string& getText() const { return text_; }
  void setPlaceHolder(const std::string& text);
  const std::string& getPlaceHolder() const { return placeholder_; }
  void setFont(const std::string& name, int size);
  void setFontName(const std::string& name);
  void setFontSize(int size);
  void setFontColor(const Color3B& color);
  void setFontColor(const Color4B& color);
  void setPlaceholderFont(const std::string& name, int size);
  void setPlaceholderFontName(const std::string& name);
  void setPlaceholderFontSize(int size);
  void setPlaceholderFontColor(const Color3B& color);
  void setPlaceholderFontColor(const Color4B& color);
  // 0 or less: no limit. Counted in code points.
  void setMaxLength(int length) { maxLength_ = length; }
  int getMaxLength() const { return maxLength_; }
  void setInputMode(InputMode mode) { inputMode_ = mode; }
  InputMode getInputMode() const { return inputMode_; }
  void setInputFlag(InputFlag flag);
  InputFlag getInputFlag() const { return inputFlag_; }
  void setReturnType(KeyboardReturnType type) { returnType_ = type; }
  KeyboardReturnType getReturnType() const { return returnType_; }
  void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
  EditBoxDelegate* getDelegate() const { return delegate_; }

  // The keyboard, as the user works it.
  void openKeyboard();
  void closeKeyboard();
  bool isEditing() const { return editing_; }
  // Appends what the user types (cut at the maximum length), one change.
  void typeText(const std::string& text);
  // Replaces the whole text (select all, then type; empty: delete it all),
  // one change.
  void typeOver(const std::string& text);
  // Ends editing with the return key.
  void pressReturn();
  EditBoxDelegate::EditBoxEndAction getEndAction() const { return endAction_; }

 private:
  void endEditing(EditBoxDelegate::EditBoxEndAction action);
  void refreshLabel();

  Scale9Sprite* background_ = nullptr;  // children
  Label* label_ = nullptr;
  std::string text_;
  std::string placeholder_;
  std::string fontName_;
  int fontSize_ = 20;
  Color4B fontColor_ = Color4B::WHITE;
  Color4B placeholderColor_ = Color4B(128, 128, 128, 255);
  int maxLength_ = 0;
  InputMode inputMode_ = InputMode::SINGLE_LINE;
  InputFlag inputFlag_ = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
  KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
  EditBoxDelegate* delegate_ = nullptr;
  bool editing_ = false;
  EditBoxDelegate::EditBoxEndAction endAction_ = EditBoxDelegate::EditBoxEndAction::UNKNOWN;
};

}  // namespace plat
