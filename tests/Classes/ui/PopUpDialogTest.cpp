// The shared modal dialog on a 960 x 640 screen: box sizes by form, buttons,
// dismissal rules, layout of long and empty messages, links, and lifetime.
#include "Classes/ui/PopUpDialog.h"

#include <gtest/gtest.h>

#include "Classes/game/TableObjects.h"

#include <functional>
#include <vector>

#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Sprite.h"
#include "platform/jni/Java.h"
#include "tests/Classes/ui/UiTestSupport.h"

namespace {

using testsupport::EngineDriver;

// Builds the shared dialog in each of its forms, lets the pop-in finish, then reads sizes and
// positions on screen or sends it taps and keys. Results come back through record(), which appends
// to reports, and dialogsOn() tells which dialogs are still up and in what order. Loops over
// several cases clear reports and get rid of each dialog before the next, since the fixture's
// state is shared within a test. The fake hub records web views and avatars and can name a table
// layer as the host.
class PopUpDialogTest : public ::testing::Test, public uitest::UiFixtureBase {
 protected:
  void SetUp() override { engine.run(uitest::plainScreen()); }

  // After the pop-in, so boxes have their final size.
  void settle() { engine.advanceMs(400); }

  // Finds dialogs by type and not by tag, because several may be up under the same tag 3211. The
  // result keeps the children's order, which the stacking tests compare.
  std::vector<PopUpDialog*> dialogsOn(plat::Node* layer) {
    std::vector<PopUpDialog*> found;
    for (plat::Node* child : layer->getChildren())
      if (auto* dialog = dynamic_cast<PopUpDialog*>(child)) found.push_back(dialog);
    return found;
  }

  // Taps the button: the dialog reports `report` and closes.
  void tapAndExpect(plat::Node* button, int report) {
    engine.tapNode(button);
    // The whole list is compared, so a second report fails as surely as a wrong one. It also means
    // that reports must be empty before the tap, which is why the loops clear it. The button goes
    // away with its dialog and must not be used afterwards.
    EXPECT_EQ(std::vector<int>{report}, reports);
    EXPECT_TRUE(dialogsOn(engine.mainLayer()).empty());
  }

