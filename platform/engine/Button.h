// The widget button: a normal, a pressed and a disabled picture (files or
// sprite frames), an optional title, touch phases and clicks from Widget.
// Without nine-slice the button takes its normal picture's size unless told
// to keep the size it is given; with nine-slice the pictures stretch to it.
#pragma once

#include <string>

#include "platform/engine/Widget.h"

namespace plat {

class Label;
class Scale9Sprite;

class Button : public Widget {
 public:
  static Button* create();
  static Button* create(const std::string& normal, const std::string& pressed = "",
                        const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
  bool init() override;

  void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                    TextureResType type = TextureResType::LOCAL);
  void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void setScale9Enabled(bool on);
  bool isScale9Enabled() const { return scale9_; }
  void setCapInsets(const Rect& middle);
  // When on, the button shrinks a little while pressed.
  void setPressedActionEnabled(bool on) { pressedAction_ = on; }
  bool isPressedActionEnabled() const { return pressedAction_; }

  void setTitleText(const std::string& text);
  std::string getTitleText() const;
  void setTitleFontName(const std::string& font);
  void setTitleFontSize(float size);
  void setTitleColor(const Color3B& color);
  Label* getTitleRenderer() const { return title_; }
  Scale9Sprite* getRendererNormal() const { return normal_; }

  void setEnabled(bool enabled) override;
  void setBright(bool bright) override;
  void setHighlighted(bool highlighted) override;

 protected:
  Size rendererSize() const override;
  void onPressStateChanged() override;
  void onContentSizeChanged() override;

 private:
  Scale9Sprite* load(Scale9Sprite*& slot, const std::string& name, TextureResType type);
  void updateShown();

  Scale9Sprite* normal_ = nullptr;  // children
  Scale9Sprite* pressed_ = nullptr;
  Scale9Sprite* disabled_ = nullptr;
  Label* title_ = nullptr;
  bool scale9_ = false;
  bool pressedAction_ = false;
  float restScaleX_ = 1.0f, restScaleY_ = 1.0f;
  bool shrunk_ = false;
};

}  // namespace plat
