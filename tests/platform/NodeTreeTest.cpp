/*
 * Checks the scene graph: child order and lookup, scene switches, pausing, transforms, colour
 * cascade and reference counts. Tests build small trees from autoreleased nodes, and those that
 * need frames or time start an EngineDriver after the TestHome. Probe layers write their
 * life-cycle events into a vector owned by the test, so one comparison covers both the events and
 * their order. Raw node pointers are kept alive by the pending autorelease or by a parent, so a
 * test that goes on using a node after a frame has it attached, retained or in a RefPtr.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Action.h"
#include "platform/engine/Director.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/TestHome.h"

using namespace plat;
using testsupport::EngineDriver;
using testsupport::TestHome;

namespace {

// Records its life-cycle calls into a shared log.
class Probe : public Layer {
 public:
  // The probe comes back autoreleased, so the caller must add it to a parent before the frame
  // ends. The log must outlive the probe, because the destructor still writes to it.
  static Probe* make(std::vector<std::string>* log, const std::string& name) {
    auto* p = createNode<Probe>();
    p->log_ = log;
    p->setName(name);
    return p;
  }
  void onEnter() override {
    // The base call comes first here and last in onExit and cleanup, so an entry is logged once
    // Layer has entered and before Layer starts to leave.
    Layer::onEnter();
    log_->push_back(getName() + " enter");
  }
  void onExit() override {
    log_->push_back(getName() + " exit");
    Layer::onExit();
  }
  void cleanup() override {
    log_->push_back(getName() + " cleanup");
    Layer::cleanup();
  }
  ~Probe() override {
    // This body runs before the base destructors, so the name can still be read. The log is null
    // only when a probe dies before make() has set it.
    if (log_) log_->push_back(getName() + " freed");
  }

 private:
  std::vector<std::string>* log_ = nullptr;
};

std::vector<int> tagsOf(const Node* parent) {
  std::vector<int> tags;
  for (Node* c : parent->getChildren()) tags.push_back(c->getTag());
  return tags;
}

}  // namespace

TEST(NodeTreeTest, ChildrenByTagNameAndDrawingOrderWithZTies) {
  TestHome home;
  Node* root = Node::create();
  struct Add {
    int z, tag;
  };
  // Same z keeps the order of adding; lower z comes first.
  for (Add a : {Add{0, 1}, Add{5, 2}, Add{0, 3}, Add{-1, 4}, Add{5, 5}}) {
    Node* n = Node::create();
    root->addChild(n, a.z, a.tag);
  }
  // The lowest z puts tag 4 first; z 0 gives 1 then 3, and z 5 gives 2 then 5, each pair in the
  // order it was added.
  EXPECT_EQ(tagsOf(root), (std::vector<int>{4, 1, 3, 2, 5}));
  root->reorderChild(root->getChildByTag(1), 5);  // goes after the other 5s
  EXPECT_EQ(tagsOf(root), (std::vector<int>{4, 3, 2, 5, 1}));

  Node* named = Node::create();
  root->addChild(named, 0, "box");
  EXPECT_EQ(root->getChildByName("box"), named);
  EXPECT_EQ(root->getChildByTag(99), nullptr);
  root->removeChildByTag(2);
  root->removeChildByName("box");
  EXPECT_EQ(tagsOf(root), (std::vector<int>{4, 3, 5, 1}));
}

TEST(NodeTreeTest, SceneKeepsItsCameraFirstSoTheMainLayerIsChildOne) {
  TestHome home;
  EngineDriver engine;
  Scene* scene = Scene::create();
  Layer* main = Layer::create();
  scene->addChild(main);
  engine.run(scene);
  // The test added one child; the other is the scene's own camera at index 0, which leaves main at
  // index 1.
  ASSERT_EQ(scene->getChildrenCount(), 2u);
  EXPECT_NE(dynamic_cast<Camera*>(scene->getChildren()[0]), nullptr);
  EXPECT_EQ(engine.mainLayer(), main);
}

TEST(NodeTreeTest, SceneSwitchExitsAndCleansTheOldSceneBeforeTheNewEnters) {
  std::vector<std::string> log;  // outlives the engine reset at the end
  TestHome home;
  EngineDriver engine;
  Scene* first = Scene::create();
  first->addChild(Probe::make(&log, "A"));
  engine.run(first);
  EXPECT_EQ(log, (std::vector<std::string>{"A enter"}));

  Scene* second = Scene::create();
  second->addChild(Probe::make(&log, "B"));
  Director::getInstance()->replaceScene(second);
  EXPECT_EQ(Director::getInstance()->getRunningScene(), first) << "the switch waits for the frame";
  engine.frame();
  // A single frame does the whole switch. "A freed" before "B enter" shows that the old scene's
  // last reference is gone by the time the new one starts.
  EXPECT_EQ(log, (std::vector<std::string>{"A enter", "A exit", "A cleanup", "A freed", "B enter"}));
}

TEST(NodeTreeTest, RemovalWithCleanupStopsActionsAndSchedulesWithoutItTheyGoOnWhenReadded) {
  TestHome home;
  EngineDriver engine;
  Layer* layer = engine.runEmptyScene();

  struct Case {
    bool cleanup;
    int ticksAfterReadding;
  };
  for (Case c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.cleanup ? "with clean-up" : "without clean-up");
    // The RefPtr keeps the node alive while it has no parent, so it can be added again below.
    RefPtr<Node> node = Node::create();
    layer->addChild(node.get());
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    engine.advanceMs(100);
    EXPECT_EQ(ticks, 1);
    node->removeFromParentAndCleanup(c.cleanup);
    // The move lasts 1 s and only 0.1 s has passed, so it is still counted unless the clean-up
    // stopped it.
    EXPECT_EQ(node->getNumberOfRunningActions(), c.cleanup ? 0u : 1u);
    engine.advanceMs(300);
    EXPECT_EQ(ticks, 1) << "a node off screen is paused";
    layer->addChild(node.get());
    engine.advanceMs(100);
    // With clean-up the schedule is gone and ticks stays 1. Without it the schedule resumes, and
    // 100 ms more brings ticks to 1 + 1 = 2.
    EXPECT_EQ(ticks, 1 + c.ticksAfterReadding);
    // The callback refers to ticks, which goes out of scope with this pass of the loop, so the
    // node has to leave the running layer first.
    node->removeFromParent();
  }
}

TEST(NodeTreeTest, CallbacksMayRemoveSiblingsDuringEnterAndExit) {
  TestHome home;
  EngineDriver engine;
  // A child that removes its next sibling when it enters.
  class Remover : public Node {
   public:
    void onEnter() override {
      Node::onEnter();
      // The holder is in the middle of entering its children when this takes one out, so its walk
      // over them has to bear a list that changes underneath it.
      if (Node* next = getParent()->getChildByTag(2)) next->removeFromParent();
    }
  };
  Scene* scene = Scene::create();
  Node* holder = Node::create();
  // Both children have z 0, so the one added first enters first and the sibling is removed before
  // its own turn.
  holder->addChild(createNode<Remover>(), 0, 1);
  holder->addChild(Node::create(), 0, 2);
  scene->addChild(holder);
  engine.run(scene);
  EXPECT_EQ(tagsOf(holder), (std::vector<int>{1}));
}

TEST(NodeTreeTest, BoundingBoxesUnderScaleAndRotation) {
  TestHome home;
  struct Case {
    const char* name;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    Rect box;
  };
  // A 100 x 50 node at (200, 100).
  const Case cases[] = {
      {"plain, anchor corner", {0, 0}, 1, 1, 0, Rect(200, 100, 100, 50)},
      {"middle anchor", {0.5f, 0.5f}, 1, 1, 0, Rect(150, 75, 100, 50)},
      {"scaled 2 x 0.5", {0.5f, 0.5f}, 2, 0.5f, 0, Rect(100, 87.5f, 200, 25)},
      {"turned 90", {0.5f, 0.5f}, 1, 1, 90, Rect(175, 50, 50, 100)},
      {"turned 45", {0.5f, 0.5f}, 1, 1, 45, Rect(146.967f, 46.967f, 106.066f, 106.066f)},
      {"mirrored by scale", {0, 0}, -1, 1, 0, Rect(100, 100, 100, 50)},
  };
  // Turned 90, the size becomes 50 x 100 around the anchor at (200, 100), so the corner is (200 -
  // 25, 100 - 50). Turned 45, each side is (100 + 50) * 0.7071 = 106.066 and the corner lies
  // 53.033 left of and below the anchor. Mirrored around its left edge, the node covers x from 100
  // to 200, and the width stays positive.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(c.anchor);
    n->setPosition(200, 100);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), c.box.getMinX(), 1e-3);
    EXPECT_NEAR(box.getMinY(), c.box.getMinY(), 1e-3);
    EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3);
    EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3);
  }
}

TEST(NodeTreeTest, SpaceConversionRoundTripsThroughNestedTransforms) {
  TestHome home;
  Layer* layer = Layer::create();  // ignores its anchor: lower left at its position
  layer->setPosition(100, 50);
  Node* child = Node::create();
  child->setContentSize(Size(40, 20));
  child->setAnchorPoint(Vec2(0.5f, 0.5f));
  child->setPosition(200, 100);
  child->setRotation(90);  // clockwise
  child->setScale(2);
  layer->addChild(child);

  // The child's local (0, 0) is its lower left corner before turning.
  Vec2 world = child->convertToWorldSpace(Vec2(40, 10));  // middle of its right edge
  // The point lies 20 right of the anchor (20, 10). Scale 2 makes that (40, 0), and the clockwise
  // quarter turn makes it (0, -40). The anchor is at (200, 100) in the layer and so at (300, 150)
  // in the world, which gives (300, 110).
  EXPECT_NEAR(world.x, 300, 1e-3);
  EXPECT_NEAR(world.y, 150 - 40, 1e-3) << "turned clockwise, the right edge points down";
  Vec2 back = child->convertToNodeSpace(world);
  EXPECT_NEAR(back.x, 40, 1e-3);
  EXPECT_NEAR(back.y, 10, 1e-3);
  // This variant measures from the anchor instead of the lower left corner, so the anchor's own
  // world position converts to zero.
  Vec2 ar = child->convertToNodeSpaceAR(Vec2(300, 150));
  EXPECT_NEAR(ar.x, 0, 1e-3);
  EXPECT_NEAR(ar.y, 0, 1e-3);
}

TEST(NodeTreeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
  TestHome home;
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  parent->setOpacity(128);
  child->setOpacity(128);
  EXPECT_EQ(child->getDisplayedOpacity(), 128);
  parent->setCascadeOpacityEnabled(true);
  // 128 * 128 / 255 is 64.25, kept as 64. Switching the cascade on has to refresh the child by
  // itself, since no opacity is set afterwards.
  EXPECT_EQ(child->getDisplayedOpacity(), 64);
  parent->setColor(Color3B(255, 0, 0));
  parent->setCascadeColorEnabled(true);
  // The child was never given a colour, so the red it shows comes from the parent.
  EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
}

TEST(NodeTreeTest, AutoreleasedNodesLiveUntilTheFrameEnds) {
  TestHome home;
  EngineDriver engine;
  bool freed = false;
  struct Flagged : Node {
    bool* flag = nullptr;
    ~Flagged() override { *flag = true; }
  };
  auto* n = createNode<Flagged>();
  // The destructor writes through flag without a null check, so it must be set before a frame can
  // free the node.
  n->flag = &freed;
  // The one reference belongs to the autorelease, and the end of the frame drops it.
  EXPECT_EQ(n->getReferenceCount(), 1u);
  engine.frame();
  EXPECT_TRUE(freed);

  freed = false;
  Node* keeper = Node::create();
  keeper->retain();
  auto* kept = createNode<Flagged>();
  kept->flag = &freed;
  keeper->addChild(kept);
  engine.frame();
  EXPECT_FALSE(freed) << "its parent holds it";
  // This drops the keeper's last reference; its destruction lets go of the child, whose only
  // remaining holder was its parent.
  keeper->release();
  EXPECT_TRUE(freed);
}

TEST(NodeTreeTest, UserObjectIsHeldWhileSet) {
  TestHome home;
  RefPtr<Node> holder = Node::create();
  Node* data = Node::create();
  holder->setUserObject(data);
  // One reference is the pending autorelease and the other is the holder's. Setting null gives
  // back only the holder's.
  EXPECT_EQ(data->getReferenceCount(), 2u);
  holder->setUserObject(nullptr);
  EXPECT_EQ(data->getReferenceCount(), 1u);
}
