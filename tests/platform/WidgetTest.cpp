#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Slider.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/TestHome.h"

using namespace plat;
using testsupport::EngineDriver;
using testsupport::TestHome;

namespace {

struct Stage {
  std::vector<std::string> log;
  TestHome home;
  EngineDriver engine;
  Layer* layer = nullptr;
  Stage() : layer(engine.runEmptyScene()) {}
  // A 200 x 60 button whose phases and clicks go to the log.
  Button* button(Node* parent, const Vec2& at) {
    Button* b = Button::create("newbluebtnbg.png");
    b->setPosition(at);
    b->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
      static const char* names[] = {"began", "moved", "ended", "cancelled"};
      log.push_back(names[static_cast<int>(type)]);
    });
    b->addClickEventListener([this](Ref*) { log.push_back("click"); });
    parent->addChild(b);
    return b;
  }
};

}  // namespace

TEST(WidgetTest, ButtonTouchPhases) {
  struct Case {
    const char* name;
    std::function<void(Stage&, Button*)> act;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"tap", [](Stage& s, Button*) { s.engine.tap({480, 320}); }, {"began", "ended", "click"}},
      {"moved off and released outside",
       [](Stage& s, Button*) { s.engine.drag({480, 320}, {480, 500}, 2); },
       {"began", "moved", "moved", "cancelled"}},
      {"moved off and back on",
       [](Stage& s, Button*) {
         s.engine.touchDown({480, 320});
         s.engine.touchMove({480, 500});
         s.engine.touchMove({490, 320});
         s.engine.touchUp({490, 320});
       },
       {"began", "moved", "moved", "ended", "click"}},
      {"cancelled", [](Stage& s, Button*) {
         s.engine.touchDown({480, 320});
         s.engine.touchCancel({480, 320});
       }, {"began", "cancelled"}},
      {"outside", [](Stage& s, Button*) { s.engine.tap({100, 100}); }, {}},
      {"disabled", [](Stage& s, Button* b) {
         b->setEnabled(false);
         s.engine.tap({480, 320});
       }, {}},
      {"hidden", [](Stage& s, Button* b) {
         b->setVisible(false);
         s.engine.tap({480, 320});
       }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    Button* b = s.button(s.layer, {480, 320});
    c.act(s, b);
    EXPECT_EQ(s.log, c.expected);
  }
}

TEST(WidgetTest, ButtonSizeFollowsItsPictureUnlessToldOtherwise) {
  TestHome home;
  Button* plain = Button::create("newbluebtnbg.png");
  plain->setContentSize(Size(50, 50));
  EXPECT_EQ(plain->getContentSize(), Size(200, 60)) << "takes its picture's size";
  Button* kept = Button::create("tvka_rating.png");
  kept->ignoreContentAdaptWithSize(false);
  kept->setContentSize(Size(120, 90));
  EXPECT_EQ(kept->getContentSize(), Size(120, 90));
  Button* nine = Button::create("transparentbg_new.png", "transparentbg_new.png", "transparentbg_new.png");
  nine->setScale9Enabled(true);
  nine->setContentSize(Size(300, 80));
  EXPECT_EQ(nine->getContentSize(), Size(300, 80));
  EXPECT_EQ(nine->getRendererNormal()->getContentSize(), Size(300, 80));
}

TEST(WidgetTest, PressedActionShrinksWhilePressed) {
  Stage s;
  Button* b = s.button(s.layer, {480, 320});
  b->setPressedActionEnabled(true);
  b->setScale(2);
  s.engine.touchDown({480, 320});
  EXPECT_FLOAT_EQ(b->getScale(), 1.8f);
  s.engine.touchUp({480, 320});
  EXPECT_FLOAT_EQ(b->getScale(), 2.0f);
}

