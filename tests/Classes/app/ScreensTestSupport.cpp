/*
 * Drives the start screens for tests and reads back what they did. The constructor sets up the
 * process-wide Java registry and sound manager before a test launches anything; the launch helpers
 * then build on one another, from the stored flag through the launch to the end of the splash.
 * Taps look a node up in the engine and go through it, while the readers at the end only query the
 * singletons that recorded plays, calls and settings.
 */
#include "tests/Classes/app/ScreensTestSupport.h"

#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/PopUpDialog.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "platform/UserDefault.h"
#include "platform/engine/EffectPlayer.h"
#include "platform/engine/Label.h"
#include "platform/engine/Node.h"
#include "platform/jni/Java.h"

namespace screentest {

ScreensFixture::ScreensFixture() {
  // The activity: it closes the app, and takes or chooses pictures (the
  // test hands the path back itself).
  auto* java = plat::jni::JavaRegistry::getInstance();
  const char* activity = "org/appshell/cpp/AppActivity";
  auto nothing = [](const std::vector<plat::jni::Value>&) { return plat::jni::Value(); };
  java->registerStaticMethod(activity, "closeApplication", "()V", nothing);
  java->registerStaticMethod(activity, "takePicture", "()V", nothing);
  java->registerStaticMethod(activity, "openGallery", "()V", nothing);
  // Unlike the void methods above, this one declares an object as its result, so it answers with a
  // filled value.
  java->registerStaticMethod(activity, "getJavaActivity", "()Lorg/appshell/cpp/AppActivity;",
                             [](const std::vector<plat::jni::Value>&) { return plat::jni::Value(std::string("activity")); });
  // Sounds on, so that the screens' click and tap sounds can be heard.
  GameSoundManager::destroyInstance();
  // Set only after the old instance is destroyed, since settings made on that one would go with
  // it.
  GameSoundManager::getInstance()->setDisableAll(false);
  GameSoundManager::getInstance()->setEffectsSound(true);
}

void ScreensFixture::launchPastSplash() {
  launch();
  // The splash takes 2000 ms; the extra 100 ms carry the clock clearly past its end.
  engine->advanceMs(2100);
}

void ScreensFixture::launchToChoice() {
  // Written before the launch, so that the start screens find it already in place.
  plat::UserDefault::getInstance()->setBoolForKey("firstLaunch", false);
  launchPastSplash();
}

void ScreensFixture::tapText(const std::string& text) {
  plat::Label* label = engine->findLabel(text);
  // A fatal assertion leaves only this helper: the calling test is marked failed but carries on
  // with its next line.
  ASSERT_NE(label, nullptr) << "no \"" << text << "\" on screen";
  engine->tapNode(label);
}

void ScreensFixture::tapTag(int tag) {
  plat::Node* node = engine->findByTag(tag);
  ASSERT_NE(node, nullptr) << "no node tagged " << tag;
  engine->tapNode(node);
}

void ScreensFixture::setNetwork(bool up) {
  zorva::DeviceHelper::getInstance()->OnNetworkReachabilityChange(up);
  engine->frame();
}

plat::Node* ScreensFixture::dialog(int tag) const {
  // The tag alone is not enough, as another kind of node may carry the same number; the cast keeps
  // only dialogs, and the first match wins.
  const auto found =
      engine->findAll([tag](plat::Node* node) { return node->getTag() == tag && dynamic_cast<PopUpDialog*>(node); });
  return found.empty() ? nullptr : found.front();
}

std::vector<std::string> ScreensFixture::sounds() const {
  std::vector<std::string> files;
  for (const auto& play : plat::EffectPlayer::getInstance()->plays()) files.push_back(play.path);
  return files;
}

std::vector<std::string> ScreensFixture::javaCalls() const {
  std::vector<std::string> names;
  for (const auto& call : plat::jni::JavaRegistry::getInstance()->calls()) names.push_back(call.method);
  return names;
}

std::string ScreensFixture::stored(const char* key) {
  plat::UserDefault* store = plat::UserDefault::getInstance();
  // The key is checked first so that a stored empty text comes back as "" and stays distinct from
  // one never written.
  return store->hasKey(key) ? store->getStringForKey(key) : kNotStored;
}

}  // namespace screentest
