// A short-lived notice for a failed request: one line of text in a box over
// a light veil on the current screen (the table layer while a table is
// shown). It vibrates when it shows (as the sound switches allow), blocks
// touches to the screen below, and closes itself 2 s after it entered, or
// earlier on the back key or a touch outside its box. A new notice replaces
// the one already up.
#pragma once

#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"

namespace plat {
class Scale9Sprite;
}

class NotifierErrorPopUp : public plat::Layer {
 public:
  static constexpr int kDepth = 35000;
  static constexpr int kTag = 1999;
  static constexpr int kBoxTag = 2000;
  static constexpr float kShownSec = 2.0f;

  // Shows a notice; nothing when the running scene has no main layer.
  static void createNotifierErrorPopUp(const std::string& message);

  ~NotifierErrorPopUp() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;
  virtual void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  // The hidden close button's handler.
  void backButton(plat::Ref* sender);
  // Removes the notice (with clean-up) 2 s from now.
  void removeSelf();

  const std::string& getMessage() const { return message_; }
  plat::Node* getVeil() const { return veil_; }

 private:
  NotifierErrorPopUp(const std::string& message, plat::Node* host);
  void build();
  void close();

  plat::Size visibleSize_;
  plat::Node* host_ = nullptr;
  plat::Scale9Sprite* box_ = nullptr;
  plat::LayerColor* veil_ = nullptr;  // retained until added
  std::string message_;
  bool built_ = false;
};
