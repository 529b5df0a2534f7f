/*
 * Keeps the scene tree and carries geometry, colour, life cycle and drawing through it. A parent
 * holds a reference to each child and keeps its list sorted by local z, which both drawing order
 * and lookups follow. Schedules, actions and event listeners live in shared managers under the
 * node's address; entering the running scene resumes them, leaving pauses them, and cleanup drops
 * the schedules and actions. Drawing starts at a root's visit, which hands transform, opacity and
 * colour down to the children.
 */
#include "platform/engine/Node.h"

#include <algorithm>
#include <cmath>

#include "platform/Application.h"
#include "platform/Scheduler.h"
#include "platform/engine/ActionManager.h"
#include "platform/engine/Event.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Scene.h"

namespace plat {

namespace {
constexpr float kPi = 3.14159265358979f;

// Children of a node, each retained, so a callback may remove any of them.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
  return std::vector<RefPtr<Node>>(children.begin(), children.end());
}
}  // namespace

Node::Node() = default;

Node* Node::create() { return createNode<Node>(); }

bool Node::init() { return true; }

std::weak_ptr<const void> Node::lifeToken() const {
  // Made on first request. The node holds the lasting strong reference and callers get a weak one,
  // so the token expires with the node.
  if (!life_) life_ = std::make_shared<char>(0);
  return life_;
}

Node::~Node() {
  // Expires the token first, so anything the steps below set off already sees this node as gone.
  life_.reset();
  for (Node* child : children_) {
    // A child may live on through other references, so it must not keep a pointer to this dead
    // parent.
    child->parent_ = nullptr;
    child->release();
  }
  children_.clear();
  if (userObject_) userObject_->release();
  // The managers know this node by its address; entries left behind would call into freed memory.
  EventDispatcher::getInstance()->removeEventListenersForTarget(this);
  Scheduler::getInstance()->unscheduleAllFor(this);
  ActionManager::getInstance()->removeAllActionsFromTarget(this);
}

// --- tree

// The overloads do not call one another: a container that sends its
// content elsewhere (a scroll view) overrides them all and still reaches
// these for its own parts.
void Node::addChild(Node* child) { attachChild(child, child ? child->localZOrder_ : 0, nullptr, nullptr); }

void Node::addChild(Node* child, int localZOrder) { attachChild(child, localZOrder, nullptr, nullptr); }

void Node::addChild(Node* child, int localZOrder, int tag) { attachChild(child, localZOrder, &tag, nullptr); }

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  attachChild(child, localZOrder, nullptr, &name);
}

void Node::attachChild(Node* child, int localZOrder, const int* tag, const std::string* name) {
  if (!child) {
    engineAssert(false, "addChild: null child");
    return;
  }
  if (child->parent_) {
    engineAssert(false, "addChild: child already has a parent");
    return;
  }
  // Starts at this node, so adding a node to itself is refused too. A ring of parents would make
  // walks up the tree, such as getScene, run for ever.
  for (const Node* n = this; n; n = n->parent_) {
    if (n == child) {
      engineAssert(false, "addChild: a node cannot hold its own ancestor");
      return;
    }
  }
  // Set only after the checks, so a refused child is unchanged, and before insertChild, so onEnter
  // can already read them.
  if (tag) child->tag_ = *tag;
  if (name) child->name_ = *name;
  insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
  child->retain();
  child->localZOrder_ = localZOrder;
  // upper_bound places the child after those of equal z, so equals draw in the order they were
  // added: z 0 put into 0, 0, 1 lands at index 2.
  auto at = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                             [](int z, const Node* n) { return z < n->localZOrder_; });
  children_.insert(at, child);
  child->parent_ = this;
  // parent_ is set by now, so the child can reach its scene from onEnter. Joining a running node
  // brings both enter callbacks at once.
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

// Looks at direct children only and returns the first match in drawing order, or null.
Node* Node::getChildByTag(int tag) const {
  for (Node* child : children_)
    if (child->tag_ == tag) return child;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* child : children_)
    if (child->name_ == name) return child;
  return nullptr;
}

