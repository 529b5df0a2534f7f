/*
 * Asks the director afresh on each call; with no running scene shownScreen gives null, which
 * headsRunningScene never takes as a match.
 */
#include "Classes/ui/MadeScreens.h"

#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"

namespace screens {

bool headsRunningScene(const plat::Node* screen) { return screen && screen == shownScreen(); }

plat::Node* shownScreen() {
  const plat::Scene* running = plat::Director::getInstance()->getRunningScene();
  return running ? running->getScreen() : nullptr;
}

}  // namespace screens
