// The "SOUND SETTINGS" popup the settings list opens over itself: six
// on/off switches stored through the sound manager, which reads the same
// keys each time it plays or vibrates. With "Disable All" on, only that
// row shows, in the middle of the box; the five others keep their values.
#pragma once

#include <array>

#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Types.h"

namespace plat {
class Label;
class LayerColor;
class MenuItemToggle;
class Scale9Sprite;
}  // namespace plat

class SoundOptionLayer : public plat::Layer {
 public:
  static constexpr int kRows = 6;
  static constexpr int kOnState = 0;   // "onbtn.png": the stored value is true
  static constexpr int kOffState = 1;  // "offbtn.png"
  static constexpr const char* kTitle = "SOUND SETTINGS";

  static SoundOptionLayer* createSoundOption();
  static SoundOptionLayer* create();

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  void addBackgroundAndSoundOptions();
  void updateInterfaceForDisableAll();
  void acceptTouchesOnPopUp();

  void disable_all(plat::Ref* toggle);
  void game_Request_Sound(plat::Ref* toggle);
  void effects_Sound(plat::Ref* toggle);
  void player_Turn_Sound(plat::Ref* toggle);
  void time_Over_notification(plat::Ref* toggle);
  void vibrate_Device(plat::Ref* toggle);

  plat::Scale9Sprite* getBox() const { return box_; }
  plat::LayerColor* getRow(int row) const { return rows_[row]; }
  plat::MenuItemToggle* getToggle(int row) const { return toggles_[row]; }
  bool isOutsideTouch() const { return outsideTouch_; }

 private:
  // Writes the opposite of the stored value and shows it on the toggle.
  void flip(plat::Ref* toggle, bool (*get)(), void (*set)(bool));
  plat::Vec2 rowPlace(int row) const;

  bool outsideTouch_ = false;
  plat::Size visible_;
  plat::Scale9Sprite* box_ = nullptr;  // a child
  plat::Label* title_ = nullptr;       // a child of the box
  std::array<plat::LayerColor*, kRows> rows_{};
  std::array<plat::MenuItemToggle*, kRows> toggles_{};
  float rowWidth_ = 0;
  float rowHeight_ = 0;
  float gap_ = 0;
};
