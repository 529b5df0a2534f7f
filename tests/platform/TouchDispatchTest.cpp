/*
 * Sends touches, keys and custom events through the event dispatcher and compares who heard them,
 * and in what order, with an expected list. Most tests build a stage with a running scene, hang
 * listeners on nodes or give them a fixed priority, and then drive the engine as a player would.
 * Several change the listeners while an event or a touch is still under way, and check what takes
 * effect at once and what waits for the next event. The last ones cover menus, toggles and nodes
 * outside the running scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/TestHome.h"

using namespace plat;
using testsupport::EngineDriver;
using testsupport::TestHome;

namespace {

// Holds what a touch test needs, in an order that matters: the engine exists before the layer is
// asked of it, and on the way out the engine goes before the log that the listeners write to. The
// listeners keep a pointer to the stage, so it must not be copied or moved while they are
// registered.
struct Stage {
  std::vector<std::string> log;  // first, so it outlives the engine reset
  TestHome home;
  EngineDriver engine;
  Layer* layer = nullptr;
  Stage() : layer(engine.runEmptyScene()) {}
  // A 100 x 100 box at (x, y) with a touch listener that claims touches
  // inside it and logs every phase it receives.
  LayerColor* box(const std::string& name, float x, float y, int z, bool swallow) {
    LayerColor* b = LayerColor::create(Color4B(200, 0, 0, 255), 100, 100);
    b->setPosition(x, y);
    b->setName(name);
    layer->addChild(b, z);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The name is captured by value because the parameter is gone by the time a touch arrives.
    l->onTouchBegan = [this, b, name](Touch* t, Event*) {
      // Turns the touch into the box's own coordinates. For a box at (150, 150), a touch at (160,
      // 160) becomes (10, 10), which is inside, and one at (110, 110) becomes (-40, -40), which is
      // not.
      Vec2 p = b->convertToNodeSpace(t->getLocation());
      bool inside = Rect(0, 0, 100, 100).containsPoint(p);
      log.push_back(name + (inside ? " began" : " passed"));
      // Returning false gives the touch up, so this listener gets no moved or ended for it and the
      // next one below is asked.
      return inside;
    };
    l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
    l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
    // Ties the listener to the box, so its turn follows from where the box is drawn, and hiding,
    // pausing or removing the box affects it.
    EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(l, b);
    return b;
  }
};

}  // namespace

// Each row sets up its own listeners, taps once and compares the whole log. The low box covers 100
// to 200 both ways and the high one 150 to 250, so (160, 160) hits both and (110, 110) hits just
// the low one.
TEST(TouchDispatchTest, RoutingTable) {
  struct Case {
    const char* name;
    std::function<void(Stage&)> setUp;
    Vec2 at;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"topmost first, swallowing stops the rest",
       [](Stage& s) {
         s.box("low", 100, 100, 0, true);
         s.box("high", 150, 150, 1, true);
       },
       {160, 160},
       {"high began", "high ended"}},
      {"not swallowing lets the one below claim too",
       [](Stage& s) {
         s.box("low", 100, 100, 0, true);
         // The high box claims the touch but lets it through, so both boxes hold it and both hear
         // its end, in the same order.
         s.box("high", 150, 150, 1, false);
       },
       {160, 160},
       {"high began", "low began", "high ended", "low ended"}},
      {"a touch outside the top box goes on down",
       [](Stage& s) {
         s.box("low", 100, 100, 0, true);
         s.box("high", 150, 150, 1, true);
       },
       {110, 110},
       {"high passed", "low began", "low ended"}},
      {"z order beats the order of adding",
       [](Stage& s) {
         // Added first but with z 5, so it is still asked before the box added after it.
         s.box("high", 150, 150, 5, true);
         s.box("low", 100, 100, 0, true);
       },
       {160, 160},
       {"high began", "high ended"}},
      {"hidden node is skipped",
       [](Stage& s) {
         s.box("low", 100, 100, 0, true);
         s.box("high", 150, 150, 1, true)->setVisible(false);
       },
       {160, 160},
       {"low began", "low ended"}},
      {"node under a hidden parent is skipped",
       [](Stage& s) {
         s.box("low", 100, 100, 0, true);
         LayerColor* high = s.box("high", 150, 150, 1, true);
         // Without cleanup the listener stays registered with the box, so the hidden parent is the
         // one thing left to keep the touch from it.
         high->removeFromParentAndCleanup(false);
         Node* hiddenParent = Node::create();
         hiddenParent->setVisible(false);
         s.layer->addChild(hiddenParent, 1);
         hiddenParent->addChild(high);
       },
       {160, 160},
       {"low began", "low ended"}},
      {"paused node is skipped",
       [](Stage& s) {
         s.box("low", 100, 100, 0, true);
         // The box stays visible and on top; pausing the node alone silences its listener.
         s.box("high", 150, 150, 1, true)->pause();
       },
       {160, 160},
       {"low began", "low ended"}},
      {"fixed priority below zero comes before any node",
       [](Stage& s) {
         // Even with z 9 the node comes after the fixed listener, which swallows the touch, so the
         // node does not appear in the log.
         s.box("node", 100, 100, 9, true);
         auto* l = EventListenerTouchOneByOne::create();
         l->setSwallowTouches(true);
         l->onTouchBegan = [&s](Touch*, Event*) {
           s.log.push_back("fixed began");
           return true;
         };
         l->onTouchEnded = [&s](Touch*, Event*) { s.log.push_back("fixed ended"); };
         EventDispatcher::getInstance()->addEventListenerWithFixedPriority(l, -1);
       },
       {110, 110},
       {"fixed began", "fixed ended"}},
      {"fixed priority above zero comes after the nodes",
       [](Stage& s) {
         // This box must not swallow, or the fixed listener behind it would not be asked.
         s.box("node", 100, 100, 0, false);
         auto* l = EventListenerTouchOneByOne::create();
         l->onTouchBegan = [&s](Touch*, Event*) {
           s.log.push_back("fixed began");
           // Asked but not claiming, so the expected log has no ended line for it.
           return false;
         };
         EventDispatcher::getInstance()->addEventListenerWithFixedPriority(l, 1);
       },
       {110, 110},
       {"node began", "fixed began", "node ended"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh stage for each row, so no listener or log line carries over into the next.
    Stage s;
    c.setUp(s);
    s.engine.tap(c.at);
    EXPECT_EQ(s.log, c.expected);
  }
}

TEST(TouchDispatchTest, ListenerRemovedMidTouchGetsNothingMore) {
  Stage s;
  LayerColor* b = s.box("box", 100, 100, 0, true);
  s.engine.touchDown({110, 110});
  s.engine.touchMove({120, 120});
  // The box has already claimed this touch, yet the removal holds for the rest of it: neither the
  // second move nor the lift is logged.
  EventDispatcher::getInstance()->removeEventListenersForTarget(b);
  s.engine.touchMove({130, 130});
  s.engine.touchUp({130, 130});
  EXPECT_EQ(s.log, (std::vector<std::string>{"box began", "box moved"}));
}

TEST(TouchDispatchTest, HandlerRemovingItsNodeAndAddingListenersIsSafe) {
  Stage s;
  // Neither listener on this node swallows, so the touch can go on to the box below even though
  // the node is taken away on the way.
  LayerColor* top = s.box("top", 100, 100, 1, false);
  s.box("below", 100, 100, 0, true);
  auto* l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&s, top](Touch*, Event*) {
    s.log.push_back("remover began");
    top->removeFromParent();  // its own node, with the other listener on it
    auto* late = EventListenerTouchOneByOne::create();
    late->onTouchBegan = [&s](Touch*, Event*) {
      s.log.push_back("late began");
      return false;
    };
    // Priority -5 puts it ahead of the nodes, but the touch now being dispatched does not reach
    // it. It leads the log of the second tap.
    EventDispatcher::getInstance()->addEventListenerWithFixedPriority(late, -5);
    return false;
  };
  EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(l, top);
  s.engine.tap({110, 110});
  // The remover was added last on the same node, so it is asked first; the
  // box listener of the removed node is skipped; the late one waits.
  EXPECT_EQ(s.log, (std::vector<std::string>{"remover began", "below began", "below ended"}));
  // Emptied so that the second tap is judged alone: the removed node's two listeners must be gone
  // by then.
  s.log.clear();
  s.engine.tap({110, 110});
  EXPECT_EQ(s.log, (std::vector<std::string>{"late began", "below began", "below ended"}));
}

// Listeners are kept by node: with many registered, a node leaving and
// entering the scene takes its own (and its children's) along, and removing
// a subtree's listeners touches no other.
TEST(TouchDispatchTest, ANodesListenersFollowItAmongManyOthers) {
  Stage s;
  auto* d = EventDispatcher::getInstance();
  // These boxes cover 800 to 900 by 500 to 600, far from the taps at (110, 110), where each of
  // them just logs that it passed.
  for (int i = 0; i < 1000; ++i) s.box("far" + std::to_string(i), 800, 500, 0, true);
  // Not swallowing, so the many boxes below are still asked after it.
  LayerColor* b = s.box("b", 100, 100, 1, false);
  LayerColor* c = LayerColor::create(Color4B(0, 0, 200, 255), 100, 100);
  b->addChild(c);
  auto* inner = EventListenerTouchOneByOne::create();
  inner->onTouchBegan = [&s](Touch*, Event*) {
    s.log.push_back("c began");
    // Refuses the touch, so its parent gets its turn. The child is drawn over its parent and is
    // therefore asked first.
    return false;
  };
  d->addEventListenerWithSceneGraphPriority(inner, c);
  // Taken as a baseline with both listeners in place, so the later check does not depend on what
  // else is registered.
  const size_t all = d->listenerCount();
  // What b and c heard (the others only pass the touch on).
  auto near = [&s] {
    std::vector<std::string> heard;
    // With a start position of 0, rfind can match only at the very beginning of the line, which
    // makes it a prefix test.
    for (const std::string& line : s.log)
      if (line.rfind("far", 0) != 0) heard.push_back(line);
    // Emptying the log makes each call report just what was heard since the one before.
    s.log.clear();
    return heard;
  };

  // Keeps the node alive between leaving the layer and being added again.
  b->retain();
  // Taking the node out without cleanup pauses its listeners and its child's but leaves them
  // registered, so adding it again brings them back.
  b->removeFromParentAndCleanup(false);
  EXPECT_TRUE(d->listenersForTarget(b).front()->isPaused());
  EXPECT_TRUE(inner->isPaused());
  s.engine.tap({110, 110});
  EXPECT_TRUE(near().empty());
  // Entering the running scene resumes the listeners; nothing is registered anew.
  s.layer->addChild(b, 1);
  b->release();
  EXPECT_FALSE(inner->isPaused());
  s.engine.tap({110, 110});
  EXPECT_EQ(near(), (std::vector<std::string>{"c began", "b began", "b ended"}));

  // The true includes the children, so both listeners go and the count falls by exactly two.
  d->removeEventListenersForTarget(b, true);
  EXPECT_TRUE(d->listenersForTarget(b).empty());
  EXPECT_TRUE(d->listenersForTarget(c).empty());
  EXPECT_EQ(d->listenerCount(), all - 2);
  s.engine.tap({110, 110});
  EXPECT_TRUE(near().empty());
  s.log.clear();
  s.engine.tap({810, 510});
  // The boxes share one z and one place, so the last one added is on top and is asked first.
  EXPECT_EQ(s.log.front(), "far999 began");  // the topmost of the others, still there
}

// A listener removed and added again while an event is being dispatched
// takes part once, from the next event on.
TEST(TouchDispatchTest, AListenerRemovedAndAddedAgainMidDispatchIsAskedOnce) {
  Stage s;
  auto* d = EventDispatcher::getInstance();
  int asked = 0;
  auto* again = EventListenerCustom::create("Ping", [&](EventCustom*) { ++asked; });
  // The test needs its own hold, since the listener is taken off the dispatcher and put back
  // several times.
  again->retain();
  d->addEventListenerWithFixedPriority(again, 2);
  d->addCustomEventListener("Ping", [&](EventCustom*) {
    // Runs before the other listener's turn. The removal cancels that turn, and the new
    // registration waits for the next event, so the count is still 0 after the first dispatch.
    d->removeEventListener(again);
    d->addEventListenerWithFixedPriority(again, 2);
  });
  d->dispatchCustomEvent("Ping");
  EXPECT_EQ(asked, 0);
  // One for this handler and one for the listener it put back; a leftover of the removed
  // registration would make three.
  EXPECT_EQ(d->customListenerCount("Ping"), 2u);
  // Clears both, so that the next dispatch finds the listener registered just once and the count
  // goes to 1.
  d->removeCustomEventListeners("Ping");
  d->addEventListenerWithFixedPriority(again, 2);
  d->dispatchCustomEvent("Ping");
  EXPECT_EQ(asked, 1);
  d->removeEventListener(again);
  again->release();
}

TEST(TouchDispatchTest, KeysGoTopmostFirstUntilOneStopsThem) {
  Stage s;
  std::vector<std::string> log;
  auto keyListener = [&](Node* node, const std::string& name, bool stop) {
    auto* l = EventListenerKeyboard::create();
    // The name and the flag are copied, as they end with the helper call, while the log is shared
    // by reference.
    l->onKeyReleased = [&log, name, stop](EventKeyboard::KeyCode code, Event* e) {
      log.push_back(name + " " + std::to_string(static_cast<int>(code)));
      if (stop) e->stopPropagation();
    };
    EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(l, node);
  };
  Node* screen = Node::create();
  s.layer->addChild(screen, 0);
  Node* popup = Node::create();
  s.layer->addChild(popup, 9000);
  keyListener(screen, "screen", false);
  keyListener(popup, "popup", false);
  // Key listeners do not claim an event the way touches are claimed: each one hears it, from the
  // highest z down, until one stops it.
  s.engine.backKey();
  EXPECT_EQ(log, (std::vector<std::string>{"popup 6", "screen 6"}));
  log.clear();
  Node* modal = Node::create();
  s.layer->addChild(modal, 35000);
  // At z 35000 it is asked before the other two, and by stopping the key it keeps them from
  // hearing it.
  keyListener(modal, "modal", true);
  s.engine.backKey();
  EXPECT_EQ(log, (std::vector<std::string>{"modal 6"}));
}

TEST(TouchDispatchTest, CustomEventListenerRemovingAllOfItsNameFiresOnce) {
  Stage s;
  int first = 0, second = 0, other = 0;
  void* seen = nullptr;
  auto* d = EventDispatcher::getInstance();
  d->addCustomEventListener("ShowGameScene", [&](EventCustom* e) {
    ++first;
    seen = e->getUserData();
    // Removes the listener that is running as well as the one still waiting, so the second
    // dispatch below finds nobody and the first count stays at 1.
    d->removeCustomEventListeners("ShowGameScene");
  });
  d->addCustomEventListener("ShowGameScene", [&](EventCustom*) { ++second; });
  d->addCustomEventListener("ShowLoginScene", [&](EventCustom*) { ++other; });
  int data = 7;
  // The pointer is handed on as it is, so the listener sees the address of this very variable.
  d->dispatchCustomEvent("ShowGameScene", &data);
  d->dispatchCustomEvent("ShowGameScene");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0) << "removed by the first before its turn";
  EXPECT_EQ(seen, &data);
  EXPECT_EQ(d->customListenerCount("ShowGameScene"), 0u);
  d->dispatchCustomEvent("ShowLoginScene");
  // The removal goes by event name, so a listener for another name still answers.
  EXPECT_EQ(other, 1);
}

TEST(TouchDispatchTest, MenuActivatesTheItemTheTouchEndsOn) {
  Stage s;
  std::vector<int> taps;
  auto item = [&](int tag) {
    auto* bg = LayerColor::create(Color4B(0, 0, 200, 255), 100, 40);
    auto* it = MenuItemSprite::create(bg, nullptr, [&taps](Ref* sender) {
      taps.push_back(static_cast<Node*>(sender)->getTag());
    });
    it->setTag(tag);
    return it;
  };
  // The null pointer ends the variable list of items and has to be there.
  Menu* menu = Menu::create(item(2102), item(2101), nullptr);
  // Two items 100 wide with a gap of 20 take up 220, from -110 to 110, so their centres lie at -60
  // and 60. The first item passed goes to the left.
  menu->alignItemsHorizontallyWithPadding(20);
  s.layer->addChild(menu);
  // The menu's corner sits at the middle of the screen; items are centred on it.
  Node* negative = menu->getChildByTag(2102);
  Node* positive = menu->getChildByTag(2101);
  EXPECT_FLOAT_EQ(negative->getPositionX(), -60);
  EXPECT_FLOAT_EQ(positive->getPositionX(), 60);
  s.engine.tapNode(positive);
  s.engine.tapNode(negative);
  EXPECT_EQ(taps, (std::vector<int>{2101, 2102}));
  // Down on one item, up elsewhere: nothing.
  s.engine.drag(EngineDriver::centreOnScreen(positive), {10, 10});
  // Still the two taps from before: letting go away from the item cancels it.
  EXPECT_EQ(taps.size(), 2u);
  // Disabled item and disabled menu.
  static_cast<MenuItem*>(positive)->setEnabled(false);
  s.engine.tapNode(positive);
  // The other item is itself still enabled, so its silence below comes from the menu alone.
  menu->setEnabled(false);
  s.engine.tapNode(negative);
  EXPECT_EQ(taps.size(), 2u);
}

TEST(TouchDispatchTest, ToggleAdvancesBeforeItsCallback) {
  Stage s;
  // The toggle has just the indexes 0 and 1, so 99 would give away a callback that did not run.
  unsigned seen = 99;
  auto* on = MenuItemSprite::create(LayerColor::create(Color4B(0, 200, 0, 255), 60, 30), nullptr);
  auto* off = MenuItemSprite::create(LayerColor::create(Color4B(200, 0, 0, 255), 60, 30), nullptr);
  MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
      [&](Ref* sender) { seen = static_cast<MenuItemToggle*>(sender)->getSelectedIndex(); }, on, off);
  Menu* menu = Menu::create(toggle, nullptr);
  s.layer->addChild(menu);
  // The toggle moves from 0 to 1 before it calls back; the second tap goes past the last item and
  // comes round to 0.
  s.engine.tapNode(toggle);
  EXPECT_EQ(seen, 1u);
  s.engine.tapNode(toggle);
  EXPECT_EQ(seen, 0u);
}

// A node outside the running scene hears neither touches nor keys, however
// it got there, and even with its listeners resumed by hand; the same node
// in the running scene hears both.
TEST(TouchDispatchTest, AListenerWhoseNodeIsNotInTheRunningSceneGetsNoTouchOrKey) {
  // The three steps of a case run in a fixed order: the node is placed, its listeners are added,
  // and then the after step runs, because resuming works only on listeners already there.
  struct Case {
    const char* name;
    // Places the node; the returned nodes are kept alive through the case.
    std::function<std::vector<RefPtr<Node>>(Stage&, Node*)> place;
    // Once its listeners are on.
    std::function<void(Stage&, Node*)> after;
    bool hears;
  };
  using Kept = std::vector<RefPtr<Node>>;
  auto nothing = [](Stage&, Node*) {};
  // Lifts the pause a node outside the scene puts on its listeners, so those cases show that the
  // pause is not the only thing that keeps events out.
  auto resume = [](Stage&, Node* n) { EventDispatcher::getInstance()->resumeEventListenersForTarget(n); };
  auto inNoScene = [](Stage&, Node*) { return Kept{}; };
  auto inRunningScene = [](Stage& s, Node* n) {
    s.layer->addChild(n);
    return Kept{};
  };
  auto inOtherScene = [](Stage&, Node* n) {
    // Nothing else holds this scene, so it is handed back to the caller to live as long as the
    // case.
    RefPtr<Node> other(Scene::create());
    other->addChild(n);
    return Kept{other};
  };
  auto takenOut = [](Stage&, Node* n) { n->removeFromParentAndCleanup(false); };
  const Case cases[] = {
      {"in the running scene", inRunningScene, nothing, true},
      {"in no scene", inNoScene, nothing, false},
      {"in no scene, resumed by hand", inNoScene, resume, false},
      {"in a scene that is not running", inOtherScene, nothing, false},
      {"in a scene that is not running, resumed by hand", inOtherScene, resume, false},
      {"taken out of the running scene", inRunningScene, takenOut, false},
      {"taken out of the running scene, resumed by hand", inRunningScene,
       [&](Stage& s, Node* n) {
         takenOut(s, n);
         resume(s, n);
       },
       false},
      {"in the scene that ran before, resumed by hand",
       [](Stage& s, Node* n) {
         s.layer->addChild(n);
         // Holds the scene now running, because the after step replaces it and the node must stay
         // inside it.
         return Kept{RefPtr<Node>(s.engine.scene())};
       },
       [&](Stage& s, Node* n) {
         s.engine.runEmptyScene();
         resume(s, n);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    // The node is as large as the screen and is tapped in the middle, so a miss cannot be the
    // reason for silence.
    RefPtr<Node> node(LayerColor::create(Color4B(0, 0, 200, 255), 960, 640));
    // Unused by name, but it keeps the other scenes alive until the end of the loop body.
    const std::vector<RefPtr<Node>> kept = c.place(s, node.get());
    std::vector<std::string> heard;
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&heard](Touch*, Event*) {
      heard.push_back("touch");
      return true;
    };
    auto* key = EventListenerKeyboard::create();
    key->onKeyReleased = [&heard](EventKeyboard::KeyCode, Event*) { heard.push_back("key"); };
    EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touch, node.get());
    EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(key, node.get());
    c.after(s, node.get());
    s.engine.tap({480, 320});
    s.engine.backKey();
    const std::vector<std::string> expected = c.hears ? std::vector<std::string>{"touch", "key"}
                                                      : std::vector<std::string>{};
    EXPECT_EQ(heard, expected);
    // The listeners write to a list that ends with this round, so they are taken off before it
    // goes.
    EventDispatcher::getInstance()->removeEventListenersForTarget(node.get());
  }
}
