// The scene-graph node: children kept in drawing order (local z order, ties
// in order of adding), a transform from position, anchor, scale and rotation,
// opacity and colour, tags, names and user data, enter/exit notifications,
// per-node schedules and running actions.
//
// Rotation is in degrees, clockwise. The anchor is a fraction of the content
// size; the node's position is where its anchor lies in the parent. A node
// that ignores its anchor for positioning (layers and scenes) has its lower
// left corner at its position.
//
// Lifetime: nodes are reference counted; a parent retains its children. A
// node's schedules and actions are paused while it is not in the running
// scene. Removing "with clean-up" also stops the node's actions and
// schedules (and those of its descendants).
#pragma once

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Types.h"

namespace plat {

class Action;
class Renderer;
class Scene;
class Touch;
class EventDispatcher;

// Colour and opacity handed down while drawing.
struct DrawState {
  float opacity = 1.0f;  // 0..1
  Color3B color = Color3B::WHITE;
};

class Node : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  static Node* create();
  virtual bool init();
  ~Node() override;

  // --- tree
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  // Containers that hold their content in an inner node (scroll views)
  // look there.
  virtual Node* getChildByTag(int tag) const;
  virtual Node* getChildByName(const std::string& name) const;
  template <class T>
  T getChildByTag(int tag) const {
    return dynamic_cast<T>(getChildByTag(tag));
  }
  template <class T>
  T getChildByName(const std::string& name) const {
    return dynamic_cast<T>(getChildByName(name));
  }
  // In drawing order.
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  // The scene this node is in, or null.
  Scene* getScene() const;

  void removeFromParent();
  virtual void removeFromParentAndCleanup(bool cleanup);
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildren();
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  virtual void reorderChild(Node* child, int localZOrder);
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }

  // --- identity
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }
  // Retained while set.
  void setUserObject(Ref* object);
  Ref* getUserObject() const { return userObject_; }

  // --- geometry
  virtual void setPosition(const Vec2& position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const;
  void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return contentSize_; }
  // The content rectangle in the parent's space (axis-aligned around a
  // rotated node).
  Rect getBoundingBox() const;

  virtual void setScale(float scale);
  virtual void setScale(float scaleX, float scaleY);
  virtual void setScaleX(float scaleX);
  virtual void setScaleY(float scaleY);
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  virtual void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  virtual void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }

  // --- colour
  virtual void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return opacity_; }
  // The opacity drawn, including cascaded parents.
  uint8_t getDisplayedOpacity() const;
  virtual void setColor(const Color3B& color) { color_ = color; }
  const Color3B& getColor() const { return color_; }
  Color3B getDisplayedColor() const;
  void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
  bool isCascadeColorEnabled() const { return cascadeColor_; }

  // --- spaces
  AffineTransform getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  // Relative to the anchor instead of the lower left corner.
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

  // --- life cycle (called by the engine; overrides must call the base)
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops actions and schedules of this node and its descendants.
  virtual void cleanup();
  bool isRunning() const { return running_; }
  // Pauses (resumes) this node's schedules, actions and event listeners.
  virtual void pause();
  virtual void resume();
  bool isPaused() const { return paused_; }

  // --- schedules (keys name a callback per node; the same key replaces)
  void scheduleUpdate();
  void unscheduleUpdate();
  // Called every frame after scheduleUpdate().
  virtual void update(float dt) {}
  void schedule(std::function<void(float)> callback, const std::string& key);
  void schedule(std::function<void(float)> callback, float intervalSec, const std::string& key);
  void schedule(std::function<void(float)> callback, float intervalSec, unsigned repeat,
                float delaySec, const std::string& key);
  void scheduleOnce(std::function<void(float)> callback, float delaySec, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;

  // --- actions
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  EventDispatcher* getEventDispatcher() const;

  // What a WeakNode watches: it expires when the node is deleted.
  std::weak_ptr<const void> lifeToken() const;

  // --- drawing: visit draws this node and its children in order.
  virtual void visit(Renderer& renderer, const AffineTransform& parentTransform,
                     const DrawState& parentState);
  // Draws the node's own content; `transform` maps its content space to the
  // canvas.
  virtual void draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) {}
  // Colour and opacity this node draws with, from the parent's state.
  DrawState childState(const DrawState& parentState) const;

 public:
  // Use create(); public so that createNode<T> and screen classes can build.
  Node();

 protected:
  // Keeps drawing order: after every child with the same or a lower z.
  void insertChild(Node* child, int localZOrder);
  void attachChild(Node* child, int localZOrder, const int* tag, const std::string* name);
  void detachChild(size_t index, bool cleanup);
  virtual void onContentSizeChanged() {}

 private:
  std::vector<Node*> children_;  // retained, in drawing order
  Node* parent_ = nullptr;
  int tag_ = INVALID_TAG;
  std::string name_;
  void* userData_ = nullptr;
  Ref* userObject_ = nullptr;
  int localZOrder_ = 0;
  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  bool ignoreAnchor_ = false;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  float rotation_ = 0.0f;
  bool visible_ = true;
  uint8_t opacity_ = 255;
  Color3B color_ = Color3B::WHITE;
  bool cascadeOpacity_ = false;
  bool cascadeColor_ = false;
  bool running_ = false;
  bool paused_ = false;
  mutable std::shared_ptr<const void> life_;  // made on the first ask
};

// A node held without a reference: null once the node is deleted. For code
// that must find a node later without keeping it alive.
template <class T>
class WeakNode {
 public:
  WeakNode() = default;
  WeakNode(T* node) : node_(node) {  // NOLINT: implicit on purpose, like a raw pointer
    if (node_) life_ = node_->lifeToken();
  }
  T* get() const { return life_.expired() ? nullptr : node_; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  T* node_ = nullptr;
  std::weak_ptr<const void> life_;
};

// The creator every node type uses: a new object, initialised, autoreleased;
// null when init fails.
template <class T, class... Args>
T* createNode(Args&&... args) {
  T* node = new T(std::forward<Args>(args)...);
  if (node->init()) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

}  // namespace plat

// For screen classes: `PLAT_CREATE_FUNC(MainScene)` declares a static
// create() that news, inits and autoreleases.
#define PLAT_CREATE_FUNC(Type)                 \
  static Type* create() {                      \
    Type* node = new (std::nothrow) Type();    \
    if (node && node->init()) {                \
      node->autorelease();                     \
      return node;                             \
    }                                          \
    delete node;                               \
    return nullptr;                            \
  }
