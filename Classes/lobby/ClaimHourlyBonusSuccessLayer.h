// The "CONGRATS!" popup that tells the player the timed bonus has been
// credited: a modal colour layer with a centred panel holding a yellow
// title, the message in black and a buy-chips picture that opens the shop.
// The texts take the largest of three font-size pairs that fits the panel.
// The hub opens it under tag 116.
#pragma once

#include <string>

#include "Classes/ui/UiHub.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"

namespace plat {
class Label;
class Ref;
class Scale9Sprite;
}  // namespace plat

class ClaimHourlyBonusSuccessLayer : public plat::LayerColor, public PortUser<UiHub> {
 public:
  static constexpr const char* kTitle = "CONGRATS!";
  static constexpr const char* kNotClickable = "non_clickable";

  // Null when the layer cannot be made.
  static ClaimHourlyBonusSuccessLayer* createClaimHourlyBonusSuccessLayer(const std::string& text,
                                                                          const std::string& text2);

  // The message shown, and the second text, kept and not shown.
  const std::string& text() const { return text_; }
  const std::string& text2() const { return text2_; }

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);
  // Closes, then opens the shop.
  void buyChipsPressed(plat::Ref* sender);
  void HandleAdCallback(const std::string& text);

  plat::Scale9Sprite* getBackground() const { return background_; }
  plat::Label* getTitleLabel() const { return title_; }
  plat::Label* getMessageLabel() const { return message_; }
  plat::Node* getContentPanel() const { return panel_; }

 private:
  ClaimHourlyBonusSuccessLayer(const std::string& text, const std::string& text2);
  void close();

  plat::Size visibleSize_;
  std::string text_;
  std::string text2_;
  plat::Scale9Sprite* background_ = nullptr;  // children once entered
  plat::Label* title_ = nullptr;
  plat::Label* message_ = nullptr;
  plat::Node* panel_ = nullptr;
};
