// The full-screen "UPDATE AVAILABLE" prompt the hub's URL action opens when
// a store link arrives: a banner (replaced by a downloaded picture when one
// is named), "UPDATE NOW", which asks the hub to open the store link, and a
// cross. The prompt attaches itself to the current screen (the table's play
// layer over a table), at most once per parent.
#pragma once

#include <string>
#include <vector>

#include "Classes/lobby/LobbyHub.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Types.h"
#include "platform/engine/Widget.h"

namespace plat {
class LayerColor;
}

class SoftUpdateLayer : public plat::Layer, public LobbyScreen<SettingsPort> {
 public:
  static constexpr int kTag = 6000;
  static constexpr int kDepth = 35000;
  static constexpr int kBannerTag = 1010;
  static constexpr int kCrossTag = 1011;
  static constexpr int kUpdateMenuTag = 1012;
  static constexpr const char* kTitle = "UPDATE AVAILABLE";
  static constexpr const char* kUpdateText = "UPDATE NOW";

  // Null when fewer than two texts are given.
  static SoftUpdateLayer* createLayer(std::vector<std::string> texts);
  static SoftUpdateLayer* createLayer(std::weak_ptr<SettingsPort> port, std::vector<std::string> texts);
  ~SoftUpdateLayer() override;

  void onEnter() override;
  void onExit() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);
  bool init(std::vector<std::string> texts);

  void updateButtonpressed(plat::Ref* sender);
  void crossButtonPressed(plat::Ref* sender, plat::Widget::TouchEventType type);

  const std::string& getFirstText() const { return firstText_; }
  const std::string& getBannerAddress() const { return bannerAddress_; }
  plat::LayerColor* getDimLayer() const { return dimLayer_; }
  plat::Node* getHost() const { return parent_; }

 private:
  SoftUpdateLayer();
  explicit SoftUpdateLayer(std::weak_ptr<SettingsPort> port);
  static SoftUpdateLayer* made(SoftUpdateLayer* layer, std::vector<std::string> texts);
  void setUp();
  void addCrossButton();
  void addBackGlow();
  void addBanner();
  void addTitle();

  plat::Size visible_;
  std::string firstText_;
  std::string bannerAddress_;
  plat::LayerColor* dimLayer_ = nullptr;  // retained
  plat::Node* parent_ = nullptr;          // where it attaches; not retained
};
