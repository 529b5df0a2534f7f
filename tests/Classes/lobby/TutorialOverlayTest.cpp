// The tutorial overlay, by direct calls: pages fetched for the first time
// are dropped, cached ones shown in order, pictures fetched over https only, button pictures by name (with
// the defaults) and by bytes that hold zeros, touches swallowed, a page
// dropped while its fetch runs, and deep copies of a page set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/lobby/TutorialOverlay.h"
#include "GameLib/services/web/WebManager.h"
#include "platform/SystemLog.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "tests/Classes/lobby/PopupTestSupport.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/TestHome.h"

namespace {

using testsupport::EngineDriver;

// A page set given to an overlay keeps only the pages whose picture is there at once, and the rest
// go on loading into the web cache. Tests that want a page on screen therefore call cache() first,
// while those about dropping pages skip it.
class TutorialOverlayTest : public popuptest::PopupFixture {
 protected:
  void SetUp() override {
    startWeb();
    launchToLobby();
  }
  // Fetches the addresses into the web cache and waits for every answer.
  void cache(const std::vector<std::string>& urls) {
    // Building a helper directly starts the fetches but keeps pages that have no picture yet, so
    // they can be polled here. It must live until the wait ends.
    TutorialHelper warm(urls);
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(pumpUntil([&] {
      for (const auto& page : warm.pages)
        if (!page->hasPicture()) return false;
      return true;
    }));
  }
  TutorialOverlay* show(TutorialOverlay* overlay) {
    open(overlay, 10, 77);
    return overlay;
  }
  // Null when no page node is on the stage, so tests that use the result directly rely on an open
  // overlay.
  plat::Sprite* page() { return engine->findByName(TutorialOverlay::kPageName) ? static_cast<plat::Sprite*>(engine->findByName(TutorialOverlay::kPageName)) : nullptr; }
  // The height is fixed at 30 and tests give each page its own width, so the width on screen tells
  // which page is shown.
  std::string png(int width, const plat::Color4B& colour) { return apptest::pngBytes(width, 30, colour); }
};

TEST_F(TutorialOverlayTest, PagesFetchedForTheFirstTimeAreDroppedAndTheFirstNextCloses) {
  const std::vector<std::string> urls = {served("p1.png", png(40, {255, 0, 0, 255})),
                                         served("p2.png", png(50, {0, 255, 0, 255}))};
  TutorialOverlay* overlay = TutorialOverlay::createTutorialLayer();
  // Starts both fetches and drops both pages in the same call, as neither picture is cached yet.
  overlay->setTutHelper(urls);
  EXPECT_TRUE(overlay->getTutHelper()->pages.empty());
  show(overlay);
  ASSERT_NE(page(), nullptr);
  // The page sprite exists even with an empty set; it just has no texture.
  EXPECT_EQ(page()->getTexture(), nullptr);
  // With no page left to turn to, the first Next closes the overlay.
  engine->tapNode(engine->findByName(TutorialOverlay::kNextName));
  EXPECT_EQ(engine->findByName(TutorialOverlay::kDimName), nullptr);
  // The fetches still complete and fill the cache for a later overlay.
  ASSERT_TRUE(pumpUntil([&] { return zorva::WebManager::getInstance()->isFileExist(urls[1]); }));
}

TEST_F(TutorialOverlayTest, CachedPagesShowInOrderAndTheLastNextCloses) {
  const std::string one = served("one.png", png(40, {255, 0, 0, 255}));
  const std::string two = served("two.png", png(50, {0, 255, 0, 255}));
  const std::string three = served("three.png", png(60, {0, 0, 255, 255}));
  // The second address is left out on purpose: it must be skipped without upsetting the order of
  // the others.
  cache({one, three});
  TutorialOverlay* overlay = TutorialOverlay::createTutorialLayer();
  overlay->setTutHelper(std::vector<std::string>{one, two, three});
  ASSERT_EQ(overlay->getTutHelper()->pages.size(), 2u);
  show(overlay);
  EXPECT_FLOAT_EQ(page()->getContentSize().width, 40);
  engine->tapNode(engine->findByName(TutorialOverlay::kNextName));
  // The width goes from 40 straight to 60, so the uncached page of 50 was never shown.
  EXPECT_FLOAT_EQ(page()->getContentSize().width, 60);
  EXPECT_FLOAT_EQ(EngineDriver::centreOnScreen(page()).x, 480);
  engine->tapNode(engine->findByName(TutorialOverlay::kNextName));
  EXPECT_EQ(engine->findByName(TutorialOverlay::kDimName), nullptr);
}

TEST_F(TutorialOverlayTest, ButtonPicturesByNameFallBackToTheDefaultsWhenOneIsEmpty) {
  // The names work as a pair: if either is empty, both buttons take their defaults, as in the
  // second case, where a valid next picture is given up too.
  const struct {
    std::string next, exit, shownNext, shownExit;
  } cases[] = {
      {"btn_image.png", "btn_text.png", "btn_image.png", "btn_text.png"},
      {"btn_image.png", "", TutorialOverlay::kDefaultNext, TutorialOverlay::kDefaultExit},
      {"", "", TutorialOverlay::kDefaultNext, TutorialOverlay::kDefaultExit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.next + "|" + c.exit);
    TutorialOverlay* overlay = TutorialOverlay::createTutorialLayer();
    // An empty page set is enough, since only the buttons are looked at.
    overlay->setTutHelper(std::vector<std::string>{});
    overlay->setBtnImgs(c.next, c.exit);
    show(overlay);
    auto* next = dynamic_cast<plat::MenuItemSprite*>(engine->findByName(TutorialOverlay::kNextName));
    auto* exit = dynamic_cast<plat::MenuItemSprite*>(engine->findByName(TutorialOverlay::kExitName));
    ASSERT_TRUE(next && exit);
    EXPECT_EQ(popuptest::pictureOf(next->getNormalImage()), c.shownNext);
    EXPECT_EQ(popuptest::pictureOf(exit->getNormalImage()), c.shownExit);
    // The pressed look is told by its opacity.
    EXPECT_EQ(next->getSelectedImage()->getOpacity(), TutorialOverlay::kPressedOpacity);
    // Closing here also keeps the next case from finding this overlay's buttons, since the
    // look-ups go by name.
    engine->tapNode(exit);
    EXPECT_EQ(engine->findByName(TutorialOverlay::kDimName), nullptr);
  }
}

TEST_F(TutorialOverlayTest, ButtonBytesWithZerosDecodeWhole) {
  const std::string nextBytes = png(33, {10, 200, 10, 255});
  const std::string exitBytes = png(44, {200, 10, 10, 255});
  // Guards the test itself: without a zero byte in the data, code that stopped at the first zero
  // would pass unnoticed.
  ASSERT_NE(nextBytes.find('\0'), std::string::npos);
  TutorialOverlay* overlay = TutorialOverlay::createTutorialLayer();
  overlay->setTutHelper(std::vector<std::string>{});
  // The lengths are passed explicitly because the bytes cannot be treated as a C string. The
  // widths 33 and 44 below then prove that each button got its own picture, decoded in full.
  overlay->setBtnImgs(reinterpret_cast<const unsigned char*>(nextBytes.data()), nextBytes.size(),
                      reinterpret_cast<const unsigned char*>(exitBytes.data()), exitBytes.size());
  show(overlay);
  auto* next = dynamic_cast<plat::MenuItemSprite*>(engine->findByName(TutorialOverlay::kNextName));
  auto* exit = dynamic_cast<plat::MenuItemSprite*>(engine->findByName(TutorialOverlay::kExitName));
  EXPECT_FLOAT_EQ(next->getNormalImage()->getContentSize().width, 33);
  EXPECT_FLOAT_EQ(exit->getNormalImage()->getContentSize().width, 44);
  // Bytes that are no picture fall back to the defaults.
  overlay->removeFromParent();
  TutorialOverlay* broken = TutorialOverlay::createTutorialLayer();
  broken->setTutHelper(std::vector<std::string>{});
  // Begins like a PNG but holds no picture, so a check of the first few bytes alone would not be
  // enough to reject it.
  const unsigned char junk[] = {0x89, 'P', 'N', 'G', 0, 1, 2};
  broken->setBtnImgs(junk, sizeof junk, junk, sizeof junk);
  show(broken);
  next = dynamic_cast<plat::MenuItemSprite*>(engine->findByName(TutorialOverlay::kNextName));
  EXPECT_EQ(popuptest::pictureOf(next->getNormalImage()), TutorialOverlay::kDefaultNext);
}

TEST_F(TutorialOverlayTest, TouchesOutsideTheButtonsNeverReachTheScreenBelow) {
  int below = 0;
  auto* listener = plat::EventListenerTouchOneByOne::create();
  // Claims and counts each touch it is offered, so the count stays 0 only if the overlay keeps
  // them all.
  listener->onTouchBegan = [&below](plat::Touch*, plat::Event*) { ++below; return true; };
  // Bound to the main layer, which is also the overlay's parent. The overlay is drawn above it and
  // so is offered a touch first.
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, engine->mainLayer());
  TutorialOverlay* overlay = TutorialOverlay::createTutorialLayer();
  overlay->setTutHelper(std::vector<std::string>{});
  show(overlay);
  engine->tap({100, 500});
  engine->tap({480, 320});
  EXPECT_EQ(below, 0);
  EXPECT_NE(engine->findByName(TutorialOverlay::kDimName), nullptr);
  overlay->closeTutorial();
  EXPECT_EQ(engine->findByName(TutorialOverlay::kDimName), nullptr);
}

