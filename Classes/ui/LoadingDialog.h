// The modal wait box: a dimmed screen with a small square box holding a
// turning spinner, a message and, when asked for, one text button at the
// box's lower right corner. While it is up it swallows every touch and key.
// The hub keeps one at a time on the current screen's main layer, tags it
// 6001 and removes it through removeDialog.
//
// The creators stand for the four ways of building one; each shows the box
// and returns it, or returns null when the running scene has no main layer.
#pragma once

#include <functional>
#include <string>

#include "Classes/ui/UiHub.h"
#include "platform/engine/Layer.h"

namespace plat {
class EventListenerTouchOneByOne;
class Label;
class Scale9Sprite;
class Sequence;
class Sprite;
}  // namespace plat

class LoadingDialog : public plat::Layer, public PortUser<UiHub> {
 public:
  static constexpr int kDepth = 35000;
  static constexpr int kBuiltTag = 3210;
  // The tag the hub gives the one it shows.
  static constexpr int kMessageDialogTag = 6001;
  static constexpr int kSpinnerTag = 100;
  static constexpr int kButtonMenuTag = 1000;
  static constexpr uint8_t kDimAlpha = 150;

  // "Cancel" (which signs the user out) unless the server session is open.
  static LoadingDialog* create(const std::string& message);
  // No button; the flag is not used.
  static LoadingDialog* create(const std::string& message, bool flag);
  // Replaces the wait box tagged 6001 and runs `sequence` on the dim layer;
  // "Cancel" unless the server session is open. The flag is not used.
  static LoadingDialog* create(const std::string& message, bool flag, plat::Sequence* sequence);
  // A button with `buttonText` that runs `callback`, whatever the session.
  static LoadingDialog* create(const std::string& message, std::function<void()> callback,
                               const std::string& buttonText);

  ~LoadingDialog() override;
  void onEnter() override;
  void onExit() override;

  // Shows the text and brings the button in line with the session: hidden
  // while it is open, otherwise shown (a "Cancel" is added when there is none).
  void setMessage(const std::string& text);
  void showCancelButton();
  void showRemoveLoadingPopUp(const std::string& buttonText, std::function<void()> callback);
  void cancelPressed(plat::Ref* sender);
  void buttonpressed(plat::Ref* sender);
  // Drops the listeners and removes the box with clean-up.
  void removeDialog();

  plat::Scale9Sprite* getBox() const { return box_; }
  plat::Node* getDimLayer() const { return dimLayer_; }
  plat::Label* getMessageLabel() const { return messageLabel_; }
  float getBoxSide() const { return boxWidth_; }

 private:
  LoadingDialog() = default;
  static LoadingDialog* build(const std::string& message, plat::Node* host);
  void buildContents();
  void addButton(const std::string& text, std::function<void(plat::Ref*)> handler);

  std::string message_;
  float boxWidth_ = 0;
  float boxHeight_ = 0;
  std::string fontName_ = "helvetica.ttf";
  float fontSize_ = 0;
  plat::LayerColor* dimLayer_ = nullptr;  // a child
  plat::Node* host_ = nullptr;
  plat::Size visibleSize_;
  plat::Label* messageLabel_ = nullptr;
  plat::Scale9Sprite* box_ = nullptr;
  plat::EventListenerTouchOneByOne* touchListener_ = nullptr;  // retained while up
  std::function<void()> buttonCallback_;
};