  std::vector<int> reports;
  PopUpDialog::ResultCallback record() {
    // The callback holds a pointer to the fixture, so a dialog made with it must not report after
    // the test has ended.
    return [this](POPUP_CALLBACK_TYPE result) { reports.push_back(result); };
  }
};

// One creator form and the look it should have. create takes the result callback so that forms
// with and without buttons fit one table; those that report nothing ignore it.
struct FormCase {
  const char* name;
  std::function<PopUpDialog*(PopUpDialog::ResultCallback)> create;
  plat::Size box;
  const char* picture;
  bool glow;
  bool header;
  float fontSize;
};

TEST_F(PopUpDialogTest, BoxSizesByForm) {
  // Box sizes follow from which texts are empty. With a title, a button text gives 624 x 416, 65%
  // of both screen sides, and two empty button texts give 720 x 480, 75%. An empty title overrides
  // this: the box is 420 x 280 with the plain picture, no glow and no header, even when both
  // buttons have texts.
  const FormCase cases[] = {
      {"message only", [](auto) { return PopUpDialog::createAndShowPopUpDialog("Saved.", 3211); },
       {624, 192}, "tvka_popup.png", true, false, 17},
      {"message only, empty", [](auto) { return PopUpDialog::createAndShowPopUpDialog("", 3211); },
       {600, 400}, "tvka_popup.png", false, false, 17},
      {"the other message-only creator", [](auto) { return PopUpDialog::createPopUp("Saved.", 3211); },
       {624, 192}, "tvka_popup.png", true, false, 17},
      {"title and message",
       [](auto) { return PopUpDialog::createAndShowPopUpDialog("Notice", "Saved.", 3211); },
       {528, 352}, "tvka_popup.png", true, true, 16},
      {"the cross-button form is the same",
       [](auto) { return PopUpDialog::createAndShowPopUpDialogWithCrossButton("Notice", "Saved.", 3211); },
       {528, 352}, "tvka_popup.png", true, true, 16},
      {"title and message, no title",
       [](auto) { return PopUpDialog::createAndShowPopUpDialog("", "Saved.", 3211); },
       {420, 280}, "9loading.png", false, false, 16},
      {"two buttons",
       [](auto cb) { return PopUpDialog::createAndShowPopUpDialog("Leave", "Sure?", "Yes", "No", cb, 3211); },
       {624, 416}, "tvka_popup.png", true, true, 16},
      {"one button",
       [](auto cb) { return PopUpDialog::createAndShowPopUpDialog("Leave", "Sure?", "OK", "", cb, 3211); },
       {624, 416}, "tvka_popup.png", true, true, 16},
      {"button texts empty",
       [](auto cb) { return PopUpDialog::createAndShowPopUpDialog("Leave", "Sure?", "", "", cb, 3211); },
       {720, 480}, "tvka_popup.png", true, true, 16},
      {"buttons, no title",
       [](auto cb) { return PopUpDialog::createAndShowPopUpDialog("", "Sure?", "Yes", "No", cb, 3211); },
       {420, 280}, "9loading.png", false, false, 16},
      {"sub-text form",
       [](auto cb) {
         // The second text is the sub-text and the third the message; the button texts follow.
         // Five strings in a row are easy to mix up, as the compiler cannot tell them apart.
         return PopUpDialog::createAndShowPopUpDialog("Bonus", "Day 3", "Claim it", "Claim", "", cb, 3211);
       },
       {624, 416}, "tvka_popup.png", true, true, 16},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    PopUpDialog* dialog = c.create(record());
    ASSERT_NE(nullptr, dialog);
    settle();
    EXPECT_EQ(engine.mainLayer(), dialog->getParent());
    EXPECT_EQ(3211, dialog->getTag());
    EXPECT_EQ(PopUpDialog::kDepth, dialog->getLocalZOrder());
    EXPECT_EQ(180, dialog->getDimLayer()->getOpacity());
    EXPECT_EQ(plat::Color3B::BLACK, dialog->getDimLayer()->getColor());
    plat::Scale9Sprite* box = dialog->getBox();
    EXPECT_EQ(box, dialog->getDimLayer()->getChildByTag(PopUpDialog::kBoxTag));
    EXPECT_EQ(c.box, box->getContentSize());
    // The box is centred, so its corner is half its size away from (480, 320): a 624 x 192 box
    // starts at (168, 224). The exact comparison works only once the box is back at its normal
    // scale.
    EXPECT_EQ(plat::Rect(480 - c.box.width / 2, 320 - c.box.height / 2, c.box.width, c.box.height),
              EngineDriver::boxOnScreen(box));
    EXPECT_EQ(c.picture, uitest::pictureOf(box));
    bool glow = false;
    // The glow is recognised by its picture together with its depth of -10, as the box has no tag
    // for it here.
    for (plat::Node* child : box->getChildren())
      if (uitest::pictureOf(child) == "tvka_glowbg.png" && child->getLocalZOrder() == -10) glow = true;
    EXPECT_EQ(c.glow, glow);
    EXPECT_EQ(c.header, box->getChildByTag(PopUpDialog::kHeaderTag) != nullptr);
    EXPECT_FLOAT_EQ(c.fontSize, dialog->getFontSize());
    // The next form uses the same tag and layer, so this dialog is taken off first and each round
    // measures a dialog that stands alone.
    dialog->removeDialog();
  }
}

// Two creators nothing in the app calls.
TEST_F(PopUpDialogTest, TheEmptyFormAndTheNumberedLines) {
  PopUpDialog* empty = PopUpDialog::createAndShowPopUpDialog(3211);
  ASSERT_NE(nullptr, empty);
  settle();
  EXPECT_EQ(3211, empty->getTag());
  EXPECT_EQ(plat::Size(720, 480), empty->getBox()->getContentSize());
  // This form sits higher than the others: its centre is at 640 * 0.6 = 384 instead of 320, so the
  // 480 high box reaches from y = 144 to 624.
  EXPECT_EQ(plat::Vec2(480, 640 * 0.6f), EngineDriver::centreOnScreen(empty->getBox()));
  EXPECT_EQ("tvka_popup.png", uitest::pictureOf(empty->getBox()));
  EXPECT_EQ(nullptr, empty->getScrollView());
  EXPECT_EQ(nullptr, empty->getTitleLabel());
  empty->removeDialog();

  PopUpDialog* lines = PopUpDialog::createAndShowPopUpDialogWithCrossButton(
      "How to play", std::vector<std::string>{"Follow suit.", "Empty your hand."}, 3211);
  ASSERT_NE(nullptr, lines);
  settle();
  EXPECT_EQ(plat::Size(528, 352), lines->getBox()->getContentSize());
  EXPECT_EQ("How to play", lines->getTitleLabel()->getString());
  // Lines are numbered from 1 with two spaces after the number, and joined by line breaks with
  // none at the end.
  EXPECT_EQ("1  Follow suit.\n2  Empty your hand.", lines->getMessageLabel()->getString());
  EXPECT_NE(nullptr, lines->getScrollView());
  EXPECT_EQ(nullptr, lines->getBox()->getChildByTag(PopUpDialog::kCrossButtonTag)) << "no cross of its own";
}

TEST_F(PopUpDialogTest, TheCrossButtonFollowsItsFlagAndDismisses) {
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialog("Leave", "Sure?", "Yes", "No", record(), 3211);
  dialog->setShouldShowCrossButton(false);  // nothing to hide yet: only the flag
  EXPECT_FALSE(dialog->getShouldShowCrossButton());
  dialog->setShouldShowCrossButton(true);
  dialog->showCrossButton();
  // The second call must not add another cross; onlyItemOf below expects a single item under the
  // cross's tag.
  dialog->showCrossButton();  // once only
  settle();
  plat::MenuItemSprite* cross =
      uitest::onlyItemOf(dialog->getBox(), PopUpDialog::kCrossButtonTag, "tvka_bonus_cross.png");
  ASSERT_NE(nullptr, cross);
  const plat::Rect box = EngineDriver::boxOnScreen(dialog->getBox());
  // The 624 x 416 box starts at (168, 112), so the cross is centred at (168 + 592.8, 112 + 374.4)
  // = (760.8, 486.4), inside the box near its upper right corner.
  EXPECT_EQ(plat::Vec2(box.getMinX() + 624 * 0.95f, box.getMinY() + 416 * 0.9f), EngineDriver::centreOnScreen(cross));
  // Now that the button exists, the flag also hides and shows it. Hiding does not remove it: the
  // same cross comes back on the next call and still works.
  dialog->setShouldShowCrossButton(false);
  EXPECT_FALSE(EngineDriver::isShown(cross));
  dialog->setShouldShowCrossButton(true);
  EXPECT_TRUE(EngineDriver::isShown(cross));
  tapAndExpect(cross, POPUP_CALLBACK_DISMISSED);
}

TEST_F(PopUpDialogTest, TheRatingButtonsReportLikeTheTextButtons) {
  const struct {
    const char* name;
    int tag;
    const char* picture;
    int report;
  } cases[] = {
      {"rate now", PopUpDialog::kPositiveButtonTag, "ratenow.png", POPUP_CALLBACK_POSITIVE},
      {"rate later", PopUpDialog::kNegativeButtonTag, "ratelater.png", POPUP_CALLBACK_NEGATIVE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // tapAndExpect compares the whole list, so the first round's report has to go before the
    // second.
    reports.clear();
    PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialog("Rate us", "Enjoying the game?", "OK", "", nullptr,
                                                                PopUpDialog::kRatingTag);
    // The dialog was made without a callback; the rating buttons bring their own. The reports
    // checked below can therefore come only through the one passed here.
    dialog->showRatingbuttons(record());
    settle();
    plat::Node* menu = dialog->getBox()->getChildByTag(PopUpDialog::kButtonMenuTag);
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(2u, menu->getChildrenCount()) << "they take the text button's place";
    EXPECT_EQ(PopUpDialog::kNegativeButtonTag, menu->getChildren()[0]->getTag());
    EXPECT_EQ(PopUpDialog::kPositiveButtonTag, menu->getChildren()[1]->getTag());
    // The dialog had a separator already, for its text button. Exactly one now means that swapping
    // the buttons did not leave a second line behind.
    int separators = 0;
    for (plat::Node* child : dialog->getBox()->getChildren())
      if (child->getLocalZOrder() == PopUpDialog::kSeparatorDepth) ++separators;
    EXPECT_EQ(1, separators);
    auto* button = dynamic_cast<plat::MenuItemSprite*>(menu->getChildByTag(c.tag));
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(c.picture, uitest::pictureOf(button->getNormalImage()));
    tapAndExpect(button, c.report);
  }
}

TEST_F(PopUpDialogTest, TheCancelButtonRunsTheCancelCallbackAndCloses) {
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialog("Notice", "Saved.", 3211);
  dialog->showCancelButton();
  dialog->showCancelButton();  // once only
  settle();
  // This form has no button texts and so no menu of its own, which is why Cancel can be the only
  // item under the shared menu tag. Like the negative button of a pair, it has the negative tag
  // and the red picture.
  plat::MenuItemSprite* cancel =
      uitest::onlyItemOf(dialog->getBox(), PopUpDialog::kButtonMenuTag, "newredbtnbg.png");
  ASSERT_NE(nullptr, cancel);
  EXPECT_EQ(PopUpDialog::kNegativeButtonTag, cancel->getTag());
  EXPECT_NE(nullptr, EngineDriver::findLabel(cancel, "Cancel"));
  engine.tapNode(cancel);
  EXPECT_TRUE(dialogsOn(engine.mainLayer()).empty());
}

// A player's card: avatar, name and text on a red half-screen panel; a
// touch inside keeps it, one outside closes it.
TEST_F(PopUpDialogTest, APlayersCardClosesOnATouchOutside) {
  // Without a player there is no card: the creator returns null and does not put up an empty one.
  EXPECT_EQ(nullptr, PopUpDialog::createPopUp(nullptr, "Hello"));
  Player bea{PlayerInfoStruct()};
  bea.setPlayerId("bea@tivoka.test");
  bea.setName("Bea");
  PopUpDialog* card = PopUpDialog::createPopUp(&bea, "Wants to play with you");
  ASSERT_NE(nullptr, card);
  settle();
  // The avatar is asked for through the hub by player id, and once only. The whole list is
  // compared, so a second request for the same card would fail here.
  EXPECT_EQ(std::vector<std::string>{"avatar bea@tivoka.test"}, hub.calls);
  EXPECT_EQ(plat::Size(480, 320), card->getBox()->getContentSize());
  EXPECT_EQ(plat::Vec2(480, 320), EngineDriver::centreOnScreen(card->getBox()));
  EXPECT_EQ(plat::Color3B(220, 40, 40), card->getBox()->getColor());
  EXPECT_EQ("Bea", card->getTitleLabel()->getString());
  EXPECT_EQ("Wants to play with you", card->getMessageLabel()->getString());
  const plat::Rect box = EngineDriver::boxOnScreen(card->getBox());
  for (plat::Node* part : {static_cast<plat::Node*>(card->getTitleLabel()),
                           static_cast<plat::Node*>(card->getMessageLabel())})
    EXPECT_TRUE(box.containsPoint(EngineDriver::centreOnScreen(part)));
  // The y axis points up, so the top of the message lying below the bottom of the title means the
  // two do not overlap.
  EXPECT_LT(card->getMessageLabel()->getBoundingBox().getMaxY(), card->getTitleLabel()->getBoundingBox().getMinY());
  engine.tap({480, 320});
  EXPECT_EQ(1u, dialogsOn(engine.mainLayer()).size());
  // The card is half the screen each way, 480 x 320 around the middle, and covers x 240 to 720 and
  // y 160 to 480. The point (40, 40) is well outside.
  engine.tap({40, 40});
  EXPECT_TRUE(dialogsOn(engine.mainLayer()).empty());
}

TEST_F(PopUpDialogTest, SetMessageAndClose) {
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialog("Notice", "Saving...", 3211);
  dialog->setMessage("Saved.");
  // The stored text and the label must change together, since callers can read either one.
  EXPECT_EQ("Saved.", dialog->getMessage());
  EXPECT_EQ("Saved.", dialog->getMessageLabel()->getString());
  dialog->close();
  EXPECT_TRUE(dialogsOn(engine.mainLayer()).empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(PopUpDialogTest, TitleSitsOnTheHeaderStrip) {
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialog("Notice", "Saved.", 3211);
  settle();
  plat::Node* header = dialog->getBox()->getChildByTag(PopUpDialog::kHeaderTag);
  ASSERT_NE(nullptr, header);
  EXPECT_EQ("tvka_popupheader.png", uitest::pictureOf(header));
  EXPECT_EQ(plat::Size(264, 56), header->getContentSize());
  // The strip is centred on the box's top edge: the box is 352 high, so its top is 176 above the
  // centre. Half of the strip's 56 stands out above the box.
  EXPECT_EQ(plat::Vec2(480, 320 + 176), EngineDriver::centreOnScreen(header));
  plat::Label* title = dialog->getTitleLabel();
  ASSERT_NE(nullptr, title);
  // The title is a child of the strip and not of the box, so it moves with the strip and its
  // position is counted from there.
  EXPECT_EQ(header, title->getParent());
  EXPECT_EQ("fonts/Gudea-Bold.ttf", title->getSystemFontName());
  EXPECT_EQ(EngineDriver::centreOnScreen(header), EngineDriver::centreOnScreen(title));
  EXPECT_EQ("Saved.", dialog->getMessageLabel()->getString());
  EXPECT_EQ("helvetica.ttf", dialog->getMessageLabel()->getSystemFontName());
}

TEST_F(PopUpDialogTest, TwoButtonsNegativeLeftPositiveRight) {
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialog("Leave", "Sure?", "Yes", "No", record(), 3211);
  settle();
  plat::Node* menu = dialog->getBox()->getChildByTag(PopUpDialog::kButtonMenuTag);
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(PopUpDialog::kButtonMenuDepth, menu->getLocalZOrder());
  ASSERT_EQ(2u, menu->getChildrenCount());
  // Children come in order from left to right, negative first, although the creator takes the
  // positive text first.
  auto* negative = dynamic_cast<plat::MenuItemSprite*>(menu->getChildren()[0]);
  auto* positive = dynamic_cast<plat::MenuItemSprite*>(menu->getChildren()[1]);
  ASSERT_TRUE(negative && positive);
  EXPECT_EQ(PopUpDialog::kNegativeButtonTag, negative->getTag());
  EXPECT_EQ(PopUpDialog::kPositiveButtonTag, positive->getTag());
  EXPECT_LT(EngineDriver::centreOnScreen(negative).x, EngineDriver::centreOnScreen(positive).x);
  EXPECT_EQ("newredbtnbg.png", uitest::pictureOf(negative->getNormalImage()));
  EXPECT_EQ("newbluebtnbg.png", uitest::pictureOf(positive->getNormalImage()));
  EXPECT_NE(nullptr, EngineDriver::findLabel(positive, "Yes"));
  EXPECT_NE(nullptr, EngineDriver::findLabel(negative, "No"));
  // At the regular size a short text makes a 200 x 45 button; the row sits
  // low in the box, spaced by a third of what the buttons leave free.
  EXPECT_EQ(plat::Size(200, 45), positive->getContentSize());
  EXPECT_FLOAT_EQ(45.0f, dialog->getButtonRowHeight());
  const plat::Rect box = EngineDriver::boxOnScreen(dialog->getBox());
  // The box starts at y = 320 - 208 = 112, so the row's centre is at 112 + 31.5 = 143.5.
  EXPECT_FLOAT_EQ(box.getMinY() + 45 * 0.7f, EngineDriver::centreOnScreen(positive).y);
  // Two buttons of 200 leave 624 - 400 = 224 free. A third of it, about 74.7, goes between them,
  // so their centres are about 274.7 apart.
  EXPECT_FLOAT_EQ(224.0f / 3 + 200, EngineDriver::centreOnScreen(positive).x -
                                        EngineDriver::centreOnScreen(negative).x);
  // The separator line above the row.
  plat::Node* separator = nullptr;
  for (plat::Node* child : dialog->getBox()->getChildren())
    if (child->getLocalZOrder() == PopUpDialog::kSeparatorDepth) separator = child;
  ASSERT_NE(nullptr, separator);
  EXPECT_EQ("tvka_splash_fb_seprater.png", uitest::pictureOf(separator));
  // The line starts 2% in from the box's left edge and is 96% of its width: x = 168 + 12.48 and
  // 599.04 wide. Its height above the box's foot, 67.5, is one and a half times the row's 45.
  uitest::expectRectNear(plat::Rect(box.getMinX() + 624 * 0.02f, box.getMinY() + 67.5f, 624 * 0.96f, 4),
                         EngineDriver::boxOnScreen(separator));

  engine.tapNode(positive);
  EXPECT_EQ(std::vector<int>{POPUP_CALLBACK_POSITIVE}, reports);
  EXPECT_TRUE(dialogsOn(engine.mainLayer()).empty());
}

struct ButtonCase {
  const char* name;
  const char* positive;
  const char* negative;
  int tappedTag;
  const char* picture;
  // The cases give plain numbers here, 2 for positive and 1 for negative, so the test fails if the
  // enum is renumbered and not just when the buttons are swapped.
  int report;
};

TEST_F(PopUpDialogTest, EachButtonReportsItsValue) {
  // A button that stands alone is blue whichever side it belongs to, while its tag and report stay
  // those of its side. Code must therefore tell the buttons apart by tag and not by picture.
  const ButtonCase cases[] = {
      {"positive of two", "Yes", "No", PopUpDialog::kPositiveButtonTag, "newbluebtnbg.png", 2},
      {"negative of two", "Yes", "No", PopUpDialog::kNegativeButtonTag, "newredbtnbg.png", 1},
      {"positive alone", "OK", "", PopUpDialog::kPositiveButtonTag, "newbluebtnbg.png", 2},
      {"negative alone is blue", "", "Close", PopUpDialog::kNegativeButtonTag, "newbluebtnbg.png", 1},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    PopUpDialog* dialog =
        PopUpDialog::createAndShowPopUpDialog("Leave", "Sure?", c.positive, c.negative, record(), 3211);
    settle();
    auto* button = dynamic_cast<plat::MenuItemSprite*>(EngineDriver::findByTag(dialog, c.tappedTag));
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(c.picture, uitest::pictureOf(button->getNormalImage()));
    tapAndExpect(button, c.report);
  }
}

TEST_F(PopUpDialogTest, NoButtonTextsNoMenuNoSeparator) {
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialog("Leave", "Sure?", "", "", record(), 3211);
  settle();
  EXPECT_EQ(nullptr, dialog->getBox()->getChildByTag(PopUpDialog::kButtonMenuTag));
  // With no texts the row takes no height at all, so the layout has no space to set aside for it.
  EXPECT_FLOAT_EQ(0.0f, dialog->getButtonRowHeight());
  for (plat::Node* child : dialog->getBox()->getChildren())
    EXPECT_NE(PopUpDialog::kSeparatorDepth, child->getLocalZOrder());
}

// Both flags, the way the dialog is addressed, and whether it should close. The refusing rows
// leave the other flag on, which shows that each input heeds its own flag.
struct DismissCase {
  const char* name;
  bool backCancels;
  bool outsideCancels;
  bool useBackKey;  // else a touch outside the box
  bool closes;
};

TEST_F(PopUpDialogTest, BackKeyAndTouchOutsideFollowTheirFlags) {
  // Made once for the whole loop, so the zero counts at the end cover all five rows.
  uitest::BelowRecorder below(engine.mainLayer());
  const DismissCase cases[] = {
      {"back key, allowed", true, true, true, true},
      {"back key, not allowed", false, true, true, false},
      {"touch outside, allowed", true, true, false, true},
      {"touch outside, not allowed", true, false, false, false},
      {"back key with only touch-outside off", true, false, true, true},
  };
  for (const DismissCase& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialog("Leave", "Sure?", "Yes", "No", record(), 3211);
    dialog->setCancelableOnBackButton(c.backCancels);
    dialog->setCancelableOnTouchOutside(c.outsideCancels);
    settle();
    if (c.useBackKey) {
      engine.backKey();
    } else {
      engine.tap({40, 40});
    }
    EXPECT_EQ(c.closes ? 1u : 0u, reports.size());
    // When the input is refused nothing is reported, and reading the first entry of an empty list
    // would be undefined behaviour.
    if (c.closes) {
      EXPECT_EQ(POPUP_CALLBACK_DISMISSED, reports[0]);
    }
    EXPECT_EQ(c.closes, dialogsOn(engine.mainLayer()).empty());
    // A refused dialog is still up. Left there, it would stand on the layer in the next round,
    // where the check for an empty list would fail.
    if (!c.closes) dialog->removeDialog();
  }
  // Nothing reached the screen below.
  EXPECT_EQ(0, below.touches);
  // A dialog that may not be closed still holds back the touch or key. Refusing to close is not
  // the same as letting the input through.
  EXPECT_EQ(0, below.keys);
}

TEST_F(PopUpDialogTest, TouchesInsideTheBoxAndOtherKeysKeepItOpen) {
  uitest::BelowRecorder below(engine.mainLayer());
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialog("Leave", "Sure?", "Yes", "No", record(), 3211);
  settle();
  engine.tap({480, 470});  // the box's upper part, away from the buttons
  // The box covers x 168 to 792 and y 112 to 528, so this point is 7 in from the left edge and 8
  // up from the foot. It would catch a hit area that is slightly too small.
  engine.tap({175, 120});  // just inside the lower left corner
  engine.key(plat::EventKeyboard::KeyCode::KEY_MENU);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(1u, dialogsOn(engine.mainLayer()).size());
  EXPECT_EQ(0, below.touches);
  EXPECT_EQ(0, below.keys);
  (void)dialog;
}

TEST_F(PopUpDialogTest, WithoutAResultCallbackItClosesSilently) {
  // These two forms take no callback. They also show the defaults: with neither flag set, both a
  // touch outside and the back key close a dialog.
  PopUpDialog::createAndShowPopUpDialog("Notice", "Saved.", 3211);
  settle();
  engine.tap({40, 600});
  EXPECT_TRUE(dialogsOn(engine.mainLayer()).empty());
  PopUpDialog::createAndShowPopUpDialog("Saved.", 3211);
  settle();
  engine.backKey();
  EXPECT_TRUE(dialogsOn(engine.mainLayer()).empty());
}

TEST_F(PopUpDialogTest, AnEmptyMessageHasNoScrollView) {
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialogWithLinks(
      "Terms", "", "Accept", "", record(), "https://tivoka.test/privacy", "https://tivoka.test/terms", 3211);
  settle();
  EXPECT_EQ(nullptr, dialog->getBox()->getChildByTag(PopUpDialog::kScrollViewTag));
  // The links belong to the message's scroll view, so with an empty message they are missing too,
  // even though both addresses were given.
  EXPECT_EQ(nullptr, EngineDriver::findLabel(dialog, "Privacy Policy"));
  EXPECT_EQ(nullptr, dialog->getMessageLabel());

  // The sub-text goes the same way: it is not shown when the message is empty, although it has a
  // text of its own.
  PopUpDialog* withSubText = PopUpDialog::createAndShowPopUpDialog("Bonus", "Day 3", "", "Claim", "", record(), 3211);
  settle();
  EXPECT_EQ(nullptr, withSubText->getSubTextLabel());
  EXPECT_EQ(nullptr, withSubText->getBox()->getChildByTag(PopUpDialog::kScrollViewTag));
}

TEST_F(PopUpDialogTest, ScrollViewFillsWhatTheHeaderAndButtonsLeave) {
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialog("Leave", "Sure?", "Yes", "No", record(), 3211);
  settle();
  plat::ScrollView* scroll = dialog->getScrollView();
  ASSERT_NE(nullptr, scroll);
  EXPECT_EQ(scroll, dialog->getBox()->getChildByTag(PopUpDialog::kScrollViewTag));
  // 416 - 56 (header) - 45 - 45 (button row and its margin)
  EXPECT_EQ(plat::Size(624, 270), scroll->getContentSize());
  // The position is the view's centre, at 135 + 85 = 220 above the box's foot. The view thus
  // reaches from 85 to 355, which leaves 5 free under the 56 set aside for the header: 416 - 56 =
  // 360.
  EXPECT_EQ(plat::Vec2(312, 135 + 5 + 45 + 35), scroll->getPosition());
  // A message that fits gives an inner container as large as the view, so there is nothing to
  // scroll. Its label then sits at 270 / 1.8 = 150, a little above the middle at 135.
  EXPECT_EQ(plat::Size(624, 270), scroll->getInnerContainerSize());
  // A short message sits at 1 / 1.8 of the inner height.
  EXPECT_EQ(plat::Vec2(312, 270 / 1.8f), dialog->getMessageLabel()->getPosition());
}

TEST_F(PopUpDialogTest, SubTextTakesRoomUnderTheTopEdge) {
  PopUpDialog* dialog =
      PopUpDialog::createAndShowPopUpDialog("Bonus", "Day 3 of 7", "Claim it", "Claim", "", record(), 3211);
  settle();
  plat::Label* subText = dialog->getSubTextLabel();
  ASSERT_NE(nullptr, subText);
  EXPECT_EQ(dialog->getBox(), subText->getParent());
  // The label hangs by its top edge, 10 below the top of the box: 416 - 10 = 406. Further lines
  // grow downwards from there.
  EXPECT_EQ(plat::Vec2(312, 406), subText->getPosition());
  EXPECT_EQ(plat::Vec2(0.5f, 1.0f), subText->getAnchorPoint());
  EXPECT_EQ(624 * 0.9f, subText->getDimensions().width);
  // 416 - 56 - (20 + 20) - (45 + 45)
  EXPECT_FLOAT_EQ(230.0f, dialog->getScrollView()->getContentSize().height);
}

TEST_F(PopUpDialogTest, ALongMessageScrollsFromTheTop) {
  std::string message;
  for (int i = 0; i < 40; ++i) message += "This line of the message is long enough to wrap. ";
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialog("Terms", message, 3211);
  settle();
  plat::ScrollView* scroll = dialog->getScrollView();
  const float messageHeight = dialog->getMessageLabel()->getContentSize().height;
  // Guards the rest of the test: if the message fitted, the checks on scrolling would say nothing.
  ASSERT_GT(messageHeight, scroll->getContentSize().height);
  EXPECT_FLOAT_EQ(messageHeight + 20, scroll->getInnerContainerSize().height);
  // Scrolled to the top: the container's top edge at the view's top edge.
  EXPECT_FLOAT_EQ(scroll->getContentSize().height,
                  scroll->getInnerContainerPosition().y + scroll->getInnerContainerSize().height);
}

TEST_F(PopUpDialogTest, LinksOpenTheWebViewOnlineAndANoticeOffline) {
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialogWithLinks(
      "Welcome", "Please accept our terms.", "Accept", "", record(), "https://tivoka.test/privacy",
      "https://tivoka.test/terms", 3211);
  // With both flags off, the back key at the end can close nothing but the offline notice, and a
  // tap that misses a link cannot close the dialog.
  dialog->setCancelableOnBackButton(false);
  dialog->setCancelableOnTouchOutside(false);
  settle();
  plat::Label* privacy = EngineDriver::findLabel(dialog, "Privacy Policy");
  plat::Label* terms = EngineDriver::findLabel(dialog, "Terms of Service");
  ASSERT_TRUE(privacy && terms);
  EXPECT_EQ(plat::Color3B(133, 253, 15), privacy->getColor());
  EXPECT_GT(EngineDriver::centreOnScreen(privacy).y, EngineDriver::centreOnScreen(terms).y);
  // The message hangs from the top of the container, the links below it.
  plat::Label* message = dialog->getMessageLabel();
  EXPECT_EQ(plat::Vec2(0.5f, 1.0f), message->getAnchorPoint());
  EXPECT_FLOAT_EQ(dialog->getScrollView()->getInnerContainerSize().height, message->getPositionY());

  engine.tapNode(terms);
  engine.tapNode(privacy);
  EXPECT_EQ((std::vector<std::string>{"webview https://tivoka.test/terms | Terms of Service",
                                      "webview https://tivoka.test/privacy | Privacy Policy"}),
            hub.calls);
  // A link is not an answer: it neither reports nor closes, so the user can read both pages and
  // still accept.
  EXPECT_TRUE(reports.empty());

  // Offline: a second dialog above the first, which stays.
  uitest::answerDeviceJava(1.0f, 0, false);
  engine.tapNode(privacy);
  settle();
  std::vector<PopUpDialog*> open = dialogsOn(engine.mainLayer());
  ASSERT_EQ(2u, open.size());
  EXPECT_EQ(dialog, open[0]);
  // The notice uses the same tag as the dialog that opened it, so a search by tag could not tell
  // them apart. The order of the children does.
  EXPECT_EQ(3211, open[1]->getTag());
  EXPECT_EQ("Zorva Tivoka", open[1]->getTitle());
  EXPECT_EQ("There is a problem with your internet connection.", open[1]->getMessage());
  EXPECT_EQ(2u, hub.calls.size());
  // The notice is on top: the back key closes it, not the first dialog.
  engine.backKey();
  EXPECT_EQ(std::vector<PopUpDialog*>{dialog}, dialogsOn(engine.mainLayer()));
}

TEST_F(PopUpDialogTest, PopsInOnEntry) {
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialog("Saved.", 3211);
  engine.advanceMs(100);
  // The box first grows past its size: at 100 ms it is about 1.2 times as large, 748.8 wide
  // instead of 624, and by 300 ms it is back to normal. Measuring earlier than that gives wrong
  // sizes, hence settle() and its 400 ms.
  EXPECT_NEAR(1.2f, dialog->getBox()->getScale(), 0.02f);
  engine.advanceMs(200);
  EXPECT_NEAR(1.0f, dialog->getBox()->getScale(), 0.001f);
}

TEST_F(PopUpDialogTest, OnTheTableLayerWhileATableIsShown) {
  plat::Layer* table = plat::Layer::create();
  engine.mainLayer()->addChild(table);
  // The hub needs both the scene and the layer of the table before the dialog is made. The host is
  // chosen at creation: the parent is right without a frame in between.
  hub.tableScene = engine.mainLayer();
  hub.tableLayer = table;
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialog("Notice", "Saved.", 3211);
  EXPECT_EQ(table, dialog->getParent());
}

TEST_F(PopUpDialogTest, NoMainLayerNoDialog) {
  engine.run(plat::Scene::create());
  // Null comes back from the plain, the button and the link form alike. Callers that set flags on
  // the result must check it, and the callback is not run to tell them.
  EXPECT_EQ(nullptr, PopUpDialog::createAndShowPopUpDialog("Saved.", 3211));
  EXPECT_EQ(nullptr, PopUpDialog::createAndShowPopUpDialog("Leave", "Sure?", "Yes", "No", record(), 3211));
  EXPECT_EQ(nullptr, PopUpDialog::createAndShowPopUpDialogWithLinks("a", "b", "c", "", record(), "x", "y", 1));
  engine.frame();
  EXPECT_TRUE(reports.empty());
}

TEST_F(PopUpDialogTest, AClosedDialogIsFreedAndItsListenersGo) {
  const size_t listenersBefore = plat::EventDispatcher::getInstance()->listenerCount();
  plat::RefPtr<PopUpDialog> dialog(
      PopUpDialog::createAndShowPopUpDialog("Leave", "Sure?", "Yes", "No", record(), 3211));
  settle();
  // The host and this test hold it; the creator keeps nothing.
  EXPECT_EQ(2u, dialog->getReferenceCount());
  engine.backKey();
  // Only the test's own reference is left as soon as the key is handled. Neither a running action
  // nor the event dispatch may hold on to the dialog.
  EXPECT_EQ(1u, dialog->getReferenceCount());
  EXPECT_FALSE(dialog->isRunning());
  EXPECT_EQ(0u, dialog->getNumberOfRunningActions());
  EXPECT_TRUE(plat::EventDispatcher::getInstance()->listenersForTarget(dialog.get()).empty());
  // The dimming layer is checked apart from the dialog, as listeners can hang on either node. It
  // can still be reached because the test keeps the dialog alive.
  EXPECT_TRUE(plat::EventDispatcher::getInstance()->listenersForTarget(dialog->getDimLayer()).empty());
  dialog.reset();
  EXPECT_EQ(listenersBefore, plat::EventDispatcher::getInstance()->listenerCount());
}

// The dialog reports from inside its own closing, and the callback may destroy the screen that
// holds it. Closing must survive this for each way in: button, back key and touch outside.
TEST_F(PopUpDialogTest, ACallbackMayRemoveTheHost) {
  int calls = 0;
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialog(
      "Leave", "Leave the table?", "Yes", "No",
      [&](POPUP_CALLBACK_TYPE) {
        ++calls;
        // Leaving the table: the whole screen goes at once.
        engine.scene()->removeAllChildrenWithCleanup(true);
      },
      3211);
  settle();
  plat::Node* yes = EngineDriver::findByTag(dialog, PopUpDialog::kPositiveButtonTag);
  engine.tapNode(yes);
  EXPECT_EQ(1, calls);
  EXPECT_EQ(nullptr, engine.mainLayer());

  // The same through the back key, and through a touch outside.
  for (int round = 0; round < 2; ++round) {
    // The round before tore the main layer down, so a new screen is needed before another dialog
    // can be made.
    engine.run(uitest::plainScreen());
    calls = 0;
    PopUpDialog::createAndShowPopUpDialog(
        "Leave", "Leave the table?", "Yes", "No",
        [&](POPUP_CALLBACK_TYPE) {
          ++calls;
          engine.mainLayer()->removeFromParentAndCleanup(true);
        },
        3211);
    settle();
    if (round == 0) {
      engine.backKey();
    } else {
      engine.tap({30, 30});
    }
    // Removing the host during the callback must not make the dialog report a second time as it
    // goes.
    EXPECT_EQ(1, calls);
  }
}

TEST_F(PopUpDialogTest, CrossButtonFlagIsOnlyRecorded) {
  PopUpDialog* dialog = PopUpDialog::createAndShowPopUpDialogWithCrossButton("Notice", "Saved.", 3211);
  // The creator turns the flag on but adds no cross. The button appears only after
  // showCrossButton, so the flag alone says nothing about what is on screen.
  EXPECT_TRUE(dialog->getShouldShowCrossButton());
  dialog->setShouldShowCrossButton(false);
  EXPECT_FALSE(dialog->getShouldShowCrossButton());
  EXPECT_EQ(nullptr, EngineDriver::findByTag(dialog, PopUpDialog::kCrossButtonTag));
}

TEST_F(PopUpDialogTest, NewDialogsGoOnTop) {
  PopUpDialog* first = PopUpDialog::createAndShowPopUpDialog("One", "First.", 3211);
  PopUpDialog* second = PopUpDialog::createAndShowPopUpDialog("Two", "Second.", 3211);
  settle();
  // Both dialogs have the same depth, so the one added later is on top. A single tap outside
  // closes that one and is not passed on to the dialog under it.
  EXPECT_EQ((std::vector<PopUpDialog*>{first, second}), dialogsOn(engine.mainLayer()));
  engine.tap({30, 30});  // the top one takes the touch
  EXPECT_EQ(std::vector<PopUpDialog*>{first}, dialogsOn(engine.mainLayer()));
}

}  // namespace
