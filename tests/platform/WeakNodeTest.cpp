#include <gtest/gtest.h>

#include "platform/engine/Layer.h"
#include "platform/engine/Node.h"
#include "platform/engine/Ref.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/TestHome.h"

using namespace plat;
using testsupport::EngineDriver;
using testsupport::TestHome;

namespace {

TEST(WeakNodeTest, ReadsTheNodeWhileItLivesAndNullOnceItIsDeleted) {
  TestHome home;
  EngineDriver engine;
  WeakNode<Node> none;
  EXPECT_EQ(none.get(), nullptr);
  EXPECT_FALSE(none);
  EXPECT_EQ(WeakNode<Node>(nullptr).get(), nullptr);

  Node* parent = engine.runEmptyScene();
  Node* child = Node::create();
  parent->addChild(child);
  WeakNode<Node> held(child);
  const WeakNode<Node> copy = held;
  engine.frame();
  // The pool let go; the parent's reference keeps it, the handles do not.
  EXPECT_EQ(child->getReferenceCount(), 1u);
  EXPECT_EQ(held.get(), child);
  EXPECT_TRUE(copy);

  // Off its parent and still held by someone: still there.
  {
    RefPtr<Node> kept(child);
    child->removeFromParent();
    EXPECT_EQ(held.get(), child);
  }
  EXPECT_EQ(held.get(), nullptr);
  EXPECT_EQ(copy.get(), nullptr);
}

TEST(WeakNodeTest, ANodeNeverAskedCostsNothingAndHandlesMadeLaterStillExpire) {
  TestHome home;
  EngineDriver engine;
  Node* parent = engine.runEmptyScene();
  Node* first = Node::create();
  Node* second = Node::create();
  parent->addChild(first);
  parent->addChild(second);
  engine.frame();
  WeakNode<Node> late(second);
  parent->removeChild(second, true);
  EXPECT_EQ(late.get(), nullptr);
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  EXPECT_EQ(parent->getChildren()[0], first);
}

// Handles made one after another from the node itself (as each screen that
// keeps one makes its own) all read it, and all expire with it.
TEST(WeakNodeTest, EveryHandleMadeFromANodeReadsItUntilItIsDeleted) {
  TestHome home;
  EngineDriver engine;
  Node* parent = engine.runEmptyScene();
  Layer* child = Layer::create();
  parent->addChild(child);
  engine.frame();
  const WeakNode<Node> first(child);
  const WeakNode<Layer> second(child);
  const WeakNode<Node> third(child);
  EXPECT_EQ(first.get(), child);
  EXPECT_EQ(second.get(), child);
  EXPECT_EQ(third.get(), child);

  parent->removeChild(child, true);
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_EQ(second.get(), nullptr);
  EXPECT_EQ(third.get(), nullptr);
}

}  // namespace
