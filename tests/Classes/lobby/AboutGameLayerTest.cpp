// The about popup: the account line for 25- and 26-character addresses and
// without an own record, touches inside and outside the box, the back key,
// and a snapshot.
#include <gtest/gtest.h>

#include <string>

#include "Classes/lobby/AboutGameLayer.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "tests/Classes/lobby/PopupTestSupport.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::EngineDriver;

// Each test opens the popup over the launched lobby through openAbout() and reads the account line
// or looks for the tag to learn whether the popup is still there.
class AboutGameLayerTest : public popuptest::PopupFixture {
 protected:
  // The 78 given to open() is the tag the touch and key tests look up with findByTag(78), so the
  // two numbers must stay equal.
  AboutGameLayer* openAbout() {
    AboutGameLayer* about = AboutGameLayer::createAboutLayer();
    open(about, 0, 78);
    return about;
  }
};

TEST_F(AboutGameLayerTest, TheAccountLineBreaksFromTwentySixCharacters) {
  launchToLobby();
  const struct {
    std::string address, line;
  } cases[] = {
      {"abcdefghijklm@tivoka.test", "Your account id: abcdefghijklm@tivoka.test"},      // 25
      {"abcdefghijklmn@tivoka.test", "Your account id: \nabcdefghijklmn@tivoka.test"},  // 26
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // Guards the table itself: a row whose address has 26 or more characters must expect a line
    // break, and a shorter one must not.
    ASSERT_EQ(c.address.size() >= 26, c.line.find('\n') != std::string::npos);
    setMe(c.address);
    AboutGameLayer* about = openAbout();
    EXPECT_EQ(about->getAccountLabel()->getString(), c.line);
    // Closes this popup before the next row opens its own.
    about->backButton(nullptr);
  }
  // The own record's address is used in its bare form.
  setMe("me@tivoka.test/Tivoka");
  AboutGameLayer* about = openAbout();
  EXPECT_EQ(about->getAccountLabel()->getString(), "Your account id: me@tivoka.test");
  about->backButton(nullptr);
  // With no own record the line ends after its label, with no address and no line break.
  hub->signIn().m_mineInfo.reset();
  EXPECT_EQ(openAbout()->getAccountLabel()->getString(), "Your account id: ");
}

TEST_F(AboutGameLayerTest, ATouchReleasedInsideKeepsItOutsideOrBackCloses) {
  launchToLobby();
  AboutGameLayer* about = openAbout();
  const plat::Rect box = EngineDriver::boxOnScreen(about->getBox());
  engine->touchDown({5, 5});
  // The finger goes down outside the box but comes up at its middle, and the popup stays, so the
  // release point decides.
  engine->touchUp({box.getMidX(), box.getMidY()});
  EXPECT_EQ(engine->findByTag(78), about);
  engine->tap({5, 5});
  EXPECT_EQ(engine->findByTag(78), nullptr);
  openAbout();
  engine->backKey();
  EXPECT_EQ(engine->findByTag(78), nullptr);
}

TEST_F(AboutGameLayerTest, Snapshot) {
  launchToLobby();
  setMe("annabel.player.one@guest.tivoka.test");
  AboutGameLayer* about = openAbout();
  EXPECT_TRUE(testsupport::matchesSnapshot("lobby_about", about));
}

}  // namespace
