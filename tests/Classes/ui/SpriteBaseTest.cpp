// Pictures and nine-slice pictures by key, the button picture paths,
// pictures from files and the circular mask.
#include "Classes/ui/SpriteBase.h"

#include <gtest/gtest.h>

#include "Classes/ui/Mask.h"
#include "Classes/ui/Scale9SpriteBase.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/DrawNode.h"
#include "platform/engine/Image.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/TextureCache.h"
#include "tests/Classes/ui/UiTestSupport.h"

namespace {

class SpriteBaseTest : public ::testing::Test, public uitest::UiFixtureBase {};

// One key can be answered from two caches, so each step first sets or checks what the texture
// cache holds and then looks the key up.
TEST_F(SpriteBaseTest, TextureFirstThenSpriteFrame) {
  plat::TextureCache* textures = plat::TextureCache::getInstance();
  ASSERT_NE(nullptr, textures->addImage("player_male.png"));

  SpriteBase* fromTexture = SpriteBase::spriteWithKey("player_male.png");
  ASSERT_NE(nullptr, fromTexture);
  EXPECT_EQ(textures->getTextureForKey("player_male.png"), fromTexture->getTexture());
  // No sprite frame means that the picture was built on the texture itself, though the loaded
  // sheets may hold frames too.
  EXPECT_EQ(nullptr, fromTexture->getSpriteFrame());
  EXPECT_EQ(plat::Size(128, 128), fromTexture->getContentSize());
  EXPECT_TRUE(fromTexture->getActive());
  EXPECT_FALSE(fromTexture->isTouchDragged());

  // Only the sheet knows this one.
  ASSERT_EQ(nullptr, textures->getTextureForKey("dealer.png"));
  SpriteBase* fromFrame = SpriteBase::spriteWithKey("dealer.png");
  ASSERT_NE(nullptr, fromFrame);
  EXPECT_EQ(plat::SpriteFrameCache::getInstance()->getSpriteFrameByName("dealer.png"),
            fromFrame->getSpriteFrame());

  // A registered texture wins over a frame of the same name.
  ASSERT_NE(nullptr, textures->addImage("dealer.png"));
  // The same key gave a frame-based sprite a few lines up. The answer depends on what is
  // registered at the moment of the call, so loading a texture later changes what new sprites
  // show, while sprites already made are separate objects.
  SpriteBase* both = SpriteBase::spriteWithKey("dealer.png");
  ASSERT_NE(nullptr, both);
  EXPECT_EQ(nullptr, both->getSpriteFrame());
  EXPECT_EQ(textures->getTextureForKey("dealer.png"), both->getTexture());
}

TEST_F(SpriteBaseTest, UnknownKeysGiveNull) {
  EXPECT_EQ(nullptr, SpriteBase::spriteWithKey("no_such_picture.png"));
  EXPECT_EQ(nullptr, SpriteBase::spriteWithKey(""));
  // In the app's package but in neither cache: the look-up does not load files.
  plat::SpriteFrameCache::getInstance()->removeSpriteFrameByName("tvka_popup.png");
  EXPECT_EQ(nullptr, SpriteBase::spriteWithKey("tvka_popup.png"));
  // The failed look-up must leave no trace either: had it loaded the file on the way, the texture
  // would now be registered.
  EXPECT_EQ(nullptr, plat::TextureCache::getInstance()->getTextureForKey("tvka_popup.png"));
}

TEST_F(SpriteBaseTest, ButtonPicturePaths) {
  // The group goes in front of ".png". For "private" that happens for whatever name is given and
  // at each occurrence, so "a.png.png" becomes "a" + "private.png" + "private.png". "classic" and
  // "pro" do it for the four btn_ names in this table and leave "icon.png" as it is. A name
  // without ".png" passes through unchanged.
  const struct {
    const char* group;
    const char* name;
    const char* expected;
  } builtIn[] = {
      {"private", "btn_image.png", "btn_imageprivate.png"},
      {"classic", "btn_bg.png", "btn_bgclassic.png"},
      {"pro", "btn_text.png", "btn_textpro.png"},
      {"pro", "btn_tap_glow.png", "btn_tap_glowpro.png"},
      {"pro", "icon.png", "icon.png"},  // outside the four names
      {"private", "icon.png", "iconprivate.png"},
      {"private", "a.png.png", "aprivate.pngprivate.png"},  // every ".png"
      {"classic", "btn_bg.jpg", "btn_bg.jpg"},
  };
  // The group and name are printed on failure, since the rows share one line number.
  for (const auto& c : builtIn) {
    EXPECT_EQ(c.expected, FileUtil::getImageForGroupandName(c.group, c.name)) << c.group << c.name;
  }

  // Once unpacked, the folder the hub recorded for the group.
  hub.unzipped = true;
  hub.folders["classic"] = "/data/buttons/classic/";
  // Folder and name are simply joined, with no group put into the name, so the recorded folder has
  // to end with a slash. Names outside the four btn_ ones come from the folder as well.
  EXPECT_EQ("/data/buttons/classic/btn_bg.png", FileUtil::getImageForGroupandName("classic", "btn_bg.png"));
  EXPECT_EQ("/data/buttons/classic/icon.png", FileUtil::getImageForGroupandName("classic", "icon.png"));
}

TEST_F(SpriteBaseTest, ButtonPathsWithoutAHub) {
  // The slot is emptied while the fixture's hub still exists. Its destructor installs null again,
  // so nothing has to be put back afterwards.
  UiHub::install(nullptr);
  EXPECT_EQ("btn_bgpro.png", FileUtil::getImageForGroupandName("pro", "btn_bg.png"));
}

TEST_F(SpriteBaseTest, UiImagesComeFromTheResourcesOnly) {
  // An empty key gives null even when the resources are asked for.
  EXPECT_EQ(nullptr, ImagePaths::getUIImageForKey("", true));
  EXPECT_EQ(nullptr, ImagePaths::getUIImageForKey("tvka_popup.png", false));  // no theme folder
  plat::Image* packaged = ImagePaths::getUIImageForKey("tvka_popup.png", true);
  ASSERT_NE(nullptr, packaged);
  EXPECT_EQ(600, packaged->getWidth());
  EXPECT_EQ(400, packaged->getHeight());
  EXPECT_EQ(nullptr, ImagePaths::getUIImageForKey("missing.png", true));

  // A real picture file.
  plat::Image* drawn = plat::Image::create(7, 5, plat::Color4B(10, 20, 30, 255));
  ASSERT_TRUE(drawn->saveToFile(home.file("avatar.png")));
  plat::Image* file = ImagePaths::getUIImageForKey(home.file("avatar.png"), true);
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(7, file->getWidth());
  EXPECT_EQ((plat::Color4B(10, 20, 30, 255)), file->pixelAt(3, 2));

  // This file exists but cannot be decoded, which is a different failure from the missing file
  // above. Callers get null for both.
  testsupport::writeWholeFile(home.file("broken.png"), "not a picture");
  EXPECT_EQ(nullptr, ImagePaths::getUIImageForKey(home.file("broken.png"), true));
}

TEST_F(SpriteBaseTest, SpritesFromFiles) {
  SpriteData* sprite = SpriteData::create("player_male.png");
  ASSERT_NE(nullptr, sprite);
  EXPECT_EQ(plat::Size(128, 128), sprite->getContentSize());
  // A file that cannot be found gives null, not an empty sprite, so callers have to check the
  // result.
  EXPECT_EQ(nullptr, SpriteData::create("missing.png"));
}

// ---------------------------------------------------------------- nine-slice by key, mask

TEST_F(SpriteBaseTest, NineSliceFromATextureRegistersAFrame) {
  plat::SpriteFrameCache* frames = plat::SpriteFrameCache::getInstance();
  plat::TextureCache* textures = plat::TextureCache::getInstance();
  ASSERT_NE(nullptr, textures->addImage("player_male.png"));
  // With any earlier frame gone, and the next check proving it, a frame found after the look-up
  // can only have been registered by it.
  frames->removeSpriteFrameByName("player_male.png");
  ASSERT_EQ(nullptr, frames->getSpriteFrameByName("player_male.png"));

  Scale9SpriteBase* panel = Scale9SpriteBase::scale9SpriteWithKey("player_male.png");
  ASSERT_NE(nullptr, panel);
  EXPECT_TRUE(panel->getActive());
  EXPECT_FALSE(panel->isTouchDragged());
  EXPECT_EQ(textures->getTextureForKey("player_male.png"), panel->getTexture());
  plat::SpriteFrame* frame = frames->getSpriteFrameByName("player_male.png");
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(textures->getTextureForKey("player_male.png"), frame->getTexture());
  // The registered frame covers the whole 128 x 128 texture. Later look-ups of this name in the
  // frame cache will therefore find the full picture.
  EXPECT_EQ(plat::Rect(0, 0, 128, 128), frame->getRect());

  // From a sheet's frame; nothing for an unknown key.
  Scale9SpriteBase* fromFrame = Scale9SpriteBase::scale9SpriteWithKey("newbluebtnbg.png");
  ASSERT_NE(nullptr, fromFrame);
  // A key known to the sheet uses the sheet's shared texture, so the panel holds the same texture
  // object as the frame.
  EXPECT_EQ(frames->getSpriteFrameByName("newbluebtnbg.png")->getTexture(), fromFrame->getTexture());
  EXPECT_EQ(nullptr, Scale9SpriteBase::scale9SpriteWithKey("no_such_picture.png"));
  EXPECT_EQ(nullptr, Scale9SpriteBase::scale9SpriteWithKey(""));
}

// Records the polygons a node draws.
class PolygonRecorder : public plat::Renderer {
 public:
  // One drawPolygon() call as it arrived. The transform is not kept, so the points are in whatever
  // coordinates the node passed.
  struct Polygon {
    std::vector<plat::Vec2> points;
    plat::Color4F fill, border;
    float borderWidth;
  };
  std::vector<Polygon> polygons;
  void drawPolygon(const plat::AffineTransform&, const std::vector<plat::Vec2>& points, const plat::Color4F& fill,
                   float borderWidth, const plat::Color4F& border) override {
    // The values follow the order of the struct's fields, border before borderWidth, while the
    // parameters come the other way round. Reordering the fields means changing this line too.
    polygons.push_back({points, fill, border, borderWidth});
  }
  // The remaining drawing calls are accepted and dropped. A stencil drawn by other means than a
  // polygon would leave the list empty and fail the count in the test below.
  void fillRect(const plat::AffineTransform&, const plat::Rect&, const plat::Color4F&) override {}
  void fillGradient(const plat::AffineTransform&, const plat::Rect&, const plat::Color4F&, const plat::Color4F&,
                    const plat::Vec2&) override {}
  void drawImage(const plat::AffineTransform&, const plat::Image&, const plat::Rect&, const plat::Rect&,
                 const plat::Color4F&, bool, bool) override {}
  void drawNineSlice(const plat::AffineTransform&, const plat::Image&, const plat::Rect&, const plat::Insets&,
                     const plat::Rect&, const plat::Color4F&) override {}
  void drawSegment(const plat::AffineTransform&, const plat::Vec2&, const plat::Vec2&, float,
                   const plat::Color4F&) override {}
  void drawText(const plat::AffineTransform&, const plat::TextBlock&, const plat::Color4F&, float,
                const plat::Color4F&) override {}
  void pushClip(const plat::AffineTransform&, const std::vector<plat::Vec2>&) override {}
  void popClip() override {}
  void beginStencil(float) override {}
  void endStencil(bool) override {}
  void popStencil() override {}
};

TEST_F(SpriteBaseTest, CircularMaskOutline) {
  // The plain round leaves the second argument out, so it also checks that the default is a mask
  // that is not inverted.
  for (bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "inverted" : "plain");
    plat::ClippingNode* clip = inverted ? Mask::getInstance()->getCircularMask(40, true)
                                        : Mask::getInstance()->getCircularMask(40);
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(inverted, clip->isInverted());
    EXPECT_EQ(plat::Vec2(0.5f, 0.5f), clip->getAnchorPoint());
    // The middle of the 960 x 640 screen: the mask comes already placed there, and a caller that
    // wants it elsewhere must move it.
    EXPECT_EQ(plat::Vec2(480, 320), clip->getPosition());
    auto* stencil = dynamic_cast<plat::DrawNode*>(clip->getStencil());
    ASSERT_NE(nullptr, stencil);
    EXPECT_EQ(2.0f, stencil->getLineWidth());

    PolygonRecorder recorder;
    // The stencil is drawn directly into the recorder, with no frame run. The identity transform
    // adds no shift or scale to the outline.
    stencil->draw(recorder, plat::AffineTransform::IDENTITY, plat::DrawState());
    ASSERT_EQ(1u, recorder.polygons.size());
    // A full turn is about 6.283 rad, or roughly 126 steps of 0.05. The remaining points of the
    // 200 go over the first part of the circle again, so the outline still has the right shape.
    const PolygonRecorder::Polygon& outline = recorder.polygons[0];
    // 0.05 rad steps while below 10 rad: 200 points, more than once round.
    ASSERT_EQ(200u, outline.points.size());
    // The first point is at angle 0, that is (40 * cos 0, 40 * sin 0).
    EXPECT_EQ(plat::Vec2(40, 0), outline.points[0]);
    for (const plat::Vec2& p : outline.points) EXPECT_NEAR(40.0f, p.length(), 1e-3);
    // With a fill alpha of 0 the polygon's inside is transparent, and the visible part of the
    // drawing is its white border, 2 wide.
    EXPECT_EQ(0.0f, outline.fill.a);
    EXPECT_EQ(2.0f, outline.borderWidth);
    EXPECT_EQ(plat::Color4F(1, 1, 1, 1), outline.border);
  }
  EXPECT_EQ(Mask::getInstance(), Mask::getInstance());
}

}  // namespace