Scene* Node::getScene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  // Null when the topmost node is not a Scene, as for a branch that is not attached to one.
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
  // Goes through the parent's removeChild, so an override such as Menu's gets to see the removal.
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
  RefPtr<Node> child = children_[index];  // alive through its exit callbacks
  if (running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  // Without cleanup the actions and schedules stay, paused by onExit, and go on if the node is
  // added again.
  if (cleanup) child->cleanup();
  // The exit callbacks may have moved things around: find it again.
  auto it = std::find(children_.begin(), children_.end(), child.get());
  // A callback already removed the child and gave back the list's reference; a second release
  // would be one too many.
  if (it == children_.end()) return;
  children_.erase(it);
  child->parent_ = nullptr;
  child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // Taken out before the search, which needs a sorted list. The child goes behind its equals even
  // when z is unchanged: with A and B both at 0, reordering A to 0 gives B, A and draws A on top.
  // No enter or exit callbacks run.
  children_.erase(it);
  child->localZOrder_ = localZOrder;
  auto at = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                             [](int z, const Node* n) { return z < n->localZOrder_; });
  children_.insert(at, child);
}

void Node::setLocalZOrder(int z) {
  if (parent_)
    parent_->reorderChild(this, z);
  else
    localZOrder_ = z;
}

void Node::setUserObject(Ref* object) {
  // Retains before releasing, so setting the same object again cannot free it in between.
  if (object) object->retain();
  if (userObject_) userObject_->release();
  userObject_ = object;
}

// --- geometry

void Node::setPosition(const Vec2& position) { position_ = position; }

void Node::setAnchorPoint(const Vec2& anchor) { anchor_ = anchor; }

Vec2 Node::getAnchorPointInPoints() const {
  // The anchor is a fraction of the content size: (0.5, 0.5) on 100 by 40 gives (50, 20).
  return Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}

void Node::setContentSize(const Size& size) {
  // An unchanged size does not call onContentSizeChanged, so an override that sets the same size
  // again does not loop.
  if (size == contentSize_) return;
  contentSize_ = size;
  onContentSizeChanged();
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

void Node::setScale(float scale) { setScale(scale, scale); }
void Node::setScale(float scaleX, float scaleY) {
  setScaleX(scaleX);
  setScaleY(scaleY);
}
void Node::setScaleX(float scaleX) { scaleX_ = scaleX; }
void Node::setScaleY(float scaleY) { scaleY_ = scaleY; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

// --- colour

void Node::setOpacity(uint8_t opacity) { opacity_ = opacity; }

uint8_t Node::getDisplayedOpacity() const {
  float value = opacity_;
  // Stops at the first ancestor that does not cascade, which also shuts out those above it.
  // Opacity 200 under a cascading parent at 128 gives 200 * 128 / 255, rounded to 100.
  for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) value *= p->opacity_ / 255.0f;
  return static_cast<uint8_t>(std::lround(value));
}

Color3B Node::getDisplayedColor() const {
  float r = color_.r, g = color_.g, b = color_.b;
  for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
    r *= p->color_.r / 255.0f;
    g *= p->color_.g / 255.0f;
    b *= p->color_.b / 255.0f;
  }
  return Color3B(static_cast<uint8_t>(std::lround(r)), static_cast<uint8_t>(std::lround(g)),
                 static_cast<uint8_t>(std::lround(b)));
}

DrawState Node::childState(const DrawState& inherited) const {
  DrawState s;
  // Opacity travels down as a factor from 0 to 1, while colour stays in bytes and each channel is
  // cut to a whole number: 200 under 200 gives 156.
  s.opacity = inherited.opacity * (opacity_ / 255.0f);
  s.color = Color3B(static_cast<uint8_t>(color_.r * inherited.color.r / 255),
                    static_cast<uint8_t>(color_.g * inherited.color.g / 255),
                    static_cast<uint8_t>(color_.b * inherited.color.b / 255));
  return s;
}

// --- spaces

AffineTransform Node::getNodeToParentTransform() const {
  const float radians = rotation_ * kPi / 180.0f;
  const float cosR = std::cos(radians), sinR = std::sin(radians);
  AffineTransform t;
  t.a = cosR * scaleX_;
  // The signs make positive degrees turn clockwise with y pointing up: at 90 degrees the point (1,
  // 0) goes to (0, -1).
  t.b = -sinR * scaleX_;
  t.c = sinR * scaleY_;
  t.d = cosR * scaleY_;
  Vec2 anchor = getAnchorPointInPoints();
  float x = position_.x, y = position_.y;
  if (ignoreAnchor_) {
    // The lower left corner sits at the position; scale and rotation still
    // turn around the anchor.
    x += anchor.x * scaleX_;
    y += anchor.y * scaleY_;
  }
  // Chosen so that the anchor lands on the position. Size 100 by 40, middle anchor, position (200,
  // 100) and scale 2 give tx = 200 - 100 = 100 and ty = 100 - 40 = 60.
  t.tx = x - (t.a * anchor.x + t.c * anchor.y);
  t.ty = y - (t.b * anchor.x + t.d * anchor.y);
  return t;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Each ancestor goes on the left, so the node's own transform applies first and the root's last.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
  return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  // Measured from the anchor instead of the lower left corner: with a middle anchor, the node's
  // centre gives (0, 0).
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
  return convertToNodeSpaceAR(touch->getLocation());
}

