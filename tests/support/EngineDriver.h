// Drives the engine stand-in for a screen test: a GL view with the game's
// 960 x 640 design resolution, frames stepped on the driven engine clock,
// touches and keys injected in design points, and look-ups of nodes by tag,
// name or label text. Construct it inside a TestHome (which resets the
// engine before and after).
//
//   TestHome home;
//   EngineDriver engine;               // frame 960 x 640
//   engine.run(MyScene::create());     // runs the scene, steps one frame
//   engine.tap({480, 320});            // down, frame, up, frame
//   engine.advanceMs(300);             // 300 ms of frames
//   auto* box = engine.findByTag(10101);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Types.h"

namespace plat {
class Label;
class Layer;
class Node;
class Scene;
}  // namespace plat

namespace testsupport {

class EngineDriver {
 public:
  static constexpr float kFrameSec = 1.0f / 60.0f;

  // The design resolution policy follows the game's rule: fixed width when
  // the frame's width / height is below 1.5, else fixed height.
  explicit EngineDriver(plat::Size frame = plat::Size(960, 640));

  // --- frames
  void frame(int count = 1);
  // Whole frames of 1/60 s (the last one shorter) until `ms` has passed.
  void advanceMs(int64_t ms);
  // Replaces the running scene and steps the frame that switches to it.
  void run(plat::Scene* scene);
  // Runs a new scene holding one plain layer and returns that layer.
  plat::Layer* runEmptyScene();
  plat::Scene* scene() const;
  // The running scene's main layer (its child at index 1), or null.
  plat::Node* mainLayer() const;

  // --- input, in design points; each call steps one frame
  void touchDown(const plat::Vec2& point, int id = 0);
  void touchMove(const plat::Vec2& point, int id = 0);
  void touchUp(const plat::Vec2& point, int id = 0);
  void touchCancel(const plat::Vec2& point, int id = 0);
  void tap(const plat::Vec2& point);
  // Down at `from`, `steps` moves to `to`, up at `to`.
  void drag(const plat::Vec2& from, const plat::Vec2& to, int steps = 5);
  // Taps the middle of a node's box on screen.
  void tapNode(const plat::Node* node);
  void key(plat::EventKeyboard::KeyCode code);  // pressed, then released
  void backKey() { key(plat::EventKeyboard::KeyCode::KEY_BACK); }

  // --- look-ups in the running scene (depth first, drawing order)
  plat::Node* findByTag(int tag) const;
  plat::Node* findByName(const std::string& name) const;
  plat::Label* findLabel(const std::string& text) const;
  std::vector<plat::Node*> findAll(const std::function<bool(plat::Node*)>& match) const;
  // The same under any root.
  static plat::Node* findByTag(plat::Node* root, int tag);
  static plat::Node* findByName(plat::Node* root, const std::string& name);
  static plat::Label* findLabel(plat::Node* root, const std::string& text);
  static std::vector<plat::Node*> findAll(plat::Node* root,
                                          const std::function<bool(plat::Node*)>& match);
  // The middle of the node's box in design points.
  static plat::Vec2 centreOnScreen(const plat::Node* node);
  // The node's box in design points.
  static plat::Rect boxOnScreen(const plat::Node* node);
  // Visible, with every parent visible, and in the running scene.
  static bool isShown(const plat::Node* node);
};

}  // namespace testsupport
