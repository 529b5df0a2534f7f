// The sign-in screen: "Facebook Login" (the social sign-in), "Guest Login"
// (the guest profile screen) and a close button back to the online/offline
// choice. It keeps no session state: each button hands over to the hub.
//
// Why-notes:
// - The sign-in-in-progress flag is cleared only when the screen is entered,
//   so a social sign-in that comes back without changing the screen leaves
//   both buttons inert until the screen is shown again.
// - The two big buttons of this screen and of the choice screen are built
//   and brought in the same way, hence the shared builders here.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Classes/app/StartPort.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Widget.h"

namespace plat {
class Button;
class Scene;
}  // namespace plat

class LoginScene : public plat::Layer, public plat::EditBoxDelegate, public StartScreen {
 public:
  static constexpr int kCloseButtonTag = 1305;
  static constexpr const char* kEnteredEvent = "ShowLoginScene";
  static constexpr const char* kBackground = "splashscreen.png";
  static constexpr const char* kCloseCross = "tvka_bonus_cross.png";
  static constexpr const char* kNoticeTitle = "Zorva Tivoka";
  static constexpr const char* kNoNetworkMessage = "There is a problem with your internet connection.";
  static constexpr int kNoticeTag = 3211;

  // How one of the two big buttons looks.
  struct ChoiceButtonLook {
    const char* text;
    const char* icon;
    const char* separator;
    const char* background;
    float k;  // the label's x: k x gap + f x button width + icon and separator widths
    float f;
  };

  static plat::Scene* createScene();
  static plat::Scene* createScene(std::weak_ptr<StartPort> port);
  PLAT_CREATE_FUNC(LoginScene)
  LoginScene() = default;
  explicit LoginScene(std::weak_ptr<StartPort> port) : StartScreen(std::move(port)) {}
  ~LoginScene() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;

  void facebookLoginButtonSelector(plat::Ref* sender);
  void guestLoginButtonSelector(plat::Ref* sender);
  void backButtonPressed(plat::Ref* sender, plat::Widget::TouchEventType type);
  virtual void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  void setButtonPressed(bool pressed) { m_buttonPressed = pressed; }
  bool getButtonPressed() const { return m_buttonPressed; }

  // The screen has no edit box; the delegate's operations do nothing.
  void editBoxEditingDidBegin(plat::EditBox*) override {}
  void editBoxEditingDidEnd(plat::EditBox*) override {}
  void editBoxTextChanged(plat::EditBox*, const std::string&) override {}
  void editBoxReturn(plat::EditBox*) override {}

 protected:
  // One of the two big buttons, scaled 0.8 and added to the layer; null
  // when its background picture is missing. The second button of a screen
  // shrinks while pressed.
  plat::Button* addChoiceButton(const ChoiceButtonLook& look, bool second,
                                std::function<void(plat::Ref*)> onClick);
  // Slides the first button in from the right (pulsing on) and the second
  // from the left onto the bottom edge, meeting near the centre.
  void runEntryAnimation(plat::Button* first, plat::Button* second);
  // The splash picture stretched over the screen.
  void addBackground();
  // Tells the hub the screen is up, then listens for the back key.
  void announceAndListen();
  plat::Size visibleSize() const;

 private:
  void addCloseButton();

  bool m_buttonPressed = false;
};
