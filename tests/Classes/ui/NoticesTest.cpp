// The money notice above every dialog and the self-closing error notice.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/game/TableObjects.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/MoneyUpdatePopUp.h"
#include "Classes/ui/NotifierErrorPopUp.h"
#include "Classes/ui/PopUpDialog.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/ScrollView.h"
#include "platform/jni/Java.h"
#include "tests/Classes/ui/UiTestSupport.h"

namespace {

using testsupport::EngineDriver;

// Puts the money notice and the error notice on a plain screen, moves the engine's clock by hand,
// and checks what is left in the node tree, the fake hub's calls and the recorded vibrations. A
// test makes a notice through a static creator, lets time pass, sends touches or keys, then looks
// for the notice by its tag. The money notice waits to be closed; the error notice goes by itself
// after two seconds and takes the place of an earlier one. SetUp must run a screen first, because
// without a main layer no notice is made.
class NoticesTest : public ::testing::Test, public uitest::UiFixtureBase {
 protected:
  void SetUp() override {
    engine.run(uitest::plainScreen());
    GameSoundManager::getInstance()->updateApplicationSounds();
  }
  // Collects the direct children that carry the error notice's tag, in child order. getChildByTag
  // hands back a single node, so it could not show that two notices were up at once; the size of
  // this list can.
  std::vector<plat::Node*> noticesOn(plat::Node* layer) {
    std::vector<plat::Node*> found;
    for (plat::Node* child : layer->getChildren())
      if (child->getTag() == NotifierErrorPopUp::kTag) found.push_back(child);
    return found;
  }
};

// ---------------------------------------------------------------- money notice

TEST_F(NoticesTest, MoneyNoticeSitsAboveTheSharedDialog) {
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialog("Notice", "Saved.", 3211);
  MoneyUpdatePopUp* money = MoneyUpdatePopUp::createPopUp("You won 500 chips!", 3212);
  ASSERT_NE(nullptr, money);
  engine.advanceMs(400);
  EXPECT_EQ(engine.mainLayer(), money->getParent());
  EXPECT_EQ(MoneyUpdatePopUp::kDepth, money->getLocalZOrder());
  EXPECT_GT(money->getLocalZOrder(), dialog->getLocalZOrder());
  EXPECT_EQ(3212, money->getTag());
  // By its runtime type the money notice is no PopUpDialog. Code that picks out dialogs with a
  // dynamic_cast over a layer's children therefore passes it by, even while both stand on the same
  // layer.
  EXPECT_EQ(nullptr, dynamic_cast<PopUpDialog*>(static_cast<plat::Node*>(money)));
  plat::Scale9Sprite* box = money->getBox();
  // On the 960 x 640 screen this is 65% of the width and 30% of the height: 960 * 0.65 = 624 and
  // 640 * 0.3 = 192. Centred at (480, 320), the box covers x 168 to 792 and y 224 to 416.
  EXPECT_EQ(plat::Size(624, 192), box->getContentSize());
  EXPECT_EQ(plat::Vec2(480, 320), EngineDriver::centreOnScreen(box));
  EXPECT_EQ("tvka_popup.png", uitest::pictureOf(box));
  EXPECT_FLOAT_EQ(17.0f, money->getFontSize());
  // The message in the middle of the scroll view.
  plat::Label* message = money->getMessageLabel();
  EXPECT_EQ(plat::TextVAlignment::CENTER, message->getVerticalAlignment());
  const plat::Size inner = money->getScrollView()->getInnerContainerSize();
  // The label's position is measured inside the scroll view's inner container, so the middle is
  // half of the container's size, not half of the box's.
  EXPECT_EQ(plat::Vec2(inner.width * 0.5f, inner.height * 0.5f), message->getPosition());
  EXPECT_EQ(nullptr, box->getChildByTag(PopUpDialog::kButtonMenuTag));
  // The caller's tag; the first tag is the notice's own.
  MoneyUpdatePopUp* other = MoneyUpdatePopUp::createPopUp("Bonus!", 77);
  EXPECT_EQ(77, other->getTag());
}

// An empty message changes the form of the notice, not just its text: another picture, a 420 x 280
// box, and neither scroll view nor label. Both getters then return null, so whoever reads them has
// to check first.
TEST_F(NoticesTest, AnEmptyMoneyNoticeIsThePlainBox) {
  MoneyUpdatePopUp* money = MoneyUpdatePopUp::createPopUp("", 3212);
  engine.advanceMs(400);
  EXPECT_EQ("9patchpopup.png", uitest::pictureOf(money->getBox()));
  EXPECT_EQ(plat::Size(420, 280), money->getBox()->getContentSize());
  EXPECT_EQ(nullptr, money->getScrollView());
  EXPECT_EQ(nullptr, money->getMessageLabel());
}

TEST_F(NoticesTest, MoneyNoticeClosesOnBackOrOutsideOnly) {
  // The recorder sits on the main layer before any notice is made and counts the touches and keys
  // that get past the notice to the screen below.
  uitest::BelowRecorder below(engine.mainLayer());
  MoneyUpdatePopUp::createPopUp("You won 500 chips!", 3212);
  engine.advanceMs(400);
  engine.tap({480, 320});  // inside the box
  engine.key(plat::EventKeyboard::KeyCode::KEY_MENU);
  EXPECT_NE(nullptr, engine.mainLayer()->getChildByTag(3212));
  // The point lies left of x = 168 and above y = 416, so it is outside the box. The notice is
  // already gone when the next line looks, with no extra time given to the engine.
  engine.tap({20, 620});
  EXPECT_EQ(nullptr, engine.mainLayer()->getChildByTag(3212));

  MoneyUpdatePopUp::createPopUp("You won 500 chips!", 3212);
  engine.advanceMs(400);
  engine.backKey();
  EXPECT_EQ(nullptr, engine.mainLayer()->getChildByTag(3212));
  // Both taps, the menu key and the back key were kept from the screen below, including the two
  // inputs that closed a notice. A dismissing touch must not also press something under it.
  EXPECT_EQ(0, below.touches);
  EXPECT_EQ(0, below.keys);
}

// The creators nothing in the app calls, each by its contents.
TEST_F(NoticesTest, TheOtherMoneyNoticeFormsByTheirContents) {
  // One row for each creator form, with the box, picture, texts and font size it should give. The
  // rows hold lambdas because the forms differ in name and arguments, and the loop below can then
  // treat them alike. Three of the sizes are equal shares of both screen sides: 720 x 480 is 75%,
  // 528 x 352 is 55%, and the 420 x 280 box comes with an empty title.
  const struct {
    const char* name;
    std::function<MoneyUpdatePopUp*()> create;
    plat::Size box;
    plat::Vec2 centre;
    const char* picture;
    const char* title;
    const char* message;
    float fontSize;
  } cases[] = {
      {"empty", [] { return MoneyUpdatePopUp::createAndShowMoneyUpdatePopUp(3212); },
       {720, 480}, {480, 384}, "tvka_popup.png", "", "", 16},
      {"a message", [] { return MoneyUpdatePopUp::createAndShowMoneyUpdatePopUp("You won 500 chips!", 3212); },
       {624, 192}, {480, 320}, "tvka_popup.png", "", "You won 500 chips!", 17},
      {"a title and a message",
       [] { return MoneyUpdatePopUp::createAndShowMoneyUpdatePopUp("Chips", "You won 500 chips!", 3212); },
       {528, 352}, {480, 320}, "tvka_popup.png", "Chips", "You won 500 chips!", 16},
      {"the same under the cross name",
       [] {
         return MoneyUpdatePopUp::createAndShowMoneyUpdatePopUpWithCrossButton("Chips", "You won 500 chips!", 3212);
       },
       {528, 352}, {480, 320}, "tvka_popup.png", "Chips", "You won 500 chips!", 16},
      {"numbered lines",
       [] {
         // The list becomes one message: numbers start at 1, two spaces follow the number, and a
         // line break stands between entries but not after the last. Two entries thus give "1
         // Daily bonus\n2  Table win".
         return MoneyUpdatePopUp::createAndShowMoneyUpdatePopUpWithCrossButton(
             "Chips", std::vector<std::string>{"Daily bonus", "Table win"}, 3212);
       },
       {528, 352}, {480, 320}, "tvka_popup.png", "Chips", "1  Daily bonus\n2  Table win", 16},
      {"a title and a message, no title",
       [] { return MoneyUpdatePopUp::createAndShowMoneyUpdatePopUp("", "You won 500 chips!", 3212); },
       {420, 280}, {480, 320}, "9patchpopup.png", "", "You won 500 chips!", 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MoneyUpdatePopUp* money = c.create();
    ASSERT_NE(nullptr, money);
    engine.advanceMs(400);
    EXPECT_EQ(MoneyUpdatePopUp::kDepth, money->getLocalZOrder());
    EXPECT_EQ(3212, money->getTag());
    EXPECT_EQ(c.box, money->getBox()->getContentSize());
    EXPECT_EQ(c.centre, EngineDriver::centreOnScreen(money->getBox()));
    EXPECT_EQ(c.picture, uitest::pictureOf(money->getBox()));
    EXPECT_FLOAT_EQ(c.fontSize, money->getFontSize());
    // Forms without a title or message may have no label, so a null label is read as an empty
    // text. The comparison does not tell a missing label from one that is there but empty.
    EXPECT_EQ(c.title, money->getTitleLabel() ? money->getTitleLabel()->getString() : std::string());
    EXPECT_EQ(c.message, money->getMessageLabel() ? money->getMessageLabel()->getString() : std::string());
    EXPECT_EQ(nullptr, money->getBox()->getChildByTag(MoneyUpdatePopUp::kBuyChipsMenuTag)) << "no button";
    // The rows share the tag 3212 and the same main layer, so each notice is taken off before the
    // next is made. The pointer must not be used after this call.
    money->removeDialog();
  }
}

TEST_F(NoticesTest, TheBuyChipsButtonClosesTheNoticeAndOpensTheShop) {
  MoneyUpdatePopUp* money = MoneyUpdatePopUp::createPopUp("You won 500 chips!", 3212);
  money->addBuyChipsButton();
  money->addBuyChipsButton();  // once only
  engine.advanceMs(400);
  plat::MenuItemSprite* button =
      uitest::onlyItemOf(money->getBox(), MoneyUpdatePopUp::kBuyChipsMenuTag, "tvka_bonus_buychips.png");
  ASSERT_NE(nullptr, button);
  // At the foot of the box, on screen.
  const plat::Rect box = EngineDriver::boxOnScreen(money->getBox());
  // The button is centred on the box's bottom edge, at y = 224 for this form, so half of it hangs
  // below the box. Its touch area reaches into the part where a touch would otherwise count as
  // outside.
  EXPECT_FLOAT_EQ(box.getMidX(), EngineDriver::centreOnScreen(button).x);
  EXPECT_FLOAT_EQ(box.getMinY(), EngineDriver::centreOnScreen(button).y);
  engine.tapNode(button);
  EXPECT_EQ(nullptr, engine.mainLayer()->getChildByTag(3212));
  // A touch outside would have closed the notice as well. The single "shop" call is what proves
  // that the button took the tap, and that adding it twice did not double the action.
  EXPECT_EQ(std::vector<std::string>{"shop"}, hub.calls);
}

// A notice handed a hub when made reaches that one, not the installed one,
// and once that hub is gone it reaches none.
TEST_F(NoticesTest, ANoticeHandedAHubUsesItAndNoneOnceItIsGone) {
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "handed hub gone" : "handed hub here");
    auto handed = std::make_unique<uitest::FakeUiHub>();
    // The fixture's hub is installed again after the second one is built, so it is the installed
    // hub whatever building another did. Its calls are cleared because this loop runs twice on the
    // same hub.
    UiHub::install(&hub);
    hub.calls.clear();
    MoneyUpdatePopUp* money = MoneyUpdatePopUp::createPopUp("You won 500 chips!", 3212);
    ASSERT_NE(nullptr, money);
    // The hub is passed as a handle, not as a plain pointer. That is what lets the notice outlive
    // the hub: in the second round the hub is destroyed before the tap, and the tap still closes
    // the notice.
    money->handPort(handed->uiHubHandle());
    money->addBuyChipsButton();
    engine.advanceMs(400);
    plat::MenuItemSprite* button =
        uitest::onlyItemOf(money->getBox(), MoneyUpdatePopUp::kBuyChipsMenuTag, "tvka_bonus_buychips.png");
    ASSERT_NE(nullptr, button);
    if (gone) {
      handed.reset();
      UiHub::install(&hub);
    }
    engine.tapNode(button);
    EXPECT_EQ(nullptr, engine.mainLayer()->getChildByTag(3212));
    // Holds in both rounds. A notice with a hub of its own does not fall back to the installed
    // one, not even when its own hub no longer exists.
    EXPECT_TRUE(hub.calls.empty());
    // After the reset the unique_ptr is null, so the handed hub's calls can be read only in the
    // round that kept it.
    if (!gone) {
      EXPECT_EQ(std::vector<std::string>{"shop"}, handed->calls);
    }
  }
}

