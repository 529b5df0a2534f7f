#include "tests/support/EngineDriver.h"

#include <algorithm>

#include "platform/engine/Director.h"
#include "platform/engine/GLView.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScreenQuery.h"

using plat::Director;
using plat::EventTouch;

namespace testsupport {

EngineDriver::EngineDriver(plat::Size frame) {
  auto* view = plat::GLView::createWithRect("test", plat::Rect(0, 0, frame.width, frame.height));
  view->setDesignResolutionSize(960, 640,
                                frame.width / frame.height < 1.5f ? plat::ResolutionPolicy::FIXED_WIDTH
                                                                  : plat::ResolutionPolicy::FIXED_HEIGHT);
  Director::getInstance()->setOpenGLView(view);
}

void EngineDriver::frame(int count) {
  for (int i = 0; i < count; ++i) Director::getInstance()->runFrame(kFrameSec);
}

void EngineDriver::advanceMs(int64_t ms) { Director::getInstance()->advance(ms, kFrameSec); }

void EngineDriver::run(plat::Scene* scene) {
  Director::getInstance()->replaceScene(scene);
  frame();
}

plat::Layer* EngineDriver::runEmptyScene() {
  plat::Scene* s = plat::Scene::create();
  plat::Layer* layer = plat::Layer::create();
  s->addChild(layer);
  run(s);
  return layer;
}

plat::Scene* EngineDriver::scene() const { return Director::getInstance()->getRunningScene(); }

plat::Node* EngineDriver::mainLayer() const { return plat::screen::mainLayerOf(scene()); }

void EngineDriver::touchDown(const plat::Vec2& point, int id) {
  Director::getInstance()->queueTouch(EventTouch::EventCode::BEGAN, id, point);
  frame();
}

void EngineDriver::touchMove(const plat::Vec2& point, int id) {
  Director::getInstance()->queueTouch(EventTouch::EventCode::MOVED, id, point);
  frame();
}

void EngineDriver::touchUp(const plat::Vec2& point, int id) {
  Director::getInstance()->queueTouch(EventTouch::EventCode::ENDED, id, point);
  frame();
}

void EngineDriver::touchCancel(const plat::Vec2& point, int id) {
  Director::getInstance()->queueTouch(EventTouch::EventCode::CANCELLED, id, point);
  frame();
}

void EngineDriver::tap(const plat::Vec2& point) {
  touchDown(point);
  touchUp(point);
}

void EngineDriver::drag(const plat::Vec2& from, const plat::Vec2& to, int steps) {
  touchDown(from);
  for (int i = 1; i <= steps; ++i) touchMove(from + (to - from) * (static_cast<float>(i) / steps));
  touchUp(to);
}

void EngineDriver::tapNode(const plat::Node* node) { tap(centreOnScreen(node)); }

void EngineDriver::key(plat::EventKeyboard::KeyCode code) {
  Director::getInstance()->queueKey(code, true);
  Director::getInstance()->queueKey(code, false);
  frame();
}

plat::Node* EngineDriver::findByTag(int tag) const { return findByTag(scene(), tag); }
plat::Node* EngineDriver::findByName(const std::string& name) const { return findByName(scene(), name); }
plat::Label* EngineDriver::findLabel(const std::string& text) const { return findLabel(scene(), text); }
std::vector<plat::Node*> EngineDriver::findAll(const std::function<bool(plat::Node*)>& match) const {
  return findAll(scene(), match);
}

std::vector<plat::Node*> EngineDriver::findAll(plat::Node* root,
                                               const std::function<bool(plat::Node*)>& match) {
  return plat::screen::findAll(root, match);
}

plat::Node* EngineDriver::findByTag(plat::Node* root, int tag) {
  return plat::screen::findFirst(root, [&](plat::Node* n) { return n->getTag() == tag; });
}

plat::Node* EngineDriver::findByName(plat::Node* root, const std::string& name) {
  return plat::screen::findFirst(root, [&](plat::Node* n) { return n->getName() == name; });
}

plat::Label* EngineDriver::findLabel(plat::Node* root, const std::string& text) {
  return plat::screen::findLabel(root, text);
}

plat::Rect EngineDriver::boxOnScreen(const plat::Node* node) { return plat::screen::boxOnScreen(node); }

plat::Vec2 EngineDriver::centreOnScreen(const plat::Node* node) {
  plat::Rect box = boxOnScreen(node);
  return plat::Vec2(box.getMidX(), box.getMidY());
}

bool EngineDriver::isShown(const plat::Node* node) { return plat::screen::isShown(node); }

}  // namespace testsupport
