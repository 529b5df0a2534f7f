/*
 * Resets the engine's singletons one after another, starting with the Director while the managers
 * its scenes use still hold their state. Don't call it from an event handler:
 * EventDispatcher::reset asserts while a dispatch is running.
 */
#include "platform/engine/Engine.h"

#include "platform/Application.h"
#include "platform/Scheduler.h"
#include "platform/engine/ActionManager.h"
#include "platform/engine/Device.h"
#include "platform/engine/Director.h"
#include "platform/engine/EffectPlayer.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/MessageBox.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"

namespace plat {

void resetEngine() {
  Director::getInstance()->reset();
  AutoreleasePool::getInstance()->clear();
  ActionManager::getInstance()->reset();
  EventDispatcher::getInstance()->reset();
  Scheduler::getInstance()->reset();
  SpriteFrameCache::getInstance()->removeSpriteFrames();
  TextureCache::getInstance()->removeAllTextures();
  // The second clear catches objects autoreleased by the resets that ran after the first one.
  AutoreleasePool::getInstance()->clear();
  Application::getInstance()->reset();
  EffectPlayer::getInstance()->reset();
  Device::reset();
  forgetMessageBoxes();
  EngineClock::setMs(0);
}

}  // namespace plat