// --- life cycle

void Node::onEnter() {
  // Set before the children enter, so a child added by one of their callbacks is entered by
  // insertChild; the running_ test below keeps a child from entering twice.
  running_ = true;
  for (auto& child : snapshot(children_))
    if (child->parent_ == this && !child->running_) child->onEnter();
  resume();
}

void Node::onEnterTransitionDidFinish() {
  for (auto& child : snapshot(children_))
    if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
  for (auto& child : snapshot(children_))
    if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
  pause();
  // Cleared before the children exit, so a child added by one of their callbacks is not entered
  // into a node that is leaving.
  running_ = false;
  for (auto& child : snapshot(children_))
    if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  // Covers the whole branch, so nodes deep below a removed child lose their actions and schedules
  // as well.
  for (auto& child : snapshot(children_)) child->cleanup();
}

void Node::pause() {
  // Remembered so that schedules and actions added meanwhile start paused. It covers this node
  // alone, not its children, and onEnter clears it through resume.
  paused_ = true;
  Scheduler::getInstance()->pauseTarget(this);
  ActionManager::getInstance()->pauseTarget(this);
  EventDispatcher::getInstance()->pauseEventListenersForTarget(this);
}

void Node::resume() {
  paused_ = false;
  Scheduler::getInstance()->resumeTarget(this);
  ActionManager::getInstance()->resumeTarget(this);
  EventDispatcher::getInstance()->resumeEventListenersForTarget(this);
}

// --- schedules

void Node::scheduleUpdate() {
  // Shares the key space of schedule, so a callback given the key "update" is also what
  // unscheduleUpdate removes. The last argument starts it paused until the node is running.
  Scheduler::getInstance()->schedule(
      this, "update", [this](float dt) { update(dt); }, 0.0f, Scheduler::kRepeatForever, 0.0f,
      !running_ || paused_);
}

void Node::unscheduleUpdate() { Scheduler::getInstance()->unschedule(this, "update"); }

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
  schedule(std::move(callback), 0.0f, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float intervalSec, const std::string& key) {
  schedule(std::move(callback), intervalSec, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float intervalSec, unsigned repeat,
                    float delaySec, const std::string& key) {
  Scheduler::getInstance()->schedule(this, key, std::move(callback), intervalSec, repeat, delaySec,
                                     !running_ || paused_);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delaySec, const std::string& key) {
  // A repeat count of 0 means a single run, after delaySec.
  schedule(std::move(callback), 0.0f, 0, delaySec, key);
}

void Node::unschedule(const std::string& key) { Scheduler::getInstance()->unschedule(this, key); }

void Node::unscheduleAllCallbacks() { Scheduler::getInstance()->unscheduleAllFor(this); }

bool Node::isScheduled(const std::string& key) const {
  return Scheduler::getInstance()->isScheduled(this, key);
}

// --- actions

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  // On a node not yet running the action waits, and onEnter starts it through resume.
  ActionManager::getInstance()->addAction(action, this, !running_ || paused_);
  return action;
}

void Node::stopAllActions() { ActionManager::getInstance()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { ActionManager::getInstance()->removeAction(action); }
void Node::stopActionByTag(int tag) { ActionManager::getInstance()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) {
  ActionManager::getInstance()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
  return ActionManager::getInstance()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
  return ActionManager::getInstance()->getNumberOfRunningActionsInTarget(this);
}

EventDispatcher* Node::getEventDispatcher() const { return EventDispatcher::getInstance(); }

// --- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform,
                 const DrawState& parentState) {
  // Hides the whole branch, since the children are visited only from here.
  if (!visible_) return;
  const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
  const DrawState mine = childState(parentState);
  DrawState handed;
  // The node draws itself with its full state. With cascading off the children start afresh at 1
  // and white, so nothing from higher ancestors reaches them either.
  handed.opacity = cascadeOpacity_ ? mine.opacity : 1.0f;
  handed.color = cascadeColor_ ? mine.color : Color3B::WHITE;
  // The index runs on through both loops: children below z 0 draw behind the node, the rest in
  // front. With z -1, 0 and 2 the order is -1, the node, 0, 2.
  size_t i = 0;
  for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
    children_[i]->visit(renderer, world, handed);
  // Must follow the children behind, because each of their visits names itself to the renderer,
  // and the draw below belongs to this node.
  renderer.drawingNode(this);
  draw(renderer, world, mine);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, handed);
}

}  // namespace plat
