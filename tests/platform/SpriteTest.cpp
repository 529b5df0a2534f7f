/*
 * Checks how pictures get from the asset manifest to sprites. Sprites are made by file name or by
 * the frame name of a loaded sheet, and their textures are looked up in the texture cache. Other
 * tests skip the sprite, paint a placeholder straight from its manifest entry and probe single
 * pixels for shape and fade. The last follows texture lifetime, where the order of emptying the
 * pool and purging the cache matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/AssetManifest.h"
#include "platform/engine/Image.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"
#include "tests/support/TestHome.h"

using namespace plat;
using testsupport::TestHome;

TEST(SpriteTest, ListedPicturesLoadWithTheirSizeUnlistedOnesFail) {
  TestHome home;
  Sprite* popup = Sprite::create("tvka_popup.png");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getContentSize(), Size(600, 400));
  EXPECT_EQ(popup->getAnchorPoint(), Vec2(0.5f, 0.5f));
  // The cache files the texture under the name the sprite was created with.
  EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("tvka_popup.png"), popup->getTexture());
  EXPECT_EQ(Sprite::create("no_such_picture.png"), nullptr);
  // A missing first picture makes the whole item fail, even though the second one is listed.
  EXPECT_EQ(MenuItemImage::create("no_such_picture.png", "tvka_popup.png"), nullptr);
}

// The ten avatars the offline engine hands its bots all load, each with its
// own number and colour, so no two seats look alike.
TEST(SpriteTest, TheTenAvatarsLoadEachWithItsOwnMark) {
  TestHome home;
  std::vector<std::pair<std::string, std::string>> looks;
  for (int n = 1; n <= 10; ++n) {
    const std::string name = "guest_avatar_" + std::to_string(n) + ".png";
    SCOPED_TRACE(name);
    EXPECT_NE(Sprite::create(name), nullptr);
    const PictureSpec* spec = AssetManifest::getInstance()->picture(name);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->text, std::to_string(n));
    const Color4B c = spec->colour;
    const std::string colour = std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    // Each colour is compared with those before it, so the ten avatars give 45 pairs. Alpha is
    // left out, so two colours that differ just in alpha count as the same.
    for (const auto& [other, otherColour] : looks) EXPECT_NE(colour, otherColour) << "the colour of " << other;
    looks.emplace_back(name, colour);
  }
}

TEST(SpriteTest, SheetsBringTheirFramesAndCardsFollowTheRule) {
  TestHome home;
  auto* frames = SpriteFrameCache::getInstance();
  // Asked before the sheet is loaded: the name is good, but its frame is not there yet.
  EXPECT_EQ(Sprite::createWithSpriteFrameName("Heart_12.png"), nullptr);
  ASSERT_TRUE(frames->addSpriteFramesWithFile("cards.plist"));
  EXPECT_FALSE(frames->addSpriteFramesWithFile("missing.plist"));
  for (const char* name : {"Club_1.png", "Diamond_10.png", "Heart_12.png", "Spade_13.png",
                           "Card_joker.png", "Card_background.png"}) {
    SCOPED_TRACE(name);
    Sprite* card = Sprite::createWithSpriteFrameName(name);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getContentSize(), Size(100, 140));
  }
  // Rank 13 was found above, and 14 is past the end of the suit.
  EXPECT_EQ(Sprite::createWithSpriteFrameName("Heart_14.png"), nullptr);
  ASSERT_TRUE(frames->addSpriteFramesWithFile("Plist_Tuvek_1.plist"));
  ASSERT_TRUE(frames->addSpriteFramesWithFile("Plist_Tuvek_2.plist"));
  EXPECT_NE(frames->getSpriteFrameByName("9loading.png"), nullptr);
  EXPECT_NE(frames->getSpriteFrameByName("9patchpopup.png"), nullptr);
  // Takes the frames out of the cache, so a name found just before is unknown again.
  frames->removeSpriteFrames();
  EXPECT_EQ(frames->getSpriteFrameByName("9loading.png"), nullptr);
}

// Where a placeholder is clear and where it is painted (x from the left, y
// from the top), for the shapes that leave parts of their picture clear.
TEST(SpriteTest, PlaceholderPointersAndSideMarginsLeaveTheirCornersClear) {
  TestHome home;
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> clear, painted;
  };
  const Case cases[] = {
      {"tvka_bonus_type1.png", {{3, 75}, {106, 75}, {3, 2}}, {{55, 75}, {15, 75}, {94, 75}}},  // 10 clear each side
      {"tvka_friend_request_message_arrow.png", {{1, 1}, {22, 1}}, {{12, 11}, {2, 13}, {21, 13}}},  // points up
      {"tvka_chat_arrow.png", {{1, 14}, {14, 14}}, {{8, 3}, {1, 1}, {14, 1}}},                      // points down
      {"tvka_chat_popcyan_arrow.png", {{18, 1}, {18, 18}}, {{4, 10}, {1, 1}, {1, 18}}},             // points right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureSpec* spec = AssetManifest::getInstance()->picture(c.name);
    ASSERT_NE(spec, nullptr);
    // The caller owns the painted picture, hence the release at the end of the loop.
    Image* picture = paintPlaceholder(*spec);
    for (const auto& [x, y] : c.clear) EXPECT_EQ(picture->pixelAt(x, y).a, 0) << x << "," << y;
    // Painted means an alpha of at least 201, so a probe need not be fully opaque.
    for (const auto& [x, y] : c.painted) EXPECT_GT(picture->pixelAt(x, y).a, 200) << x << "," << y;
    picture->release();
  }
}

// A glow behind a popup or a tile is strongest in its middle and fades to
// nothing at its rim, so where a box or the screen's edge cuts it no hard
// edge shows.
TEST(SpriteTest, AGlowFadesFromItsMiddleToNothingAtItsRim) {
  TestHome home;
  for (const char* name : {"tvka_glowbg.png", "glow.png"}) {
    SCOPED_TRACE(name);
    const PictureSpec* spec = AssetManifest::getInstance()->picture(name);
    ASSERT_NE(spec, nullptr);
    ASSERT_EQ(spec->shape, PictureSpec::Shape::GLOW);
    Image* glow = paintPlaceholder(*spec);
    const int w = glow->getWidth(), h = glow->getHeight();
    const int middle = glow->pixelAt(w / 2, h / 2).a;
    // The middle carries the alpha of the manifest colour, give or take one step of rounding.
    EXPECT_NEAR(middle, spec->colour.a, 1);
    // Strong near the middle, faint well before the rim: a fade, not a disc.
    EXPECT_GE(glow->pixelAt(w / 2 + w * 3 / 20, h / 2).a, middle * 7 / 10);
    // Four tenths of the width is 80 percent of the way to the rim. With a width of 200 the probe
    // is at x = 180, and a middle alpha of 200 allows at most 66 there. Multiplying before
    // dividing keeps the fraction from becoming 0 in whole numbers.
    EXPECT_LE(glow->pixelAt(w / 2 + w * 4 / 10, h / 2).a, middle / 3);
    EXPECT_LE(glow->pixelAt(w / 2, h / 2 + h * 4 / 10).a, middle / 3);
    // Walks from the middle to each of the four edges, one pixel at a time, and lets the alpha
    // stay level or fall but not rise.
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}) {
      // Starting at 255 lets the first pixel pass whatever its alpha is.
      int x = w / 2, y = h / 2, last = 255;
      while (x >= 0 && x < w && y >= 0 && y < h) {
        EXPECT_LE(glow->pixelAt(x, y).a, last) << x << "," << y;
        last = glow->pixelAt(x, y).a;
        x += dx;
        y += dy;
      }
      // When the walk leaves the picture, this still holds the alpha of the outermost pixel.
      EXPECT_LE(last, 1) << "at the rim, going " << dx << "," << dy;
    }
    EXPECT_EQ(glow->pixelAt(0, 0).a, 0);
    glow->release();
  }
}

TEST(SpriteTest, NewTextureKeepsTheSpritesSizeAndUnusedTexturesGo) {
  TestHome home;
  // The RefPtr keeps the avatar, and with it the texture it shows, through the emptying of the
  // pool below.
  RefPtr<Sprite> avatar = Sprite::create("player_male.png");
  ASSERT_NE(avatar.get(), nullptr);
  avatar->setScale(0.5f);
  RefPtr<Image> picture(Image::create(300, 200, Color4B(10, 20, 30, 255)));
  Texture2D* downloaded = TextureCache::getInstance()->addImage(picture.get(), "downloaded");
  avatar->setTexture(downloaded);
  // The new texture is 300 by 200, yet the size stays that of the first picture. The scale of 0.5
  // does not enter into the content size.
  EXPECT_EQ(avatar->getContentSize(), Size(128, 128));
  EXPECT_EQ(avatar->getTexture(), downloaded);
  Sprite::create("tvka_glowbg.png");  // held by nothing once the frame's pool empties
  // Must come before the purge: until the pool is emptied it still holds the glow sprite, whose
  // texture would then count as used.
  AutoreleasePool::getInstance()->clear();
  TextureCache::getInstance()->removeUnusedTextures();
  EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("tvka_glowbg.png"), nullptr);
  // The avatar shows this texture, so the purge leaves it.
  EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("downloaded"), downloaded);
  EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("player_male.png"), nullptr)
      << "the avatar no longer shows it";
}
