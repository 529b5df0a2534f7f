// The lobby's play-button row as a player meets it: the order and bobbing
// of the buttons, taps told apart from scrolls, what each type does, the
// connecting overlay and the bounded wait for a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/lobby/TivokaPopupLayer.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/SessionState.h"
#include "platform/FileUtils.h"
#include "platform/UserDefault.h"
#include "platform/engine/Button.h"
#include "platform/engine/ScrollView.h"
#include "tests/Classes/app/HubPeersTestSupport.h"
#include "tests/Classes/app/ScreensTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::EngineDriver;

// Plays the lobby's row of game buttons through simulated touches and a stepped clock, then checks
// what came up on screen and what was heard. A test that needs its own row fills the hub's button
// data with order() before showLobby() builds the screen; without that the built-in row appears.
// Buttons are found by name, press() taps or scrolls on them, and waitingParts() and tapSounds()
// tell a started wait from an ignored touch. The session state comes from a field of the fixture,
// so a test can close the session while the lobby is already waiting.
constexpr int kSessionOpen = 3;
constexpr int kSessionClosed = 4;

class LobbyPlayButtonsTest : public screentest::ScreensFixture {
 protected:
  void SetUp() override {
    launchToChoice();
    // An open session unless a test says otherwise: the lobby gives up
    // waiting for a table at once when there is none.
    setSessionStateSourceForTesting([this] { return sessionState; });
  }
  // The source set in SetUp captures this fixture, so it has to go before the fixture does; a
  // later call would read a destroyed object.
  ~LobbyPlayButtonsTest() override { setSessionStateSourceForTesting(nullptr); }

  // The order, each type with a downloaded picture of its own.
  void order(const std::vector<std::pair<std::string, std::string>>& typesAndIndexes) {
    // Both containers are emptied first, so a second call within one test replaces the row and
    // doesn't add to it.
    hub->playButtons().m_buttonOrder.clear();
    hub->playButtons().m_imagePathForKey.clear();
    for (const auto& [type, index] : typesAndIndexes) {
      auto button = std::make_unique<ButtonOrderStruct>();
      button->type = type;
      button->index = index;
      button->imageUrl = "No Url";
      hub->playButtons().m_buttonOrder.push_back(std::move(button));
      // The folder keeps its closing slash because the file name is appended to it directly: type
      // "pro" ends in "buttons/pro/" and its picture in "buttons/pro/btn_bg.png".
      const std::string folder = home->path() + "/buttons/" + type + "/";
      ASSERT_TRUE(plat::FileUtils::getInstance()->createDirectories(folder));
      ASSERT_TRUE(plat::FileUtils::getInstance()->writeFileAtomically(folder + "btn_bg.png", 
          apptest::pngBytes(200, 280, plat::Color4B(90, 60, 120, 255))));
      hub->playButtons().m_imagePathForKey[type] = folder;
    }
  }
  void showLobby() {
    // Each call builds a new lobby, so buttons taken from an earlier one must be looked up again.
    engine->run(MainScene::createScene());
    ASSERT_NE(lobby(), nullptr);
  }
  MainScene* lobby() const { return screen<MainScene>(); }
  // The row's buttons, left to right.
  std::vector<plat::Node*> buttons() const {
    std::vector<plat::Node*> found;
    // With no lobby or no row the result is empty, which names() passes on as an empty list and
    // button() as null.
    plat::ScrollView* row = lobby() ? lobby()->getPlayRow() : nullptr;
    if (!row) return found;
    for (plat::Node* child : row->getInnerContainer()->getChildren()) found.push_back(child);
    // Sorted by position, so the names compare with what is seen on screen, whatever order the
    // children were added in.
    std::sort(found.begin(), found.end(),
              [](plat::Node* a, plat::Node* b) { return a->getPositionX() < b->getPositionX(); });
    return found;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (plat::Node* button : buttons()) out.push_back(button->getName());
    return out;
  }
  plat::Node* button(const std::string& name) const {
    for (plat::Node* node : buttons())
      if (node->getName() == name) return node;
    return nullptr;
  }
  // Down, `moves` small moves on the spot, up.
  void press(plat::Node* node, int moves) {
    ASSERT_NE(node, nullptr);
    // Taken once, before the touch: a press may move the button or take it out of the row, and the
    // finger must still lift at the same spot.
    const plat::Vec2 at = EngineDriver::centreOnScreen(node);
    engine->touchDown(at);
    // The moves don't travel at all; only their number separates a tap from a scroll here.
    for (int i = 0; i < moves; ++i) engine->touchMove(at);
    engine->touchUp(at);
    engine->frame();
  }
  // The overlay and the tapped button's copy above the row.
  int waitingParts() const {
    // Counted by depth among the lobby's direct children: a full wait gives 3 and an idle lobby 0.
    // The lobby must be on screen.
    int count = 0;
    for (plat::Node* child : lobby()->getChildren())
      if (child->getLocalZOrder() == MainScene::kOverlayDepth || child->getLocalZOrder() == MainScene::kTappedCopyDepth)
        ++count;
    return count;
  }
  int tapSounds() const {
    // Counts over the whole list of played sounds, so a test with several taps compares the number
    // before and after.
    const auto played = sounds();
    return static_cast<int>(std::count_if(played.begin(), played.end(),
                                          [](const std::string& file) { return file == "Sounds/1_move sound.mp3"; }));
  }

