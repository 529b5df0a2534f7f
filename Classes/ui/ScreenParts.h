// Small pieces the start-up screens and the lobby share: a scene around one
// layer, a picture stretched over the visible area, the invisible hit-area
// button, the back-key listener, the screens' pop-in wobble and their debug
// log lines.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Classes/ui/MadeScreens.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/engine/Event.h"
#include "platform/engine/Types.h"

namespace plat {
class ActionInterval;
class Button;
class Layer;
class Node;
class Scene;
}  // namespace plat

namespace screens {

// Every invisible hit area is a button over this fully transparent picture.
constexpr const char* kTransparentPicture = "transparentbg_new.png";
constexpr const char* kBoldFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kPlainFont = "helvetica.ttf";

// A new scene holding the layer as its main layer (child 1).
plat::Scene* sceneWith(plat::Layer* layer);
// The same, noting the layer as a screen of its kind (MadeScreens.h).
template <class Screen>
plat::Scene* sceneWith(Screen* layer) {
  MadeScreens<Screen>::note(layer);
  return sceneWith(static_cast<plat::Layer*>(layer));
}

// Scales the node independently in x and y to cover `visible` and centres it.
void coverVisibleArea(plat::Node* node, const plat::Size& visible);

// A widget button whose three pictures are the transparent one, nine-slice
// on: the caller sizes it and puts the visible picture on it.
plat::Button* createHitArea();

// A keyboard listener on the layer (scene-graph priority, so it lives while
// the layer is on screen) calling `onRelease` for every released key.
void listenForKeyRelease(plat::Layer* layer,
                         std::function<void(plat::EventKeyboard::KeyCode, plat::Event*)> onRelease);

// A sequence of scale steps {scale, seconds}, each eased in at rate 2.
plat::ActionInterval* easedScaleSteps(const std::vector<std::pair<float, float>>& steps);

using zorva::logDebug;

}  // namespace screens