TEST_F(TutorialOverlayTest, APageDroppedWhileItsFetchRunsIsNeverWrittenAfterwards) {
  // The file must exist before its address is requested; the gate then holds the answer until
  // release() is called.
  testsupport::writeWholeFile(web->servedFolder() + "slow.png", png(40, {1, 2, 3, 255}));
  TutorialOverlay* overlay = TutorialOverlay::createTutorialLayer();
  overlay->setTutHelper(std::vector<std::string>{web->https("/gate/slow?file=slow.png")});
  EXPECT_TRUE(overlay->getTutHelper()->pages.empty());
  // Waiting for the request to reach the gate makes the order certain: the page is already gone
  // when the answer is let through.
  ASSERT_TRUE(web->waitForLine("GATE slow"));
  web->release("slow");
  ASSERT_TRUE(pumpUntil([&] { return web->countLines("DONE slow") == 1; }));
  // No value is compared after the release. The test passes by finishing, with the late answer
  // handled although its page no longer exists.
  EXPECT_TRUE(pumpUntil(webSettled));
}

TEST_F(TutorialOverlayTest, CopiesAreDeepAndLeavingTheStageDropsThePageSet) {
  const std::string one = served("c1.png", png(40, {255, 0, 0, 255}));
  // The picture must be cached before the helper is built, or the copies would have no picture to
  // compare.
  cache({one});
  TutorialHelper original(std::vector<std::string>{one});
  // The zero in the middle shows that the copy goes by length and does not end at a zero byte.
  const unsigned char bytes[] = {1, 0, 2};
  original.nextPicture = std::make_unique<TutorialBytes>(bytes, bytes + 3);
  TutorialHelper copy(&original);
  ASSERT_EQ(copy.pages.size(), 1u);
  // Different addresses with equal contents make the copy deep, for the page as well as for its
  // picture.
  EXPECT_NE(copy.pages[0].get(), original.pages[0].get());
  EXPECT_NE(copy.pages[0]->getPicture(), original.pages[0]->getPicture());
  EXPECT_EQ(*copy.pages[0]->getPicture(), *original.pages[0]->getPicture());
  EXPECT_EQ(*copy.nextPicture, *original.nextPicture);
  // A picture that was never set stays null in the copy instead of becoming an empty one.
  EXPECT_EQ(copy.exitPicture, nullptr);

  TutorialOverlay* overlay = TutorialOverlay::createTutorialLayer();
  overlay->setTutHelper(&original);
  ASSERT_EQ(overlay->getTutHelper()->pages.size(), 1u);
  show(overlay);
  // The index is already 1 while the first page shows, so it points past the page on screen.
  EXPECT_EQ(overlay->getPageIndex(), 1);
  // Holds a reference so that the overlay can still be inspected after it has left the stage.
  plat::RefPtr<TutorialOverlay> keep(overlay);
  overlay->OnButtonTwoPressed(nullptr);
  EXPECT_EQ(overlay->getTutHelper(), nullptr);
  EXPECT_EQ(overlay->getPageIndex(), 0);
}