  // Read anew at each query, so a change takes effect during a running wait.
  int sessionState = kSessionOpen;
};

TEST_F(LobbyPlayButtonsTest, WithoutAnOrderTheBuiltInThreeInTheirOrder) {
  showLobby();
  EXPECT_EQ(names(), (std::vector<std::string>{"classic", "pro", "private"}));
}

TEST_F(LobbyPlayButtonsTest, IndexesSortAsTextAndSetTheBobbingPhase) {
  // As text "-1" comes before the digits, "10" before "2" because '1' is less than '2', and "x"
  // after the digits. The types are given in another order, so the row can't come out right by
  // chance.
  order({{"two", "2"}, {"ten", "10"}, {"one", "1"}, {"none", "x"}, {"minus", "-1"}});
  showLobby();
  EXPECT_EQ(names(), (std::vector<std::string>{"minus", "one", "ten", "two", "none"}));
  std::map<std::string, float> before;
  for (plat::Node* node : buttons()) before[node->getName()] = node->getPositionY();
  // Downloaded pictures pop in first (0.95 s). Then, half a step in: odd
  // indexes are on their way up, even ones down, a negative odd one stays;
  // a text without a number bobs as an even one.
  engine->advanceMs(900);
  for (plat::Node* node : buttons()) EXPECT_EQ(node->getPositionY(), before[node->getName()]);
  // This makes 1.2 s in all, 0.25 s past the pop-in.
  engine->advanceMs(300);
  struct Case {
    const char* name;
    // The sign of the expected change in height: 1 up, -1 down, 0 unmoved. "ten" has the even
    // index 10 and so expects -1.
    int direction;
  };
  const Case cases[] = {{"minus", 0}, {"one", 1}, {"ten", -1}, {"two", -1}, {"none", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::Node* node = button(c.name);
    ASSERT_NE(node, nullptr);
    const float moved = node->getPositionY() - before[c.name];
    if (c.direction == 0) {
      EXPECT_FLOAT_EQ(moved, 0.0f);
    }
    if (c.direction > 0) {
      EXPECT_GT(moved, 0.0f);
    }
    if (c.direction < 0) {
      EXPECT_LT(moved, 0.0f);
    }
  }
}

TEST_F(LobbyPlayButtonsTest, FiveMovesStillTapSixMakeAScroll) {
  showLobby();
  engine->advanceMs(1000);
  // The scroll comes first because a tap takes the button out of the row, and a second press would
  // then find nothing.
  press(button("classic"), 6);
  EXPECT_EQ(waitingParts(), 0);
  // The count must be back at 0: with the six moves kept, the five of the next press would make
  // eleven and no tap.
  EXPECT_EQ(lobby()->getTouchMoveCount(), 0);
  EXPECT_EQ(lobby()->getButtonPressed(), button("classic")) << "a scroll is remembered too";
  press(button("classic"), 5);
  EXPECT_EQ(waitingParts(), 3) << "overlay, box and the tapped button's copy";
  EXPECT_EQ(tapSounds(), 1);
  EXPECT_EQ(button("classic"), nullptr) << "the copy took the tapped button out of the row";
}

TEST_F(LobbyPlayButtonsTest, TypesAreMatchedWithoutCaseAndClassicFirst) {
  struct Case {
    const char* type;
    bool overlay;
  };
  const Case cases[] = {{"Classic", true}, {"proclassic", true}, {"PRO", true}, {"bonus", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // A new row and a new lobby for each case, so an overlay left by the case before can't be
    // counted.
    order({{c.type, "1"}});
    showLobby();
    // One second outlasts the 0.95 s pop-in of the downloaded picture.
    engine->advanceMs(1000);
    const int soundsBefore = tapSounds();
    // The button carries the type exactly as given, capitals included, and button() compares
    // exactly.
    press(button(c.type), 0);
    EXPECT_EQ(waitingParts() > 0, c.overlay);
    EXPECT_EQ(tapSounds() - soundsBefore, c.overlay ? 1 : 0);
  }
}

TEST_F(LobbyPlayButtonsTest, AGuestsPrivateTapOpensThePromptAndAsksNothing) {
  plat::UserDefault::getInstance()->setStringForKey("LoginKey", "GUEST");
  showLobby();
  engine->advanceMs(1000);
  press(button("private"), 0);
  EXPECT_NE(engine->findByTag(TivokaPopupLayer::kBackdropTag), nullptr);
  EXPECT_EQ(tapSounds(), 0);
  EXPECT_EQ(waitingParts(), 0);
  EXPECT_EQ(engine->findLabel(MainScene::kCreatingPrivateText), nullptr);
}

TEST_F(LobbyPlayButtonsTest, TheOverlaySwallowsTouchesAndGoesAfterThirtyFiveSeconds) {
  showLobby();
  engine->advanceMs(1000);
  // Opening the profile once shows that this tap works without the overlay; otherwise its failure
  // further down would prove nothing.
  tapTag(MainScene::kAvatarItemTag);
  ASSERT_NE(lobby()->getChildByTag(MainScene::kProfilePopupTag), nullptr) << "the avatar opens the profile";
  lobby()->removeChildByTag(MainScene::kProfilePopupTag);
  press(button("pro"), 0);
  ASSERT_EQ(waitingParts(), 3);
  engine->advanceMs(1000);
  // The avatar lies under the overlay: its profile popup cannot open.
  tapTag(MainScene::kAvatarItemTag);
  EXPECT_EQ(lobby()->getChildByTag(MainScene::kProfilePopupTag), nullptr);

  // 1 s and 33 s make 34 s, just inside the limit; the next 1.5 s lead to 35.5 s, just past it.
  engine->advanceMs(33000);
  EXPECT_EQ(waitingParts(), 3) << "still waiting at 34 s";
  engine->advanceMs(1500);
  EXPECT_EQ(waitingParts(), 0);
  EXPECT_NE(dialog(AppController::kNoticeTag), nullptr);
  EXPECT_NE(engine->findLabel(MainScene::kJoinGaveUpText), nullptr);
  EXPECT_EQ(names(), (std::vector<std::string>{"classic", "pro", "private"})) << "the row is whole again";
}

TEST_F(LobbyPlayButtonsTest, AClosedSessionEndsTheWaitAtOnce) {
  showLobby();
  engine->advanceMs(1000);
  press(button("classic"), 0);
  ASSERT_EQ(waitingParts(), 3);
  sessionState = kSessionClosed;
  // Far below the 35 seconds, so it is the closed session that ends the wait and not the time
  // limit.
  engine->advanceMs(300);
  EXPECT_EQ(waitingParts(), 0);
  EXPECT_NE(engine->findLabel(MainScene::kJoinGaveUpText), nullptr);
}

TEST_F(LobbyPlayButtonsTest, Snapshots) {
  showLobby();
  engine->advanceMs(1000);
  EXPECT_TRUE(testsupport::matchesSnapshot("lobby_default_buttons"));
  press(button("classic"), 0);
  engine->advanceMs(1000);
  EXPECT_TRUE(testsupport::matchesSnapshot("lobby_connecting"));
}

}  // namespace
