#include <gtest/gtest.h>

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
  EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("tvka_popup.png"), popup->getTexture());
  EXPECT_EQ(Sprite::create("no_such_picture.png"), nullptr);
  EXPECT_EQ(MenuItemImage::create("no_such_picture.png", "tvka_popup.png"), nullptr);
}

TEST(SpriteTest, SheetsBringTheirFramesAndCardsFollowTheRule) {
  TestHome home;
  auto* frames = SpriteFrameCache::getInstance();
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
  EXPECT_EQ(Sprite::createWithSpriteFrameName("Heart_14.png"), nullptr);
  ASSERT_TRUE(frames->addSpriteFramesWithFile("Plist_Tuvek_1.plist"));
  ASSERT_TRUE(frames->addSpriteFramesWithFile("Plist_Tuvek_2.plist"));
  EXPECT_NE(frames->getSpriteFrameByName("9loading.png"), nullptr);
  EXPECT_NE(frames->getSpriteFrameByName("9patchpopup.png"), nullptr);
  frames->removeSpriteFrames();
  EXPECT_EQ(frames->getSpriteFrameByName("9loading.png"), nullptr);
}

TEST(SpriteTest, NewTextureKeepsTheSpritesSizeAndUnusedTexturesGo) {
  TestHome home;
  RefPtr<Sprite> avatar = Sprite::create("player_male.png");
  ASSERT_NE(avatar.get(), nullptr);
  avatar->setScale(0.5f);
  RefPtr<Image> picture(Image::create(300, 200, Color4B(10, 20, 30, 255)));
  Texture2D* downloaded = TextureCache::getInstance()->addImage(picture.get(), "downloaded");
  avatar->setTexture(downloaded);
  EXPECT_EQ(avatar->getContentSize(), Size(128, 128));
  EXPECT_EQ(avatar->getTexture(), downloaded);
  Sprite::create("tvka_glowbg.png");  // held by nothing once the frame's pool empties
  AutoreleasePool::getInstance()->clear();
  TextureCache::getInstance()->removeUnusedTextures();
  EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("tvka_glowbg.png"), nullptr);
  EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("downloaded"), downloaded);
  EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("player_male.png"), nullptr)
      << "the avatar no longer shows it";
}
