// The engine's layout check on small scenes: one case per kind of finding,
// and the things a person cannot see that it must leave alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Button.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/LayoutCheck.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/WebView.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/TestHome.h"

using namespace plat;

namespace {

Label* text(const std::string& s, float x, float y, float size = 20) {
  Label* label = Label::createWithSystemFont(s, "helvetica.ttf", size);
  label->setPosition(x, y);
  return label;
}

// Sets the text colour itself, which is separate from the node colour that setColor() changes.
// Labels made by text() alone are white.
Label* inked(const std::string& s, float x, float y, const Color4B& colour, float size = 20) {
  Label* label = text(s, x, y, size);
  label->setTextColor(colour);
  return label;
}

// A layer of one colour at the origin of its parent, or where given.
LayerColor* ground(Layer* parent, const Color4B& colour, float width, float height, const Vec2& at = Vec2(0, 0)) {
  LayerColor* layer = LayerColor::create(colour, width, height);
  layer->setPosition(at);
  parent->addChild(layer);
  return layer;
}

// One scene and what the check must say about it. build fills an empty layer on a 960 x 640
// screen; findings is the exact list in its order, and an empty list means that nothing may be
// reported.
struct Case {
  const char* name;
  std::function<void(Layer*)> build;
  std::vector<std::string> findings;
};

TEST(LayoutCheckTest, FindsWhatAPersonWouldAndNothingElse) {
  testsupport::TestHome home;
  const Case cases[] = {
      {"a label inside its picture, on the screen", [](Layer* l) {
         Scale9Sprite* bar = Scale9Sprite::create("tvka_popup.png");
         bar->setContentSize(Size(300, 60));
         bar->setPosition(480, 320);
         bar->addChild(text("Fits well", 150, 30));
         l->addChild(bar);
       }, {}},
      {"text wider than the picture it sits on, said once over the ground beyond", [](Layer* l) {
         ground(l, Color4B(20, 40, 90, 255), 960, 640);
         Scale9Sprite* bar = Scale9Sprite::create("tvka_popup.png");
         bar->setContentSize(Size(60, 60));
         bar->setPosition(480, 320);
         // 19 characters take 228 points on a bar of 60, so the text sticks out by 84 on both
         // sides. That gives one finding, with no second one for crossing the bar's edge over the
         // ground. The bar has no name, so the message identifies it by the text it holds.
         bar->addChild(text("Far too long for it", 30, 30));
         l->addChild(bar);
       }, {"label \"Far too long for it\" runs outside Scale9Sprite (\"Far too long for it\")"}},
      {"text that wraps past the height its box was given", [](Layer* l) {
         // A line holds six letters, 72 of the 80 points, so no two of these words share one. Six
         // lines need 150 points where the box gives 30.
         Label* box = Label::createWithSystemFont("one two three four five six", "helvetica.ttf", 20, Size(80, 30));
         box->setPosition(480, 320);
         l->addChild(box);
       }, {"label \"one two three four five six\" runs outside its own box"}},
      {"text off the screen's edge", [](Layer* l) { l->addChild(text("Edge", 955, 320)); },
       {"label \"Edge\" runs off the screen"}},
      {"two labels over each other", [](Layer* l) {
         // "First" covers x 450 to 510 and "Second" 454 to 526, and their heights overlap by 20
         // points.
         l->addChild(text("First", 480, 320));
         l->addChild(text("Second", 490, 325));
       }, {"label \"First\" and label \"Second\" overlap"}},
      {"a button partly and a button wholly off the screen", [](Layer* l) {
         Button* partly = Button::create("tvka_popup.png");
         partly->setContentSize(Size(100, 40));
         // This button spans x 890 to 990 and loses 30 points beyond the edge at 960. The other
         // one starts at 1750. Unlike a label, a button wholly outside is still a finding, because
         // a player could not touch it.
         partly->setPosition(Vec2(940, 320));
         partly->setName("partly");
         l->addChild(partly);
         Button* wholly = Button::create("tvka_popup.png");
         wholly->setContentSize(Size(100, 40));
         wholly->setPosition(Vec2(1800, 320));
         wholly->setName("wholly");
         l->addChild(wholly);
       }, {"touchable Button \"partly\" lies partly off the screen", "touchable Button \"wholly\" lies off the screen"}},
      {"a label wholly off the screen is seen by nobody", [](Layer* l) { l->addChild(text("Away", 1500, 320)); }, {}},
      {"a label under a popup's overlay is not seen", [](Layer* l) {
         l->addChild(text("Under", 480, 320));
         l->addChild(text("Beneath", 490, 325));
         // The overlay is added last and so drawn over both labels. At an alpha of 230 it hides
         // them, and their overlap is no longer reported; the next case repeats the scene with 60,
         // where it is.
         l->addChild(LayerColor::create(Color4B(0, 0, 0, 230), 960, 640));
       }, {}},
      {"an overlay too light to hide hides nothing", [](Layer* l) {
         l->addChild(text("Under", 480, 320));
         l->addChild(text("Beneath", 490, 325));
         l->addChild(LayerColor::create(Color4B(0, 0, 0, 60), 960, 640));
       }, {"label \"Under\" and label \"Beneath\" overlap"}},
      {"a hidden label counts for nothing", [](Layer* l) {
         l->addChild(text("Shown", 480, 320));
         // Placed where it would overlap "Shown" if it were visible.
         Label* hidden = text("Hidden", 490, 325);
         hidden->setVisible(false);
         l->addChild(hidden);
       }, {}},
      {"dark text on a dark layer, light text on it, and dark text on a light one", [](Layer* l) {
         // Black fails on the dark green while the default white passes, and the same black passes
         // on the light layer. That layer starts at x 500, clear of the green one, so each label
         // has a single ground.
         LayerColor* green = ground(l, Color4B(20, 70, 30, 255), 300, 200);
         green->addChild(inked("Unreadable", 150, 150, Color4B(0, 0, 0, 255)));
         green->addChild(text("Readable", 150, 50));
         ground(l, Color4B(230, 230, 210, 255), 300, 200, Vec2(500, 0))
             ->addChild(inked("Ink", 150, 100, Color4B(0, 0, 0, 255)));
       }, {"label \"Unreadable\" has too little contrast with what lies behind it"}},
      {"red on maroon, white on amber, and a node colour that dims white text", [](Layer* l) {
         ground(l, Color4B(89, 53, 64, 255), 960, 100)->addChild(inked("Cheat", 100, 50, Color4B(255, 0, 0, 255)));
         ground(l, Color4B(224, 160, 32, 255), 300, 56, Vec2(330, 300))->addChild(text("Header", 150, 28));
         Label* tinted = text("Tinted", 600, 500);
         // The text colour stays white, but the node colour darkens what is drawn to a grey, so
         // contrast has to be judged on the resulting colour.
         tinted->setColor(Color3B(90, 90, 90));
         l->addChild(tinted);
       }, {"label \"Cheat\" has too little contrast with what lies behind it",
           "label \"Header\" has too little contrast with what lies behind it",
           "label \"Tinted\" has too little contrast with what lies behind it"}},
      {"faded text, and text under a dimming overlay drawn after it", [](Layer* l) {
         Label* faded = text("Faded", 100, 500);
         // An opacity of 60 out of 255 lets the ground make up three quarters of each letter, so
         // white text comes close to what lies behind it.
         faded->setOpacity(60);
         l->addChild(faded);
         l->addChild(text("Dimmed", 100, 300));
         // Drawn after both labels. It leaves 105 / 255, about 41 percent, of the white in
         // "Dimmed", which still has to pass.
         l->addChild(LayerColor::create(Color4B(0, 0, 0, 150), 960, 640));
       }, {"label \"Faded\" has too little contrast with what lies behind it"}},
      {"an outline gives dark text the light edge it needs", [](Layer* l) {
         LayerColor* night = ground(l, Color4B(10, 10, 40, 255), 960, 640);
         Label* outlined = inked("Outlined", 100, 500, Color4B(0, 0, 0, 255), 30);
         // Both labels are black on a nearly black ground and have the same size; the white
         // outline alone keeps this one out of the findings.
         outlined->enableOutline(Color4B(255, 255, 255, 255), 3);
         night->addChild(outlined);
         night->addChild(inked("Bare", 100, 300, Color4B(0, 0, 0, 255), 30));
       }, {"label \"Bare\" has too little contrast with what lies behind it"}},
      {"half the letters readable is not enough", [](Layer* l) {
         // Black text over a white-to-black ramp: about three letters in four
         // stand on a ground light enough for them, one picture, no edge.
         LayerGradient* ramp = LayerGradient::create(Color4B(255, 255, 255, 255), Color4B(0, 0, 0, 255), Vec2(1, 0));
         ramp->setContentSize(Size(500, 100));
         l->addChild(ramp);
         Label* ink = inked("Mostly readable text", 0, 50, Color4B(0, 0, 0, 255), 30);
         // Anchored at its left edge, the label runs from x 50 for 20 x 18 = 360 points, to 410 on
         // a ramp of 500. At its middle, x 230, the ground is still 54 percent white, so looking
         // there alone would miss the last letters, which stand on near black.
         ink->setAnchorPoint(Vec2(0, 0.5f));
         ink->setPosition(50, 50);
         ramp->addChild(ink);
       }, {"label \"Mostly readable text\" has too little contrast with what lies behind it"}},
      {"text too small to read at the design size, scales included", [](Layer* l) {
         l->addChild(text("Tiny", 100, 500, 8));
         l->addChild(text("Small enough", 400, 500, 11));
         Label* shrunk = text("Shrunk", 700, 500, 16);
         // 16 x 0.6 = 9.6 points is reported, while the unscaled 11 above is not, so the limit
         // lies between the two and applies after scaling.
         shrunk->setScale(0.6f);
         l->addChild(shrunk);
       }, {"label \"Tiny\" is too small to read", "label \"Shrunk\" is too small to read"}},
      {"a label across the edge of a picture beneath it, and one inside such a picture", [](Layer* l) {
         ground(l, Color4B(20, 40, 90, 255), 960, 640);
         // The tile spans y 250 to 350. The first label is centred on its upper edge and reaches
         // from 337.5 to 362.5, half on and half off; the second stays within 287.5 to 312.5. The
         // ground below fills the screen and adds no edge of its own.
         ground(l, Color4B(110, 20, 30, 255), 200, 100, Vec2(100, 250))->setName("tile");
         l->addChild(text("Half on the tile", 200, 350));
         l->addChild(text("In", 200, 300));
       }, {"label \"Half on the tile\" crosses the edge of LayerColor \"tile\""}},
      {"a picture drawn over part of a label, and one over all of it", [](Layer* l) {
         ground(l, Color4B(20, 40, 90, 255), 960, 640);
         l->addChild(text("Partly covered", 300, 300, 30));
         Sprite* badge = Sprite::create("tvka_profile.png");
         badge->setName("badge");
         // The label covers x 174 to 426, and the badge, added later, is drawn over part of it.
         // Added before the label, it would be a picture beneath the text instead.
         badge->setPosition(240, 300);
         l->addChild(badge);
         // The native page covers what lies under it, though it is no sprite.
         l->addChild(text("Under the page", 700, 100));
         WebView* page = WebView::create();
         page->setContentSize(Size(300, 200));
         // The page covers the whole label, which then counts as not seen; a page over just a part
         // of it would be a finding like the badge's.
         page->setPosition(700, 100);
         l->addChild(page);
         page->loadURL("https://tivoka.test/page");
       }, {"label \"Partly covered\" lies partly under Sprite \"badge\""}},
      {"an edge seen through a light overlay, and none through a near-opaque one", [](Layer* l) {
         ground(l, Color4B(20, 40, 90, 255), 480, 640);
         ground(l, Color4B(90, 40, 20, 255), 480, 640, Vec2(480, 0))->setName("right");
         // The two grounds meet at x 480, right behind the middle of both labels. An alpha of 150
         // lets 41 percent of them through and the seam shows; 240 in the upper half lets through
         // 6 percent, and the seam no longer counts.
         ground(l, Color4B(0, 0, 0, 150), 960, 320)->addChild(text("Light veil", 480, 160));
         ground(l, Color4B(0, 0, 0, 240), 960, 320, Vec2(0, 320))->addChild(text("Dark veil", 480, 160));
       }, {"label \"Light veil\" crosses the edge of LayerColor \"right\""}},
      {"a button whose picture meets the screen's edge, and one just clear of it", [](Layer* l) {
         for (auto [name, left] : {std::pair{"against", 0.0f}, std::pair{"clear", 3.0f}}) {
           Button* button = Button::create("tvka_popup.png");
           button->setScale9Enabled(true);
           button->setContentSize(Size(100, 40));
           // "against" spans x 0 to 100 and touches the edge without passing it; "clear" starts at
           // 3, and that gap is enough. The different heights keep the two buttons apart.
           button->setPosition(Vec2(left + 50, name[0] == 'a' ? 160 : 480));
           button->setName(name);
           l->addChild(button);
         }
         // A list or a layer that takes touches may fill the screen.
         ScrollView* list = ScrollView::create();
         list->setContentSize(Size(960, 100));
         list->addChild(LayerColor::create(Color4B(200, 200, 200, 255), 960, 100));
         l->addChild(list);
       }, {"touchable Button \"against\" is cut by the screen's edge"}},
      {"rows a scrolling list holds beyond its edge", [](Layer* l) {
         ScrollView* list = ScrollView::create();
         list->setContentSize(Size(300, 100));
         list->setPosition(Vec2(300, 300));
         list->addChild(text("Row shown", 150, 50));
         // Lands at y 300 - 400 = -100, far below the list's lower edge at 300. A scrolling list
         // may hold such rows, so neither the list's edge nor the screen's leads to a finding.
         list->addChild(text("Row below", 150, -400));
         l->addChild(list);
       }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, so no scene is left over from the one before.
    testsupport::EngineDriver engine;
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    c.build(layer);
    engine.run(scene);
    // Compares whole lists, so an extra finding or a different order fails as well as a missing
    // one.
    EXPECT_EQ(checkLayout(scene, Size(960, 640)), c.findings);
  }
}

}  // namespace
