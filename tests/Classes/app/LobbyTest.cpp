// The lobby's main screen: what entering it builds, its footer and figures,
// the keys, and refreshes that find parts missing.
#include <gtest/gtest.h>

#include "Classes/lobby/MainScene.h"
#include "Classes/ui/LoadingDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SessionState.h"
#include "platform/UserDefault.h"
#include "platform/engine/Button.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/ScrollView.h"
#include "tests/Classes/app/ScreensTestSupport.h"

namespace {

// Builds the lobby's main screen and checks it as a tree of tagged nodes. Tests reach a part
// through lobby() or footer(), change a preference, the session, the network or the tree itself,
// call one of the lobby's refreshes or build a new lobby, and look again. Lookups are made afresh
// because refreshes replace nodes and some tests remove them. The clock is stepped past the
// footer's slide wherever running actions are counted afterwards.
class LobbyTest : public screentest::ScreensFixture {
 protected:
  void SetUp() override {
    launchToChoice();
    engine->run(MainScene::createScene());
    ASSERT_NE(lobby(), nullptr);
  }
  // Clears the source that the status test installs, even when that test stops early at a failed
  // assertion.
  ~LobbyTest() override { setSessionStateSourceForTesting(nullptr); }
  MainScene* lobby() const { return screen<MainScene>(); }
  // Null once a test has removed the footer; from then on only calls on the lobby itself are
  // possible.
  plat::Node* footer() const { return lobby()->getChildByTag(MainScene::kFooterTag); }
};

TEST_F(LobbyTest, EnteringBuildsTheTaggedPartsWithTheBadgesAndTheBonusHidden) {
  plat::Node* bar = footer();
  ASSERT_NE(bar, nullptr);
  struct Part {
    const char* name;
    plat::Node* node;
    // Whether the part is expected to be seen. Hidden parts must exist as well, so the loop checks
    // for null apart from visibility.
    bool shown;
  };
  plat::Node* nameBar = bar->getChildByTag(MainScene::kNameBarTag);
  plat::Node* chipsBar = bar->getChildByTag(MainScene::kChipsBarTag);
  plat::Node* menu = bar->getChildByTag(MainScene::kProfileMenuTag);
  plat::Node* inbox = lobby()->getChildByTag(MainScene::kInboxButtonTag);
  // The table below looks inside these four, so a missing one has to stop the test here and not
  // crash it there.
  ASSERT_TRUE(nameBar && chipsBar && menu && inbox);
  const Part parts[] = {
      {"avatar item", menu->getChildByTag(MainScene::kAvatarItemTag), true},
      {"name", nameBar->getChildByTag(MainScene::kNameLabelTag), true},
      {"level badge", nameBar->getChildByTag(MainScene::kLevelBadgeTag), false},
      {"chips", chipsBar->getChildByTag(MainScene::kChipsLabelTag), true},
      {"add chips", chipsBar->getChildByTag(MainScene::kAddChipsTag), false},
      {"level text", bar->getChildByTag(MainScene::kLevelLabelTag), true},
      {"inbox", inbox, false},
      {"requests", lobby()->getChildByTag(MainScene::kRequestsButtonTag), false},
      {"play row", lobby()->getChildByTag(MainScene::kPlayRowTag), true},
      {"bonus", lobby()->getChildByTag(MainScene::kBonusButtonTag), false},
  };
  for (const Part& part : parts) {
    SCOPED_TRACE(part.name);
    ASSERT_NE(part.node, nullptr);
    EXPECT_EQ(testsupport::EngineDriver::isShown(part.node), part.shown);
  }
  EXPECT_NE(inbox->getChildByTag(MainScene::kInboxIconTag), nullptr);
  EXPECT_NE(engine->findLabel("Invite Friends"), nullptr);
  EXPECT_NE(engine->findLabel("Tutorial"), nullptr);
  // The bonus button never shows, however long the lobby runs.
  engine->advanceMs(3000);
  EXPECT_FALSE(testsupport::EngineDriver::isShown(lobby()->getChildByTag(MainScene::kBonusButtonTag)));
}

TEST_F(LobbyTest, FooterSlidesInOnceAlthoughTwoSlidesStarted) {
  const float footerHeight = footer()->getBoundingBox().size.height;
  // The slide starts below its resting height, so arriving there later shows real movement.
  EXPECT_LT(footer()->getPositionY(), 0.5f * footerHeight);
  engine->advanceMs(120);
  // Two slides over each other must still end exactly at the resting place and not carry the
  // footer beyond it.
  EXPECT_FLOAT_EQ(footer()->getPositionX(), 480.0f);
  EXPECT_FLOAT_EQ(footer()->getPositionY(), 0.5f * footerHeight);
  EXPECT_EQ(footer()->getNumberOfRunningActions(), 0u);
}

TEST_F(LobbyTest, EveryKeyStopsAtTheLobbyAndOnlyBackEndsTheApp) {
  // The hub's wait box (the session's state, put up as the lobby enters)
  // takes the keys while it is up.
  hub->removeMessageDialog();
  int reachedBelow = 0;
  auto* below = plat::EventListenerKeyboard::create();
  // Stands behind the lobby's own listener and counts the keys that get past it. It refers to a
  // local variable, so it must be removed before the test ends.
  below->onKeyReleased = [&](plat::EventKeyboard::KeyCode, plat::Event*) { ++reachedBelow; };
  plat::EventDispatcher::getInstance()->addEventListenerWithFixedPriority(below, 10);
  // The menu key goes first, because the back key ends the app and the check for a running one
  // would be lost.
  engine->key(plat::EventKeyboard::KeyCode::KEY_MENU);
  EXPECT_EQ(reachedBelow, 0);
  EXPECT_FALSE(plat::Director::getInstance()->isEnded());
  engine->backKey();
  EXPECT_EQ(reachedBelow, 0);
  EXPECT_TRUE(plat::Director::getInstance()->isEnded());
  plat::EventDispatcher::getInstance()->removeEventListener(below);
}

TEST_F(LobbyTest, AnAvatarRefreshReplacesThePictureAndRestartsTheSlide) {
  plat::Node* item = footer()->getChildByTag(MainScene::kProfileMenuTag)->getChildByTag(MainScene::kAvatarItemTag);
  // Searches again at each call, since the refresh swaps the node.
  auto masks = [item] {
    return testsupport::EngineDriver::findAll(item, [](plat::Node* n) { return n->getTag() == MainScene::kAvatarMaskTag; });
  };
  ASSERT_EQ(masks().size(), 1u);
  plat::Node* mask = masks().front();
  EXPECT_NE(mask->getChildByTag(MainScene::kAvatarSpriteTag), nullptr);
  EXPECT_NE(dynamic_cast<plat::ClippingNode*>(mask), nullptr);
  // Lets the slide from entering finish, so the one action counted at the end can only be the
  // restarted slide.
  engine->advanceMs(200);
  lobby()->refreshPlayerAvatar();
  EXPECT_EQ(masks().size(), 1u);
  // The old pointer serves only for comparison now; its node has been replaced and must not be
  // used.
  EXPECT_NE(masks().front(), mask);
  EXPECT_EQ(footer()->getNumberOfRunningActions(), 1u);
}

TEST_F(LobbyTest, RefreshesWithPartsMissingChangeNothing) {
  // A lobby that never entered the screen has no parts at all.
  plat::RefPtr<MainScene> bare(MainScene::create());
  bare->updateChips();
  bare->refreshPlayerAvatar();
  bare->createButtonScrollView();
  bare->createTransitionScreen();
  bare->setMoneyBarSize();
  EXPECT_EQ(bare->setNameBarSizeAndReturnAcceptableName(), "");
  // None of the calls may build parts on a screen that was never entered.
  EXPECT_EQ(bare->getChildrenCount(), 0u);

  // The avatar item gone: the figures still update and the slide restarts.
  plat::Node* menu = footer()->getChildByTag(MainScene::kProfileMenuTag);
  menu->removeChildByTag(MainScene::kAvatarItemTag);
  // The slide from entering has to be over, or the action counted below could be the old one.
  engine->advanceMs(200);
  lobby()->refreshPlayerAvatar();
  EXPECT_EQ(footer()->getNumberOfRunningActions(), 1u);
  // The chips bar gone, then the footer.
  footer()->removeChildByTag(MainScene::kChipsBarTag);
  lobby()->updateChips();
  lobby()->setMoneyBarSize();
  // With the footer go the name bar and the profile menu, so the calls that follow find none of
  // the parts they fill, and the name comes back empty.
  lobby()->removeChildByTag(MainScene::kFooterTag);
  lobby()->updateChips();
  lobby()->refreshPlayerAvatar();
  EXPECT_EQ(lobby()->setNameBarSizeAndReturnAcceptableName(), "");
  lobby()->removeChildByTag(MainScene::kPlayRowTag);
  lobby()->createButtonScrollView();
  lobby()->createTransitionScreen();
  engine->frame();
  // The calls above have no figures to compare; getting here with the lobby still up is the
  // result.
  EXPECT_NE(lobby(), nullptr);
}

TEST_F(LobbyTest, TheStatusTextFollowsTheSessionAndTheNetwork) {
  struct Case {
    const char* name;
    int state;
    bool network;
    const char* text;  // null: no status dialog
  };
  // A missing network outranks the session: states 0 and 4 both give the waiting text while it is
  // down, and 0 gives "Logged Out" only while it is up.
  const Case cases[] = {
      {"none, network up", 0, true, "Logged Out"},
      {"closed, network down", 4, false, "Waiting for network..."},
      {"none, network down", 0, false, "Waiting for network..."},
      {"connecting", 1, true, "Connecting..."},
      {"logging in", 2, true, "Logging In..."},
      {"open", 3, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A dialog left by the case before would otherwise be read as this one's, above all in the
    // open case, which expects none.
    ScreenHelpers::removeMessageDialog();
    engine->frame();
    // The state is copied into the function, which outlives the loop step that made it.
    setSessionStateSourceForTesting([state = c.state] { return state; });
    setNetwork(c.network);
    // The status is put up as a lobby enters, so each case needs a new one, built after the
    // session and the network are set.
    engine->run(MainScene::createScene());
    LoadingDialog* status = ScreenHelpers::getMessageDialog();
    if (!c.text) {
      EXPECT_EQ(status, nullptr);
      continue;
    }
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->getMessageLabel()->getString(), c.text);
  }
}

// Up to nine bytes a name is shown whole; a longer one goes through the
// fitting, which keeps what fits.
TEST_F(LobbyTest, NamesOfNineBytesAreShownWholeLongerOnesAreFitted) {
  struct Case {
    const char* name;
    bool whole;
  };
  // Nine wide letters stay whole because that length is never fitted. Ten narrow ones are fitted
  // but have room enough, and the long row of wide ones has to be cut.
  const Case cases[] = {{"WWWWWWWWW", true}, {"iiiiiiiiii", true}, {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", false}};
  plat::UserDefault::getInstance()->setStringForKey("GuestLoginKey", "GUEST");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::UserDefault::getInstance()->setStringForKey("GuestNickNameKey", c.name);
    // Updates the name label too, not just the chips.
    lobby()->updateChips();
    auto* label = footer()->getChildByTag(MainScene::kNameBarTag)->getChildByTag<plat::Label*>(MainScene::kNameLabelTag);
    ASSERT_NE(label, nullptr);
    if (c.whole) {
      EXPECT_EQ(label->getString(), c.name);
    } else {
      const std::string shown = label->getString();
      // At least one byte must stand before the dots; this also keeps the subtractions of 3 below
      // from going under zero.
      ASSERT_GT(shown.size(), 3u);
      EXPECT_NE(shown, c.name);
      EXPECT_EQ(shown.substr(shown.size() - 3), "...") << shown;
      // What stands before the dots must be the start of the name: of a shown "WWWWWWW..." the
      // first seven bytes are compared with the first seven of the name.
      EXPECT_EQ(std::string(c.name).compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << shown;
    }
  }
}

}  // namespace