TEST(WidgetTest, ScrollViewDragsItsContentAndTakesThePressAway) {
  Stage s;
  ScrollView* row = ScrollView::create();
  row->setDirection(ScrollView::Direction::HORIZONTAL);
  row->setContentSize(Size(400, 100));
  row->setInnerContainerSize(Size(1000, 100));
  row->setPosition(Vec2(280, 270));
  s.layer->addChild(row);
  Button* b = s.button(row, {100, 50});  // on screen at (380, 320)
  EXPECT_EQ(row->getChildByTag(b->getTag()), b) << "content goes into the inner container";
  EXPECT_EQ(b->getParent(), row->getInnerContainer());

  s.engine.tap({380, 320});
  EXPECT_EQ(s.log, (std::vector<std::string>{"began", "ended", "click"}));
  s.log.clear();
  // Six moves to the left: the row scrolls and the press is gone.
  s.engine.drag({380, 320}, {260, 320}, 6);
  EXPECT_EQ(s.log.front(), "began");
  EXPECT_EQ(s.log.back(), "cancelled");
  EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "moved"), 6);
  EXPECT_NEAR(row->getInnerContainerPosition().x, -120, 1e-3);
  // It never scrolls past its ends.
  s.engine.drag({600, 320}, {-400, 320}, 4);
  EXPECT_NEAR(row->getInnerContainerPosition().x, -600, 1e-3);
  // A touch where the row hides the button (clipped away) reaches nothing.
  s.log.clear();
  row->jumpToLeft();
  b->setPosition(Vec2(600, 50));  // beyond the view's right edge
  s.engine.tap({880, 320});
  EXPECT_TRUE(s.log.empty());
}

TEST(WidgetTest, VerticalScrollViewStartsAtTheTopAndScrollsOverTime) {
  Stage s;
  ScrollView* v = ScrollView::create();
  v->setContentSize(Size(300, 200));
  v->setInnerContainerSize(Size(300, 600));
  s.layer->addChild(v);
  EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -400);
  v->jumpToBottom();
  EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, 0);
  v->scrollToTop(0.1f, true);
  s.engine.advanceMs(50);
  EXPECT_LT(v->getInnerContainerPosition().y, 0);
  EXPECT_GT(v->getInnerContainerPosition().y, -400);
  s.engine.advanceMs(100);
  EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -400);
  v->setInnerContainerSize(Size(300, 100));
  EXPECT_EQ(v->getInnerContainerSize(), Size(300, 200)) << "never smaller than the view";
}

TEST(WidgetTest, SliderFollowsTheFingerAndReportsItsEvents) {
  Stage s;
  Slider* slider = Slider::create();
  slider->loadBarTexture("sliderbg.png");
  slider->loadSlidBallTextures("tap_1_normal.png", "tap_1_pressed.png", "");
  slider->loadProgressBarTexture("filler_slider.png");
  slider->setScale9Enabled(true);
  slider->setCapInsets(Rect::ZERO);
  slider->setContentSize(Size(400, 6));
  slider->setPosition(480, 320);  // from x 280 to 680
  s.layer->addChild(slider);
  std::vector<std::string> events;
  slider->addEventListener([&](Ref*, Slider::EventType type) {
    static const char* names[] = {"changed", "down", "up", "cancel"};
    events.push_back(names[static_cast<int>(type)] +
                     (type == Slider::EventType::ON_PERCENTAGE_CHANGED ? " " + std::to_string(slider->getPercent()) : ""));
  });
  s.engine.touchDown({380, 320});
  s.engine.touchMove({580, 335});  // a little above the bar still drags
  s.engine.touchMove({900, 320});
  s.engine.touchUp({900, 320});
  EXPECT_EQ(events, (std::vector<std::string>{"down", "changed 25", "changed 75", "changed 100", "up"}));
  EXPECT_EQ(slider->getPercent(), 100);
  slider->setPercent(99);
  EXPECT_EQ(slider->getPercent(), 99);
  events.clear();
  s.engine.tap({480, 500});
  EXPECT_TRUE(events.empty());
}

TEST(WidgetTest, LoadingBarFillsFromItsSide) {
  TestHome home;
  LoadingBar* bar = LoadingBar::create("tvka_result_timerfill.png");
  bar->setScale9Enabled(true);
  bar->setContentSize(Size(400, 24));
  bar->setDirection(LoadingBar::Direction::RIGHT);
  bar->setPercent(25);
  Node* fill = bar->getChildren().front();
  EXPECT_FLOAT_EQ(fill->getContentSize().width, 100);
  EXPECT_FLOAT_EQ(fill->getBoundingBox().getMinX(), 300);
  bar->setDirection(LoadingBar::Direction::LEFT);
  EXPECT_FLOAT_EQ(fill->getBoundingBox().getMinX(), 0);
  bar->setPercent(150);
  EXPECT_FLOAT_EQ(bar->getPercent(), 100);
}