TEST_F(TutorialOverlayTest, PagePicturesAreFetchedOverHttpsOnly) {
  const std::string picture = png(40, {255, 0, 0, 255});
  const std::string secure = served("secure.png", picture);
  // Written to the folder directly, because served() hands back the https address and this case
  // needs the plain one.
  testsupport::writeWholeFile(web->servedFolder() + "plain.png", picture);
  const std::string plain = web->http("/served/plain.png");
  // In place before the helper is built, so that a refusal made during construction is caught as
  // well.
  plat::RecordingSystemLog log;
  TutorialHelper pages(std::vector<std::string>{plain, secure});
  // Pages keep the order of the addresses here, so index 1 is the https one. Once it has its
  // picture, the checks on the plain page mean more than that nothing has arrived yet.
  ASSERT_TRUE(pumpUntil([&] { return pages.pages[1]->hasPicture(); }));
  EXPECT_FALSE(pages.pages[0]->hasPicture());
  EXPECT_EQ(webRequests("/served/plain.png"), 0u) << "nothing fetched over http";
  EXPECT_EQ(webRequests("/served/secure.png"), 1u);
  size_t refusals = 0;
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find("plain.png"), std::string::npos) << "the address stays out of the log";
    // Adds 1 for each matching line. One plain address must give exactly one refusal, and the
    // https address none.
    refusals += line.text.find("refused an address that is not https") != std::string::npos;
  }
  EXPECT_EQ(refusals, 1u);

  // A later overlay shows the https page alone.
  TutorialOverlay* overlay = TutorialOverlay::createTutorialLayer();
  // The first helper left the https picture in the cache, so that page is kept at once, while the
  // plain one has no picture and is dropped.
  overlay->setTutHelper(std::vector<std::string>{plain, secure});
  EXPECT_EQ(overlay->getTutHelper()->pages.size(), 1u);
  show(overlay);
  EXPECT_FLOAT_EQ(page()->getContentSize().width, 40);
}

}  // namespace
