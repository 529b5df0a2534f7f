#include <gtest/gtest.h>

#include <memory>

#include "Classes/ui/SpriteBase.h"
#include "Classes/ui/UiHub.h"
#include "tests/Classes/ui/QuietUiHub.h"

namespace {

// A hub that installs itself and goes without taking itself out, as a hub
// torn down early or by a faulty owner would.
class StrayHub : public uitest::QuietUiHub {
 public:
  StrayHub() { UiHub::install(this); }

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
