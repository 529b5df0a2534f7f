/*
 * Sets up a known world for the overlay tests and gives them ways to look at the result. The
 * fixture's constructor drops leftover singletons, answers the Java calls and loads the sprite
 * sheets; its destructor clears the same shared state, so one test does not colour the next. Tests
 * then put plainScreen() on the engine, open an overlay, and read back pictures, menu items,
 * rectangles, vibrations and the calls noted by the hub. BelowRecorder shows whether input got
 * past the overlay to the screen under it.
 */
#include "tests/Classes/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SessionState.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/GameHelper.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/jni/Java.h"

namespace uitest {

// The same guest picture is returned for each id, so a test learns which player was asked for from
// the calls list and not from the sprite.
plat::Sprite* FakeUiHub::getSpriteForId(const std::string& playerId) {
  calls.push_back("avatar " + playerId);
  return plat::Sprite::create("guest_avatar_1.png");
}

bool FakeUiHub::removeSpecialFunctionalityPopUp(plat::Node* node) {
  if (!specialPopUps.count(node)) return false;
  // The pointer leaves the set before the node is removed, because the removal may release the
  // last reference and would leave a dangling entry behind.
  specialPopUps.erase(node);
  calls.push_back("special removed");
  node->removeFromParentAndCleanup(true);
  return true;
}

void answerDeviceJava(float fontScale, int layoutType, bool networkUp) {
  auto* java = plat::jni::JavaRegistry::getInstance();
  // The lambdas capture their values by copy, since the registry keeps them after this function
  // has returned. Calling the function again registers new answers under the same names.
  java->registerStaticMethod("org/appshell/cpp/DeviceHelper", "getDeviceScaleFactor", "()F",
                             [fontScale](const auto&) { return static_cast<double>(fontScale); });
  java->registerStaticMethod("org/appshell/cpp/DeviceHelper", "getLayOutSizeType", "()I",
                             [layoutType](const auto&) { return layoutType; });
  java->registerStaticMethod("com/zorva/DeviceHelper/Helper", "isNetworkAvailable", "()Z",
                             [networkUp](const auto&) { return networkUp; });
  java->registerStaticMethod("org/appshell/cpp/SoundUtil", "vibrate", "()V",
                             [](const auto&) { return plat::jni::Value(); });
  // Objects and font sizes made under earlier answers are dropped, so that values they took from
  // those answers do not outlive them.
  zorva::DeviceHelper::destroyInstance();
  GameHelper::destroyInstance();
  ScreenHelpers::resetFontSizes();
}

int vibrations() {
  // The count runs over the whole recorded list and clears nothing. A test interested in one
  // action should compare the numbers before and after it.
  int count = 0;
  for (const auto& call : plat::jni::JavaRegistry::getInstance()->calls())
    if (call.classPath == "org/appshell/cpp/SoundUtil" && call.method == "vibrate") ++count;
  return count;
}

// ADD_FAILURE() marks the test as failed but lets it run on, so callers must check for null before
// using the item. A null box is reported as a missing menu.
plat::MenuItemSprite* onlyItemOf(const plat::Node* box, int menuTag, const std::string& picture) {
  const plat::Node* menu = box ? box->getChildByTag(menuTag) : nullptr;
  if (!menu || menu->getChildrenCount() != 1) {
    ADD_FAILURE() << "no menu tagged " << menuTag << " with one item";
    return nullptr;
  }
  auto* item = dynamic_cast<plat::MenuItemSprite*>(menu->getChildren()[0]);
  if (!item || pictureOf(item->getNormalImage()) != picture) {
    ADD_FAILURE() << "the item of menu " << menuTag << " does not show " << picture;
    return nullptr;
  }
  return item;
}

std::string pictureOf(const plat::Node* node) {
  // A null node fails both casts and a texture without a spec has no name, so both cases end in an
  // empty string.
  const plat::Texture2D* texture = nullptr;
  if (auto* sprite = dynamic_cast<const plat::Sprite*>(node)) texture = sprite->getTexture();
  if (auto* panel = dynamic_cast<const plat::Scale9Sprite*>(node)) texture = panel->getTexture();
  return texture && texture->getSpec() ? texture->getSpec()->name : std::string();
}

void expectRectNear(const plat::Rect& expected, const plat::Rect& actual) {
  EXPECT_NEAR(expected.origin.x, actual.origin.x, 1e-3);
  EXPECT_NEAR(expected.origin.y, actual.origin.y, 1e-3);
  EXPECT_NEAR(expected.size.width, actual.size.width, 1e-3);
  EXPECT_NEAR(expected.size.height, actual.size.height, 1e-3);
}

BelowRecorder::BelowRecorder(plat::Node* screen) {
  auto* touch = plat::EventListenerTouchOneByOne::create();
  // The listeners hold a pointer to this recorder and are not taken out when it goes, so it must
  // stay alive as long as input can reach the screen. Returning true claims the touch.
  touch->onTouchBegan = [this](plat::Touch*, plat::Event*) {
    ++touches;
    return true;
  };
  auto* key = plat::EventListenerKeyboard::create();
  key->onKeyReleased = [this](plat::EventKeyboard::KeyCode, plat::Event*) { ++keys; };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touch, screen);
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(key, screen);
}

plat::Scene* plainScreen() {
  plat::Scene* scene = plat::Scene::create();
  plat::LayerColor* screen = plat::LayerColor::create(plat::Color4B(24, 60, 44, 255));
  for (int i = 0; i < 4; ++i) {
    plat::LayerColor* mark = plat::LayerColor::create(plat::Color4B(200, 170, 60, 255), 120, 40);
    // The marks start at x = 60, 290, 520 and 750 and are 120 wide, so the last ends at 870,
    // inside the 960 of the screen.
    mark->setPosition(60.0f + 230.0f * i, 560.0f);
    screen->addChild(mark);
  }
  plat::Label* caption = plat::Label::createWithSystemFont("Plain screen", "helvetica.ttf", 24);
  caption->setPosition(480, 40);
  caption->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  screen->addChild(caption);
  scene->addChild(screen);
  return scene;
}

// The members are built before this body runs, so the writable folder, the engine and the hub
// already exist when the sheets are loaded.
UiFixtureBase::UiFixtureBase() {
  GameSoundManager::destroyInstance();
  answerDeviceJava();
  plat::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Plist_Tuvek_1.plist");
  plat::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Plist_Tuvek_2.plist");
}

// This body runs before the members are destroyed, so the singletons go while the hub, the engine
// and the folder are still there.
UiFixtureBase::~UiFixtureBase() {
  setSessionStateSourceForTesting(nullptr);
  GameSoundManager::destroyInstance();
  zorva::DeviceHelper::destroyInstance();
  GameHelper::destroyInstance();
  ScreenHelpers::resetFontSizes();
}

}  // namespace uitest