// Members nothing in the app calls: the cross and the Cancel button close
// the notice, setMessage replaces its text, close removes it.
TEST_F(NoticesTest, TheMoneyNoticesCrossCancelMessageAndClose) {
  const struct {
    const char* name;
    bool cross;  // else Cancel
  } cases[] = {{"cross", true}, {"cancel", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MoneyUpdatePopUp* money = MoneyUpdatePopUp::createPopUp("You won 500 chips!", 3212);
    // The text is changed before a single frame has run, and the existing label shows it at once.
    money->setMessage("You won 800 chips!");
    EXPECT_EQ("You won 800 chips!", money->getMessageLabel()->getString());
    plat::MenuItemSprite* button = nullptr;
    // The two buttons hang under different tags in the box, kCrossButtonTag and kButtonMenuTag,
    // and each is looked up under its own. Either way the item found must be the only one there.
    if (c.cross) {
      money->showCrossButton();
      button = uitest::onlyItemOf(money->getBox(), MoneyUpdatePopUp::kCrossButtonTag, "cross.png");
      ASSERT_NE(nullptr, button);
      EXPECT_EQ("crosspressed.png", uitest::pictureOf(button->getSelectedImage()));
    } else {
      money->showCancelButton();
      button = uitest::onlyItemOf(money->getBox(), MoneyUpdatePopUp::kButtonMenuTag, "newredbtnbg.png");
      ASSERT_NE(nullptr, button);
    }
    engine.advanceMs(400);
    engine.tapNode(button);
    EXPECT_EQ(nullptr, engine.mainLayer()->getChildByTag(3212));
  }
  // Closed in the same statement that made it, before any engine time has passed, so close cannot
  // depend on an entry animation having finished.
  MoneyUpdatePopUp::createPopUp("You won 500 chips!", 3212)->close();
  EXPECT_EQ(nullptr, engine.mainLayer()->getChildByTag(3212));
}

TEST_F(NoticesTest, AMoneyNoticePlayersCardSitsAboveTheDialogs) {
  // The braces matter: with round brackets this line would declare a function instead of making a
  // player. The player lives on the stack until the test ends, longer than the card that is given
  // its address.
  Player bea{PlayerInfoStruct()};
  bea.setPlayerId("bea@tivoka.test");
  bea.setName("Bea");
  MoneyUpdatePopUp* card = MoneyUpdatePopUp::createPopUp(&bea, "Sent you 100 chips");
  ASSERT_NE(nullptr, card);
  engine.advanceMs(400);
  EXPECT_EQ(MoneyUpdatePopUp::kDepth, card->getLocalZOrder());
  // This creator takes no tag from the caller, so the card goes under the notice's own first tag,
  // and that is the tag to search for after it closes.
  EXPECT_EQ(MoneyUpdatePopUp::kFirstTag, card->getTag());
  EXPECT_EQ("Bea", card->getTitleLabel()->getString());
  EXPECT_EQ("Sent you 100 chips", card->getMessageLabel()->getString());
  engine.tap({20, 620});
  EXPECT_EQ(nullptr, engine.mainLayer()->getChildByTag(MoneyUpdatePopUp::kFirstTag));
}

TEST_F(NoticesTest, NoMainLayerNoMoneyNotice) {
  // A scene with no layer in it gives the notice nowhere to go, and the creator answers with null.
  // Callers that go on to add a button or hand over a hub have to check the result.
  engine.run(plat::Scene::create());
  EXPECT_EQ(nullptr, MoneyUpdatePopUp::createPopUp("You won 500 chips!", 3212));
}

// ---------------------------------------------------------------- error notice

TEST_F(NoticesTest, ErrorNoticeBoxTextAndVeil) {
  NotifierErrorPopUp::createNotifierErrorPopUp("Could not join the table.");
  engine.frame();
  // The cast gives null both when no child has the tag and when the child is of another type, so
  // the one check after it covers both.
  auto* notice = dynamic_cast<NotifierErrorPopUp*>(engine.mainLayer()->getChildByTag(NotifierErrorPopUp::kTag));
  ASSERT_NE(nullptr, notice);
  EXPECT_EQ(NotifierErrorPopUp::kDepth, notice->getLocalZOrder());
  plat::Node* veil = notice->getVeil();
  EXPECT_EQ(plat::Color3B::WHITE, veil->getColor());
  // An opacity of 100 out of 255 is about 39%, a light white veil, where the shared dialog dims
  // the screen with black at 180, about 71%.
  EXPECT_EQ(100, veil->getOpacity());
  EXPECT_EQ(plat::Size(960, 640), veil->getContentSize());
  plat::Node* box = veil->getChildByTag(NotifierErrorPopUp::kBoxTag);
  ASSERT_NE(nullptr, box);
  EXPECT_EQ("tvka_popup.png", uitest::pictureOf(box));
  // The box is 56% of the width and 54% of the height, 960 * 0.56 = 537.6 and 640 * 0.54 = 345.6,
  // centred at y = 352, a little above the middle. It covers x 211.2 to 748.8 and y 179.2 to
  // 524.8.
  uitest::expectRectNear(plat::Rect(480 - 268.8f, 352 - 172.8f, 537.6f, 345.6f), EngineDriver::boxOnScreen(box));
  plat::Label* text = EngineDriver::findLabel(box, "Could not join the table.");
  ASSERT_NE(nullptr, text);
  EXPECT_EQ("fonts/Gudea-Bold.ttf", text->getSystemFontName());
  EXPECT_FLOAT_EQ(17.0f, text->getSystemFontSize());
  EXPECT_NEAR(537.6f * 0.85f, text->getDimensions().width, 1e-3);
  EXPECT_EQ(EngineDriver::centreOnScreen(box), EngineDriver::centreOnScreen(text));
  // The close button is there but never shown.
  plat::Node* cross = nullptr;
  for (plat::Node* n : EngineDriver::findAll(box, [](plat::Node* n) {
         return uitest::pictureOf(n) == "tvka_bonus_cross.png";
       }))
    cross = n;
  ASSERT_NE(nullptr, cross);
  EXPECT_FALSE(EngineDriver::isShown(cross));
  EXPECT_EQ(1, uitest::vibrations());
}

TEST_F(NoticesTest, ErrorNoticeClosesTwoSecondsAfterItEntered) {
  NotifierErrorPopUp::createNotifierErrorPopUp("Could not join the table.");
  // The two checks stand 50 ms before and 50 ms after the two-second mark, at 1950 and 2050 ms.
  // Frames come in steps, so a check at exactly 2000 ms could fall on either side.
  engine.advanceMs(1950);
  EXPECT_EQ(1u, noticesOn(engine.mainLayer()).size());
  engine.advanceMs(100);
  EXPECT_TRUE(noticesOn(engine.mainLayer()).empty());
}

TEST_F(NoticesTest, ANewErrorNoticeReplacesTheOld) {
  NotifierErrorPopUp::createNotifierErrorPopUp("First.");
  engine.advanceMs(1000);
  // Holding a reference keeps the first notice alive after it is replaced, so that its count,
  // actions and listeners can still be read.
  plat::RefPtr<plat::Node> first(engine.mainLayer()->getChildByTag(NotifierErrorPopUp::kTag));
  NotifierErrorPopUp::createNotifierErrorPopUp("Second.");
  engine.frame();
  std::vector<plat::Node*> up = noticesOn(engine.mainLayer());
  ASSERT_EQ(1u, up.size());
  EXPECT_EQ("Second.", static_cast<NotifierErrorPopUp*>(up[0])->getMessage());
  // The old one went with its listeners and timed removal.
  EXPECT_EQ(1u, first->getReferenceCount());
  EXPECT_EQ(0u, first->getNumberOfRunningActions());
  EXPECT_TRUE(plat::EventDispatcher::getInstance()->listenersForTarget(first.get()).empty());
  // The second closes 2 s after it entered, not after the first.
  engine.advanceMs(1950);
  EXPECT_EQ(1u, noticesOn(engine.mainLayer()).size());
  engine.advanceMs(100);
  EXPECT_TRUE(noticesOn(engine.mainLayer()).empty());
}

TEST_F(NoticesTest, ErrorNoticeTouchesAndKeys) {
  uitest::BelowRecorder below(engine.mainLayer());
  NotifierErrorPopUp::createNotifierErrorPopUp("Could not join the table.");
  engine.frame();
  engine.tap({480, 352});  // inside: stays until its time is up
  engine.key(plat::EventKeyboard::KeyCode::KEY_MENU);
  EXPECT_EQ(1u, noticesOn(engine.mainLayer()).size());
  engine.tap({40, 40});  // outside: at once
  EXPECT_TRUE(noticesOn(engine.mainLayer()).empty());

  NotifierErrorPopUp::createNotifierErrorPopUp("Again.");
  engine.frame();
  engine.backKey();
  EXPECT_TRUE(noticesOn(engine.mainLayer()).empty());
  EXPECT_EQ(0, below.touches);
  EXPECT_EQ(0, below.keys);
}

TEST_F(NoticesTest, ATimedRemovalCleansUp) {
  // The screen may have listeners of its own, so the count at the end is compared with this one
  // and not with zero.
  const size_t listenersBefore = plat::EventDispatcher::getInstance()->listenerCount();
  NotifierErrorPopUp::createNotifierErrorPopUp("Could not join the table.");
  engine.frame();
  plat::RefPtr<plat::Node> notice(engine.mainLayer()->getChildByTag(NotifierErrorPopUp::kTag));
  engine.advanceMs(2100);
  EXPECT_EQ(1u, notice->getReferenceCount());
  EXPECT_EQ(0u, notice->getNumberOfRunningActions());
  // The last reference goes before the final count, so listeners that would leave only when the
  // notice is destroyed are covered too.
  notice.reset();
  EXPECT_EQ(listenersBefore, plat::EventDispatcher::getInstance()->listenerCount());
}

TEST_F(NoticesTest, ErrorNoticeVibratesOnlyWhenTheSwitchesAllow) {
  // The first row lets the phone vibrate; each later row changes one switch from it and expects
  // silence. Any one of the three is thus enough to stop the vibration.
  const struct {
    const char* name;
    bool allOff;
    bool vibrate;
    bool background;
    int vibrations;
  } cases[] = {
      {"all on", false, true, false, 1},
      {"vibration off", false, false, false, 0},
      {"all sound off", true, true, false, 0},
      {"in the background", false, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rounds share one record of Java calls. Without this the first row's vibration would
    // still be counted in the later rows, which expect none.
    plat::jni::JavaRegistry::getInstance()->clearCalls();
    GameSoundManager::getInstance()->setDisableAll(c.allOff);
    GameSoundManager::getInstance()->setVibrate(c.vibrate);
    hub.background = c.background;
    NotifierErrorPopUp::createNotifierErrorPopUp("Could not join the table.");
    engine.frame();
    // The switches affect the vibration alone: the notice shows in each row. The count stays at
    // one across rounds because a new notice replaces the one left from the round before.
    EXPECT_EQ(1u, noticesOn(engine.mainLayer()).size());
    EXPECT_EQ(c.vibrations, uitest::vibrations());
  }
}

TEST_F(NoticesTest, ErrorNoticeOnTheTableLayer) {
  plat::Layer* table = plat::Layer::create();
  engine.mainLayer()->addChild(table);
  // The hub is told of both the table's scene and its layer before the notice is made. The notice
  // then goes to the table layer and not to the main layer that holds it.
  hub.tableScene = engine.mainLayer();
  hub.tableLayer = table;
  NotifierErrorPopUp::createNotifierErrorPopUp("Could not throw the card.");
  engine.frame();
  EXPECT_NE(nullptr, table->getChildByTag(NotifierErrorPopUp::kTag));
  EXPECT_EQ(nullptr, engine.mainLayer()->getChildByTag(NotifierErrorPopUp::kTag));
}

TEST_F(NoticesTest, NoMainLayerNoErrorNotice) {
  engine.run(plat::Scene::create());
  NotifierErrorPopUp::createNotifierErrorPopUp("Could not join the table.");
  engine.frame();
  // There is no main layer to look on, so the search goes through the engine. With no notice made,
  // the phone must stay still too.
  EXPECT_EQ(nullptr, engine.findByTag(NotifierErrorPopUp::kTag));
  EXPECT_EQ(0, uitest::vibrations());
}

}  // namespace
