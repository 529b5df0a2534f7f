#include <gtest/gtest.h>

#include <memory>

#include "Classes/ui/SpriteBase.h"
#include "Classes/ui/UiHub.h"

namespace {

// A hub that installs itself and goes without taking itself out, as a hub
// torn down early or by a faulty owner would.
class StrayHub : public UiHub {
 public:
  StrayHub() { UiHub::install(this); }

  bool IsApplicationRunningInBackground() override { return false; }
  void doFBLogOut() override {}
  void showShopScreen() override {}
  plat::Sprite* getSpriteForId(const std::string&) override { return nullptr; }
  void openInternalWebviewWithUrlAndTitle(const std::string&, const std::string&) override {}
  bool isDeepLinkOrFinishUrlString(const std::string&) override { return false; }
  plat::Node* tableLayerOf(plat::Node*) override { return nullptr; }
  bool isLobbyLayer(plat::Node*) override { return false; }
  bool removeSpecialFunctionalityPopUp(plat::Node*) override { return false; }
  bool isUnZipCompleted() override { return true; }
  std::string getImagePathForKey(const std::string& group) override { return "/data/" + group + "/"; }
};

TEST(UiHubSlotTest, AHubGoneWithoutTakingItselfOutReadsAsNone) {
  auto hub = std::make_unique<StrayHub>();
  EXPECT_EQ(UiHub::installed().get(), hub.get());
  EXPECT_EQ("/data/pro/btn_bg.png", FileUtil::getImageForGroupandName("pro", "btn_bg.png"));

  hub.reset();
  EXPECT_EQ(UiHub::installed(), nullptr);
  // The kit carries on as with no hub: the built-in picture.
  EXPECT_EQ("btn_bgpro.png", FileUtil::getImageForGroupandName("pro", "btn_bg.png"));
}

}  // namespace
