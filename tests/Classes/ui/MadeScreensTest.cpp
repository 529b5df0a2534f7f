// Screens noted by kind as their scenes are made, and popups noted by their
// opener: found while they head (or sit over the screen heading) the
// running scene, none once replaced, taken off or gone.
#include "Classes/ui/MadeScreens.h"

#include <gtest/gtest.h>

#include "Classes/ui/ScreenParts.h"
#include "platform/engine/Director.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "tests/Classes/ui/UiTestSupport.h"

namespace {

struct LobbyKind : plat::Layer {
  PLAT_CREATE_FUNC(LobbyKind)
};
struct TableKind : plat::Layer {
  PLAT_CREATE_FUNC(TableKind)
};
struct PopupKind : plat::Layer {
  PLAT_CREATE_FUNC(PopupKind)
};

class MadeScreensTest : public ::testing::Test, public uitest::UiFixtureBase {};

TEST_F(MadeScreensTest, AScreenMadeReplacedAndGoneReadsRightByKind) {
  EXPECT_EQ(screens::shown<LobbyKind>(), nullptr);
  EXPECT_EQ(screens::shownScreen(), nullptr);

  LobbyKind* lobby = LobbyKind::create();
  plat::Scene* lobbyScene = screens::sceneWith(lobby);
  // Made, not yet running.
  EXPECT_EQ(screens::shown<LobbyKind>(), nullptr);
  engine.run(lobbyScene);
  EXPECT_EQ(screens::shown<LobbyKind>(), lobby);
  EXPECT_EQ(screens::shown<TableKind>(), nullptr);
  EXPECT_EQ(screens::shownScreen(), lobby);
  EXPECT_EQ(screens::MadeScreens<LobbyKind>::find(lobby), lobby);
  EXPECT_EQ(screens::MadeScreens<TableKind>::find(lobby), nullptr);

  // The table is made while the lobby still runs: the switch waits for the
  // next frame, and until then the lobby is the one on screen.
  plat::RefPtr<LobbyKind> keptLobby(lobby);
  TableKind* table = TableKind::create();
  plat::Director::getInstance()->replaceScene(screens::sceneWith(table));
  EXPECT_EQ(screens::shown<LobbyKind>(), lobby);
  EXPECT_EQ(screens::shown<TableKind>(), nullptr);
  engine.frame();
  EXPECT_EQ(screens::shown<LobbyKind>(), nullptr);
  EXPECT_EQ(screens::shown<TableKind>(), table);
  EXPECT_EQ(screens::shownScreen(), table);
  // Replaced but alive: still a lobby, just not on screen.
  EXPECT_EQ(screens::MadeScreens<LobbyKind>::find(keptLobby.get()), keptLobby.get());

  // A second lobby made and run: the new one reads, the old one not.
  LobbyKind* second = LobbyKind::create();
  engine.run(screens::sceneWith(second));
  EXPECT_EQ(screens::shown<LobbyKind>(), second);
  keptLobby.reset();
  EXPECT_EQ(screens::shown<LobbyKind>(), second);

  // A layer no kind noted is still the screen popups go over, but of no kind.
  plat::Layer* bare = engine.runEmptyScene();
  EXPECT_EQ(screens::shownScreen(), bare);
  EXPECT_EQ(screens::shown<LobbyKind>(), nullptr);
  EXPECT_EQ(screens::MadeScreens<LobbyKind>::find(bare), nullptr);

  // Popup kinds are noted as they are made and found by the node they are.
  PopupKind* popup = PopupKind::create();
  screens::MadeScreens<PopupKind>::note(popup);
  bare->addChild(popup, 0, 7);
  EXPECT_EQ(screens::MadeScreens<PopupKind>::find(bare->getChildByTag(7)), popup);
  EXPECT_EQ(screens::MadeScreens<PopupKind>::find(bare), nullptr);
  EXPECT_EQ(screens::MadeScreens<PopupKind>::find(nullptr), nullptr);
}

TEST_F(MadeScreensTest, PopupsReadWhileOverTheScreenOnShowTheFirstOpenedFirst) {
  screens::OpenedPopups<PopupKind> popups;
  EXPECT_EQ(popups.shown(), nullptr);
  LobbyKind* lobby = LobbyKind::create();
  engine.run(screens::sceneWith(lobby));
  PopupKind* first = PopupKind::create();
  PopupKind* second = PopupKind::create();
  lobby->addChild(first);
  lobby->addChild(second);
  popups.note(first);
  popups.note(second);
  popups.note(nullptr);
  EXPECT_EQ(popups.shown(), first);
  first->removeFromParent();
  EXPECT_EQ(popups.shown(), second);

  // Over a screen that was replaced: none, though it lives on.
  plat::RefPtr<LobbyKind> kept(lobby);
  engine.run(screens::sceneWith(TableKind::create()));
  EXPECT_EQ(popups.shown(), nullptr);
  // Put straight on the scene, not over its screen: none either.
  PopupKind* onScene = PopupKind::create();
  plat::Director::getInstance()->getRunningScene()->addChild(onScene);
  popups.note(onScene);
  EXPECT_EQ(popups.shown(), nullptr);
}

}  // namespace
