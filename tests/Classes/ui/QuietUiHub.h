// A UI kit's hub that answers every question with nothing and only counts
// the shops it is asked to open; a test overrides what it needs.
#pragma once

#include <string>

#include "Classes/ui/UiHub.h"

namespace uitest {

class QuietUiHub : public UiHub {
 public:
  bool IsApplicationRunningInBackground() override { return false; }
  void doFBLogOut() override {}
  void showShopScreen() override { ++shops; }
  plat::Sprite* getSpriteForId(const std::string&) override { return nullptr; }
  void openInternalWebviewWithUrlAndTitle(const std::string&, const std::string&) override {}
  bool isDeepLinkOrFinishUrlString(const std::string&) override { return false; }
  plat::Node* tableLayerOf(plat::Node*) override { return nullptr; }
  bool isLobbyLayer(plat::Node*) override { return false; }
  bool removeSpecialFunctionalityPopUp(plat::Node*) override { return false; }
  bool isUnZipCompleted() override { return false; }
  std::string getImagePathForKey(const std::string&) override { return {}; }

  int shops = 0;
};

}  // namespace uitest
