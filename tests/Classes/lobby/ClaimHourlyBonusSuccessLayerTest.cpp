// The hourly bonus popup: the three font-size pairs, taps inside and
// outside, keys, the buy picture closing before the shop opens, the ad
// answer; pictures with a short and an over-long message.
#include "Classes/lobby/ClaimHourlyBonusSuccessLayer.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/ui/ScreenHelpers.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "tests/Classes/app/HubPeersTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::EngineDriver;

// `count` lines of one word.
std::string lines(int count) {
  // The line break goes before each word except the first, so lines(3) has two breaks and no empty
  // last line that would add height.
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? "\n" : "") + std::string("line");
  return text;
}

class BonusPopupTest : public apptest::HubPeersFixture {
 protected:
  void SetUp() override { launchToLobby(); }
  // Adds the popup to the main layer under the tag that isOpen() searches for, then runs one frame
  // before the test acts on it.
  ClaimHourlyBonusSuccessLayer* open(const std::string& message) {
    auto* popup = ClaimHourlyBonusSuccessLayer::createClaimHourlyBonusSuccessLayer(message, "second");
    popup->setTag(AppController::kBonusClaimedTag);
    engine->mainLayer()->addChild(popup, AppController::kBonusClaimedTag);
    engine->frame();
    return popup;
  }
  // Asks the node tree and not the popup pointer, which may dangle once the popup has closed.
  bool isOpen() { return engine->findByTag(AppController::kBonusClaimedTag) != nullptr; }
};

TEST_F(BonusPopupTest, TheTextsTakeTheFirstPairOfSizesThatFits) {
  // 0.55 of a height of 640 is 352, the limit that the content panel is measured against below.
  const float popupHeight = 0.55f * 640;
  struct Case {
    const char* name;
    std::string message;
    float title, body;
    bool fits;
  } cases[] = {
      {"short", "You got 100 chips!", ScreenHelpers::GET_FONT_SIZE_LARGE(), ScreenHelpers::GET_FONT_SIZE_REGULAR(), true},
      // Eleven lines are too high at the regular size, not at the small one.
      {"eleven lines", lines(11), ScreenHelpers::GET_FONT_SIZE_REGULAR(), ScreenHelpers::GET_FONT_SIZE_SMALL(), true},
      {"too long", lines(30), ScreenHelpers::GET_FONT_SIZE_SMALL(), ScreenHelpers::GET_FONT_SIZE_SMALLER(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClaimHourlyBonusSuccessLayer* popup = open(c.message);
    EXPECT_FLOAT_EQ(popup->getTitleLabel()->getSystemFontSize(), c.title);
    EXPECT_FLOAT_EQ(popup->getMessageLabel()->getSystemFontSize(), c.body);
    EXPECT_EQ(popup->getContentPanel()->getContentSize().height <= popupHeight, c.fits);
    EXPECT_EQ(popup->getMessageLabel()->getString(), c.message);
    EXPECT_EQ(popup->text2(), "second");
    // 0.9 of 960 is 864, and the width is the same for short and long messages.
    EXPECT_EQ(popup->getBackground()->getContentSize().width, 0.9f * 960);
    // Takes the popup away so that the next case does not open a second one over it.
    popup->removeFromParent();
  }
}

TEST_F(BonusPopupTest, ATapInsideDoesNothingAndOutsideCloses) {
  ClaimHourlyBonusSuccessLayer* popup = open("You got 100 chips!");
  const plat::Rect box = EngineDriver::boxOnScreen(popup->getBackground());
  // The inside tap comes first, because the outside tap, 30 units past the box's upper edge, ends
  // the popup.
  engine->tap({box.getMinX() + 20, box.getMidY()});
  EXPECT_TRUE(isOpen());
  engine->tap({box.getMidX(), box.getMaxY() + 30});
  EXPECT_FALSE(isOpen());
}

TEST_F(BonusPopupTest, TheBackKeyClosesAndNoKeyReachesWhatIsBehind) {
  int keysBelow = 0;
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = [&](plat::EventKeyboard::KeyCode, plat::Event*) { ++keysBelow; };
  // This listener sits on the layer behind the popup. Its count must stay 0 for the menu key,
  // which leaves the popup open, and for the back key, which closes it.
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, engine->mainLayer());
  open("You got 100 chips!");
  engine->key(plat::EventKeyboard::KeyCode::KEY_MENU);
  EXPECT_TRUE(isOpen());
  engine->backKey();
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(keysBelow, 0);
}

TEST_F(BonusPopupTest, TheBuyPictureClosesThePopup) {
  ClaimHourlyBonusSuccessLayer* popup = open("You got 100 chips!");
  auto menus = EngineDriver::findAll(popup, [](plat::Node* n) { return dynamic_cast<plat::Menu*>(n) != nullptr; });
  // Exactly one menu is required before menus[0] is used, so the tap cannot land on some other
  // menu's item.
  ASSERT_EQ(menus.size(), 1u);
  engine->tapNode(menus[0]->getChildren().front());
  EXPECT_FALSE(isOpen());
}

TEST_F(BonusPopupTest, AnAdAnswerClosesUnlessNotClickable) {
  ClaimHourlyBonusSuccessLayer* popup = open("You got 100 chips!");
  // The answer that keeps the popup open has to be tried first; after "clicked" the pointer must
  // not be used again.
  popup->HandleAdCallback("non_clickable");
  EXPECT_TRUE(isOpen());
  popup->HandleAdCallback("clicked");
  EXPECT_FALSE(isOpen());
}

TEST_F(BonusPopupTest, PicturesWithAShortAndAnOverLongMessage) {
  ClaimHourlyBonusSuccessLayer* popup =
      open("You have successfully claimed the Bonus!\n You got 100 chips! Come back in an hour");
  EXPECT_TRUE(testsupport::matchesSnapshot("bonus_popup_short", popup));
  popup->removeFromParent();
  std::string longText;
  // Forty copies of a 51-character sentence give 2040 characters without a line break, so here the
  // height comes from wrapping, unlike the texts from lines().
  for (int i = 0; i < 40; ++i) longText += "You got 100 chips and a bonus that goes on and on. ";
  popup = open(longText);
  EXPECT_TRUE(testsupport::matchesSnapshot("bonus_popup_over_long", popup));
}

}  // namespace
