// Helpers the hub's source files share; not for other code.
#pragma once

#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/Log.h"

namespace plat {
class Node;
class Scene;
}  // namespace plat

namespace hub {

template <typename... Args>
void logDebug(const char* tag, const char* format, Args... args) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, tag, format, args...);
}

// The running scene's main layer as a T, or null.
template <class T>
T* mainLayerAs() {
  return dynamic_cast<T*>(ScreenHelpers::getMainLayer());
}

// Makes the scene the running one (the switch happens at the next frame).
void runScene(plat::Scene* scene);
// Takes the node off its parent with clean-up; the object itself lives to
// the end of the frame, since one of its methods may be running.
void removeLater(plat::Node* node);
// Stops the current sound and all effects; with `turnSound` also the player-
// turn sound first.
void stopSounds(bool turnSound);
// The sound switches' first-run defaults.
void writeSoundDefaults();
void playButtonTapSound();

}  // namespace hub

#include <string>

namespace hub {

// The shared dialog (tag 3211) with a message, and with a title.
void showNotice(const std::string& message);
void showNotice(const std::string& title, const std::string& message);
// The self-closing error notice.
void showErrorNotice(const std::string& message);

}  // namespace hub
