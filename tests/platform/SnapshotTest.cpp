/*
 * Draws one fixed scene and compares the pixels, first with a stored picture and then between two
 * ways of rendering. One test spoils the scene on purpose to see that the mismatch is reported and
 * marked in a difference picture. The last takes the running scene down as a draw list, changes
 * and replaces the scene, and renders the list on another thread. The scene builder is shared, so
 * a change to it alters what the stored picture is compared with and also the child positions that
 * the later tests rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/DrawNode.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/ProgressTimer.h"
#include "platform/engine/Rasteriser.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrameCache.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestHome.h"

using namespace plat;
using testsupport::EngineDriver;
using testsupport::TestHome;

namespace {

// One of everything the rasteriser draws, at fixed places.
Scene* fixedScene() {
  // The order of adding matters to the tests below. The scene's children are the camera at 0 and
  // this layer at 1; in the layer the gradient is 0, the shapes 1 and the panel 2.
  Scene* scene = Scene::create();
  Layer* layer = Layer::create();
  scene->addChild(layer);
  layer->addChild(LayerGradient::create(Color4B(20, 60, 40, 255), Color4B(5, 20, 15, 255), Vec2(0, -1)));

  // Shapes.
  DrawNode* shapes = DrawNode::create(2);
  Vec2 triangle[3] = {Vec2(40, 40), Vec2(160, 40), Vec2(100, 150)};
  shapes->drawPolygon(triangle, 3, Color4F(0.9f, 0.6f, 0.1f, 1), 3, Color4F(1, 1, 1, 1));
  shapes->drawSolidCircle(Vec2(230, 95), 50, 0, 64, 1, 1, Color4F(0.2f, 0.5f, 0.9f, 0.8f));
  shapes->drawSegment(Vec2(300, 40), Vec2(400, 150), 4, Color4F(1, 0.2f, 0.3f, 1));
  layer->addChild(shapes);

  // Nine-slice at two sizes: the border keeps its thickness.
  Scale9Sprite* panel = Scale9Sprite::create("tvka_popup.png");
  panel->setContentSize(Size(420, 170));
  panel->setPosition(700, 520);
  layer->addChild(panel);
  Label* title = Label::createWithSystemFont("Zorva Tivoka", "fonts/Gudea-Bold.ttf", 28);
  // Children are placed from the panel's lower left corner, so 210 is the middle of its width of
  // 420.
  title->setPosition(210, 120);
  panel->addChild(title);
  Label* body = Label::createWithSystemFont("There is a problem with your internet connection.",
                                            "helvetica.ttf", 16, Size(380, 0), TextHAlignment::CENTER);
  body->setPosition(210, 60);
  panel->addChild(body);
  Scale9Sprite* button = Scale9Sprite::create("newbluebtnbg.png");
  button->setContentSize(Size(140, 44));
  button->setPosition(700, 400);
  layer->addChild(button);
  Label* ok = Label::createWithSystemFont("OK", "helvetica.ttf", 20);
  ok->enableOutline(Color4B(0, 0, 60, 255), 2);
  ok->setPosition(70, 22);
  button->addChild(ok);

  // A round avatar through a circular stencil whose fill is transparent.
  DrawNode* stencil = DrawNode::create(2);
  std::vector<Vec2> ring;
  // The angle runs to 10 radians, past the 6.28 of a full turn, so the 200 points overlap and
  // leave no gap in the ring.
  for (float a = 0; a < 10.0f; a += 0.05f) ring.push_back(Vec2(45 * std::cos(a), 45 * std::sin(a)));
  stencil->drawPolygon(ring, Color4F(0, 0, 0, 0), 2, Color4F(1, 1, 1, 1));
  ClippingNode* mask = ClippingNode::create(stencil);
  mask->setPosition(90, 300);
  // The square reaches from the mask's centre to (60, 60), about 85 away, while the circle ends at
  // 45. Its far corner shows if the stencil fails to cut.
  mask->addChild(LayerColor::create(Color4B(230, 180, 60, 255), 60, 60));
  Sprite* avatar = Sprite::create("player_male.png");
  avatar->setScale(0.9f);
  mask->addChild(avatar);
  layer->addChild(mask);

  // A scroll view clips its content to the view.
  ScrollView* view = ScrollView::create();
  view->setContentSize(Size(200, 120));
  view->setInnerContainerSize(Size(200, 400));
  view->setPosition(Vec2(180, 240));
  // The row centres run from 380 down to 180, a span of 200 in a view 120 high, so some rows have
  // to be cut off wherever the content stands.
  for (int i = 0; i < 6; ++i) {
    Label* row = Label::createWithSystemFont("Row " + std::to_string(i), "helvetica.ttf", 20);
    row->setPosition(100, 380 - i * 40);
    view->addChild(row);
  }
  layer->addChild(view);
  DrawNode* frame = DrawNode::create();
  // The outline follows the view's edges: 180 + 200 = 380 and 240 + 120 = 360. Content spilling
  // out would cross it.
  frame->drawRect(Vec2(180, 240), Vec2(380, 360), Color4F(1, 1, 1, 1));
  layer->addChild(frame);

  // Cards, turned like a hand, and a radial timer.
  SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cards.plist");
  const char* cards[] = {"Spade_1.png", "Heart_12.png", "Diamond_10.png", "Club_7.png", "Card_background.png"};
  for (int i = 0; i < 5; ++i) {
    Sprite* card = Sprite::createWithSpriteFrameName(cards[i]);
    // The anchor at the middle of the lower edge makes each card turn about its foot. The five
    // angles go from -20 to 20 in steps of 10.
    card->setAnchorPoint(Vec2(0.5f, 0));
    card->setScale(0.6f);
    card->setRotation(-20 + 10 * i);
    card->setPosition(560 + 55 * i, 60);
    layer->addChild(card);
  }
  ProgressTimer* timer = ProgressTimer::create(Sprite::create("timer.png"));
  timer->setPercentage(70);
  timer->setPosition(470, 300);
  layer->addChild(timer);
  return scene;
}

}  // namespace

TEST(SnapshotTest, FixedSceneMatchesItsStoredPicture) {
  TestHome home;
  EngineDriver engine;
  engine.run(fixedScene());
  EXPECT_TRUE(testsupport::matchesSnapshot("engine_fixed_scene"));
}

TEST(SnapshotTest, MismatchWritesThePictureAndItsDifferences) {
  TestHome home;
  EngineDriver engine;
  Scene* scene = fixedScene();
  // The square covers 0 to 200 both ways from the lower left. Picture rows count from the top, so
  // in a height of 640 it fills rows 440 to 639, and the pixel checked at (100, 540) lies inside
  // it.
  scene->getChildren()[1]->addChild(LayerColor::create(Color4B(255, 0, 255, 255), 200, 200));
  engine.run(scene);
  ::testing::AssertionResult result = testsupport::matchesSnapshot("engine_fixed_scene");
  EXPECT_FALSE(result);
  std::string folder = testsupport::snapshotFolder();
  RefPtr<Image> diff(new Image());
  // The RefPtr has its own hold, so the one from new is given back at once and the picture goes
  // when the pointer does.
  diff->release();
  // The pixel checks below need a loaded picture, so a missing file ends the test here.
  ASSERT_TRUE(diff->initWithImageFile(folder + "engine_fixed_scene.diff.png"));
  // The magenta square sits at the lower left: marked in red there, not far away.
  EXPECT_EQ(diff->pixelAt(100, 640 - 100), Color4B(255, 0, 0, 255));
  EXPECT_NE(diff->pixelAt(900, 20), Color4B(255, 0, 0, 255));
  EXPECT_NE(std::string(result.message()).find("pixels differ"), std::string::npos);
}

// A scene taken down on the main thread and drawn on another gives the
// pixels the rasteriser gives it, though the scene has moved on and gone
// by then.
TEST(SnapshotTest, ASceneTakenDownIsDrawnOnAnotherThreadAsItWasWhenTaken) {
  TestHome home;
  EngineDriver engine;
  engine.run(fixedScene());
  // This is the reference picture, and it has to be rendered before the scene is changed.
  RefPtr<Image> direct(renderRunningScene());
  direct->release();
  std::unique_ptr<DrawList> taken = takeRunningScene();
  Node* layer = Director::getInstance()->getRunningScene()->getChildren()[1];
  // Moves the shapes, and the next line removes the panel. A draw list that still read the nodes
  // would show either change.
  layer->getChildren()[1]->setPosition(300, 300);
  layer->removeChild(layer->getChildren()[2]);
  engine.run(Scene::create());
  engine.frame(2);

  Image* drawn = nullptr;
  // Joining at once means the picture pointer is written before this thread reads it.
  std::thread([&] { drawn = taken->render(); }).join();
  ASSERT_NE(drawn, nullptr);
  RefPtr<Image> later(drawn);
  drawn->release();
  // Equal sizes must be certain before the comparison, which uses one picture's size to read both
  // buffers.
  ASSERT_EQ(later->getWidth(), direct->getWidth());
  ASSERT_EQ(later->getHeight(), direct->getHeight());
  const Image& a = *later;
  const Image& b = *direct;
  // Four bytes are compared for each pixel, with no tolerance. The cast comes first so that the
  // product is worked out in size_t.
  EXPECT_EQ(0, std::memcmp(a.getData(), b.getData(), static_cast<size_t>(a.getWidth()) * a.getHeight() * 4));
}
