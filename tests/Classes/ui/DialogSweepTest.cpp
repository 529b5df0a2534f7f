// Finding and removing the message dialog, and the popup sweep on the lobby
// and on a table layer.
#include <gtest/gtest.h>

#include <vector>

#include "Classes/ui/LoadingDialog.h"
#include "Classes/ui/MoneyUpdatePopUp.h"
#include "Classes/ui/NotifierErrorPopUp.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "platform/engine/Layer.h"
#include "tests/Classes/ui/UiTestSupport.h"

namespace {

// Fills the layer that hosts dialogs with one of each overlay, runs the popup sweep and checks
// what is left by type and by tag. The hub's lobby, tableScene and tableLayer pointers decide
// which screen the sweep believes it is on, so a test sets them before openEverything, which asks
// for the host layer when it runs. With none of them set the sweep must remove nothing. The
// reports counter tells a silent removal from a dialog that was answered.
class DialogSweepTest : public ::testing::Test, public uitest::UiFixtureBase {
 protected:
  void SetUp() override { engine.run(uitest::plainScreen()); }

  // One of each overlay on the current host, and a plain child.
  void openEverything() {
    // The two shared dialogs carry different numbers, 3211 and 3200, so a sweep that stops after
    // the first match leaves one behind.
    PopUpDialog::createAndShowPopUpDialog("Leave", "Sure?", "Yes", "No", [this](POPUP_CALLBACK_TYPE) { ++reports; },
                                          3211);
    PopUpDialog::createAndShowPopUpDialog("Rate us", 3200);
    MoneyUpdatePopUp::createPopUp("You won 500 chips!", 3212);
    NotifierErrorPopUp::createNotifierErrorPopUp("Could not join.");
    plat::Node* host = ScreenHelpers::getDialogHostLayer();
    // Both extra children are bare layers; only the entry in hub.specialPopUps sets this one
    // apart. Tag 77 gone and tag 78 kept therefore shows that the sweep goes by the hub's answer.
    special = plat::Layer::create();
    host->addChild(special, 500, 77);
    hub.specialPopUps.insert(special);
    plain = plat::Layer::create();
    host->addChild(plain, 1, 78);
    engine.frame();
  }

  // Looks at direct children only, so a dialog on the scene's main layer is not counted for a
  // table layer inside it.
  template <class T>
  int count(plat::Node* layer) {
    int n = 0;
    for (plat::Node* child : layer->getChildren())
      if (dynamic_cast<T*>(child)) ++n;
    return n;
  }

  int reports = 0;
  plat::Node* special = nullptr;
  plat::Node* plain = nullptr;
};

TEST_F(DialogSweepTest, MessageDialogIsTheWaitBoxTagged6001) {
  EXPECT_EQ(nullptr, ScreenHelpers::getMessageDialog());
  ScreenHelpers::removeMessageDialog();  // nothing to remove

  // The type alone is not enough: a wait box without the tag is not found, and below a plain layer
  // with the right tag is not found either.
  LoadingDialog* untagged = LoadingDialog::create("Connecting...", true);
  EXPECT_EQ(nullptr, ScreenHelpers::getMessageDialog());
  plat::Layer* other = plat::Layer::create();
  engine.mainLayer()->addChild(other, 0, LoadingDialog::kMessageDialogTag);
  EXPECT_EQ(nullptr, ScreenHelpers::getMessageDialog());
  // Taken away first, so that the wait box is the one child carrying the tag.
  other->removeFromParent();

  untagged->setTag(LoadingDialog::kMessageDialogTag);
  EXPECT_EQ(untagged, ScreenHelpers::getMessageDialog());
  ScreenHelpers::removeMessageDialog();
  EXPECT_EQ(nullptr, ScreenHelpers::getMessageDialog());
  EXPECT_EQ(0, count<LoadingDialog>(engine.mainLayer()));
}

TEST_F(DialogSweepTest, OnTheLobby) {
  hub.lobby = engine.mainLayer();
  openEverything();
  LoadingDialog::create("Connecting...", true)->setTag(LoadingDialog::kMessageDialogTag);
  ScreenHelpers::removePopUpDialogifAny();
  plat::Node* lobby = engine.mainLayer();
  EXPECT_EQ(0, count<PopUpDialog>(lobby));
  EXPECT_EQ(0, count<MoneyUpdatePopUp>(lobby));
  EXPECT_EQ(nullptr, lobby->getChildByTag(77));
  EXPECT_EQ(std::vector<std::string>{"special removed"}, hub.calls);
  // Left: the error notice, the wait box and the screen's own children.
  EXPECT_EQ(1, count<NotifierErrorPopUp>(lobby));
  EXPECT_NE(nullptr, ScreenHelpers::getMessageDialog());
  EXPECT_EQ(plain, lobby->getChildByTag(78));
  EXPECT_EQ(0, reports);  // removed without any callback
}

TEST_F(DialogSweepTest, OnATableLayer) {
  // Opened on the table scene itself before its table layer came.
  PopUpDialog* onScene = PopUpDialog::createAndShowPopUpDialog("Saved.", 3211);
  plat::Layer* table = plat::Layer::create();
  engine.mainLayer()->addChild(table);
  hub.tableScene = engine.mainLayer();
  hub.tableLayer = table;
  openEverything();
  ScreenHelpers::removePopUpDialogifAny();
  EXPECT_EQ(0, count<PopUpDialog>(table));
  EXPECT_EQ(nullptr, table->getChildByTag(77));
  // The table sweep takes shared dialogs and special popups only.
  EXPECT_EQ(1, count<MoneyUpdatePopUp>(table));
  EXPECT_EQ(1, count<NotifierErrorPopUp>(table));
  EXPECT_EQ(plain, table->getChildByTag(78));
  EXPECT_EQ(engine.mainLayer(), onScene->getParent());
  EXPECT_EQ(0, reports);
}

TEST_F(DialogSweepTest, OtherScreensAreLeftAlone) {
  openEverything();
  ScreenHelpers::removePopUpDialogifAny();
  EXPECT_EQ(2, count<PopUpDialog>(engine.mainLayer()));
  EXPECT_EQ(1, count<MoneyUpdatePopUp>(engine.mainLayer()));
  EXPECT_TRUE(hub.calls.empty());

  // A bare scene has no main layer to search; both calls only have to return.
  engine.run(plat::Scene::create());
  ScreenHelpers::removePopUpDialogifAny();
  ScreenHelpers::removeMessageDialog();
}

}  // namespace
