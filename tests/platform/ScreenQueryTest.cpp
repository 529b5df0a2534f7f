/*
 * Builds small scenes through the engine driver and asks the screen queries what they find there.
 * The first two tests tell the camera, which a new scene already has as a child, from the layers
 * added to it. The last one searches a layer for labels and checks visibility and position. Engine
 * calls need the home and driver made at the top of each test.
 */
#include <gtest/gtest.h>

#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScreenQuery.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/TestHome.h"

using namespace plat;
using testsupport::EngineDriver;
using testsupport::TestHome;

namespace {

TEST(ScreenQueryTest, TheMainLayerIsTheChildAfterTheCamera) {
  TestHome home;
  EngineDriver engine;
  Scene* bare = Scene::create();
  EXPECT_EQ(screen::mainLayerOf(bare), nullptr);
  EXPECT_EQ(screen::mainLayerOf(nullptr), nullptr);
  engine.run(bare);
  EXPECT_EQ(screen::mainLayer(), nullptr);
  Layer* layer = engine.runEmptyScene();
  EXPECT_EQ(screen::mainLayer(), layer);
  EXPECT_EQ(screen::mainLayerOf(Director::getInstance()->getRunningScene()), layer);
}

TEST(ScreenQueryTest, TheScenesScreenIsItsFirstChildBesidesTheCamera) {
  TestHome home;
  EngineDriver engine;
  Scene* scene = Scene::create();
  // The camera is already a child here, so it must be passed over rather than returned.
  EXPECT_EQ(scene->getScreen(), nullptr);
  Layer* back = Layer::create();
  Layer* screen = Layer::create();
  scene->addChild(screen);
  scene->addChild(Layer::create());
  EXPECT_EQ(scene->getScreen(), screen);
  // Drawn behind the camera, it still is what the scene shows first.
  scene->addChild(back, -1);
  EXPECT_EQ(scene->getScreen(), back);
  scene->removeChild(back);
  scene->removeChild(screen);
  // Of the three layers added, the one without a variable is left, and it becomes the screen.
  EXPECT_NE(scene->getScreen(), nullptr);
  EXPECT_NE(scene->getScreen(), scene->getDefaultCamera());
  engine.run(scene);
}

TEST(ScreenQueryTest, LabelsAreFoundInDrawingOrderAndShownOnlyWhenAsked) {
  TestHome home;
  EngineDriver engine;
  Layer* layer = engine.runEmptyScene();
  Layer* hiddenBox = Layer::create();
  hiddenBox->setVisible(false);
  Label* hidden = Label::createWithSystemFont("Play", "helvetica.ttf", 20);
  hiddenBox->addChild(hidden);
  layer->addChild(hiddenBox);
  Label* shown = Label::createWithSystemFont("Play", "helvetica.ttf", 20);
  shown->setPosition(100, 50);
  layer->addChild(shown);
  engine.frame();

  // The hidden box was added first, so its label is met before the visible one.
  EXPECT_EQ(screen::findLabel(layer, "Play"), hidden);
  EXPECT_EQ(screen::findLabel(layer, "Play", true), shown);
  // The whole text has to match; a beginning of it does not count.
  EXPECT_EQ(screen::findLabel(layer, "Pla"), nullptr);
  // The label's own visible flag was not touched: its parent's flag hides it.
  EXPECT_FALSE(screen::isShown(hidden));
  EXPECT_TRUE(screen::isShown(shown));
  EXPECT_EQ(screen::findAll(layer, [](Node* n) { return dynamic_cast<Label*>(n) != nullptr; }).size(), 2u);
  const Rect box = screen::boxOnScreen(shown);
  EXPECT_FLOAT_EQ(box.getMidX(), 100.0f);
  EXPECT_FLOAT_EQ(box.getMidY(), 50.0f);
  // Off the running scene nothing is shown.
  shown->retain();
  // Without the extra hold, leaving the parent could free the label before the next question.
  shown->removeFromParent();
  EXPECT_FALSE(screen::isShown(shown));
  shown->release();
}

}  // namespace
