// A top-level screen. Its first child is the camera, so the screen's main
// layer, added next, is child 1 (plat::screen::mainLayerOf finds it).
#pragma once

#include "platform/engine/Node.h"

namespace plat {

// Stands where the engine's default camera is; draws nothing.
class Camera : public Node {
 public:
  static Camera* create();
};

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
  Camera* getDefaultCamera() const { return camera_; }
  // The screen the scene shows: its first child besides the camera, or null.
  Node* getScreen() const;

 private:
  Camera* camera_ = nullptr;  // held as a child
};

}  // namespace plat
