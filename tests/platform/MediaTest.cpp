/*
 * Tests pictures, dictionary files, sound effects, web views, radial timers and clipping through
 * their public calls. pngOf and jpegOf encode small pictures in memory, and withSize forges a
 * PNG's dimensions, so the image tests need no picture files of their own. Several tests use
 * shared singletons such as the texture cache and the effect player, and each sets up a TestHome
 * first.
 */
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/DrawNode.h"
#include "platform/engine/EffectPlayer.h"
#include "platform/engine/Image.h"
#include "platform/engine/Layer.h"
#include "platform/engine/ProgressTimer.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
#include "platform/engine/Value.h"
#include "platform/engine/WebView.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/TestHome.h"

using namespace plat;
using testsupport::EngineDriver;
using testsupport::TestHome;

namespace {

std::string pngOf(int w, int h) {
  RefPtr<Image> image(Image::create(w, h, Color4B(200, 10, 10, 255)));
  // One pixel with a very low alpha: multiplied by 4 / 255, its colours would all round to 0, so
  // getting 1, 2, 3 back shows that they were stored unchanged.
  image->setPixel(0, 0, Color4B(1, 2, 3, 4));
  std::string bytes;
  EXPECT_TRUE(image->encodePng(&bytes));
  return bytes;
}

std::string jpegOf(int w, int h) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and may replace it while it grows, so out and size are
  // final after jpeg_finish_compress(). The caller owns the buffer, hence the copy into bytes and
  // the free() below.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(w);
  info.image_height = static_cast<JDIMENSION>(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3, 0);
  for (int x = 0; x < w; ++x) row[x * 3 + 2] = 220;  // blue
  while (info.next_scanline < info.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&info);
  free(out);
  return bytes;
}

uint32_t crc32(const unsigned char* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // 0u - (c & 1u) is all ones when the lowest bit is set and 0 otherwise, so the constant is
    // mixed in without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// The same PNG claiming other dimensions, with a valid header checksum.
std::string withSize(std::string png, uint32_t w, uint32_t h) {
  auto put = [&](size_t at, uint32_t v) {
    // PNG numbers are stored with the high byte first: i = 0 writes bits 24 to 31.
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
  };
  put(16, w);
  put(20, h);
  // The checksum comes last because it covers the new size: 17 bytes from offset 12, the 4 of the
  // chunk type and the 13 of header data. It is stored right behind them, at 12 + 17 = 29.
  put(29, crc32(reinterpret_cast<const unsigned char*>(png.data()) + 12, 17));
  return png;
}

}  // namespace

TEST(ImageTest, DecodesPngAndJpegAndRefusesBadData) {
  TestHome home;
  const std::string png = pngOf(30, 20), jpeg = jpegOf(16, 8);
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    int w, h;
  };
  // 33 bytes is the 8-byte signature plus the 25-byte header chunk, so that case has a valid start
  // and no pixels. The two false sizes carry a matching checksum, so a mismatch there cannot be
  // what refuses them; 5000 x 5000 is 25 million pixels.
  const Case cases[] = {
      {"png", png, true, 30, 20},
      {"jpeg", jpeg, true, 16, 8},
      {"empty", "", false, 0, 0},
      {"random bytes", std::string("\x12\x34 not a picture at all"), false, 0, 0},
      {"png cut in half", png.substr(0, png.size() / 2), false, 0, 0},
      {"png header only", png.substr(0, 33), false, 0, 0},
      {"jpeg cut in half", jpeg.substr(0, jpeg.size() / 2), false, 0, 0},
      {"png claiming 20000 x 20000", withSize(png, 20000, 20000), false, 0, 0},
      {"png claiming 5000 x 5000 (too many pixels)", withSize(png, 5000, 5000), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<Image> image(new Image());
    // new gives the image a reference and RefPtr adds its own; dropping the first leaves RefPtr as
    // the sole owner.
    image->release();
    bool ok = image->initWithImageData(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(ok, c.ok) << image->lastError();
    // A refused picture must report 0 x 0, even where its header could be read, and give a reason
    // in lastError().
    EXPECT_EQ(image->getWidth(), c.w);
    EXPECT_EQ(image->getHeight(), c.h);
    if (!c.ok) {
      EXPECT_FALSE(image->lastError().empty());
    }
  }
  RefPtr<Image> decoded(new Image());
  decoded->release();
  ASSERT_TRUE(decoded->initWithImageData(reinterpret_cast<const unsigned char*>(png.data()), png.size()));
  EXPECT_EQ(decoded->pixelAt(0, 0), Color4B(1, 2, 3, 4));
  EXPECT_EQ(decoded->pixelAt(5, 5), Color4B(200, 10, 10, 255));
  RefPtr<Image> blue(new Image());
  blue->release();
  ASSERT_TRUE(blue->initWithImageData(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size()));
  Color4B p = blue->pixelAt(3, 3);
  // JPEG is lossy, so the blue of 220 is checked by bounds and not exactly.
  EXPECT_LT(p.r, 30);
  EXPECT_GT(p.b, 190);
}

TEST(ImageTest, RealFilesLoadThroughTheTextureCacheAndTheirSpritesTakeTheirSize) {
  TestHome home;
  std::string path = home.file("avatar.png");
  ASSERT_TRUE(FileUtils::getInstance()->writeFileAtomically(path, pngOf(64, 48)));
  Sprite* avatar = Sprite::create(path);
  ASSERT_NE(avatar, nullptr);
  EXPECT_EQ(avatar->getContentSize(), Size(64, 48));
  std::string broken = home.file("broken.jpg");
  ASSERT_TRUE(FileUtils::getInstance()->writeFileAtomically(broken, jpegOf(8, 8).substr(0, 100)));
  EXPECT_EQ(Sprite::create(broken), nullptr);
  // A failed load must not leave an entry under its path, or a later lookup would find a texture
  // that never decoded.
  EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(broken), nullptr);
}

TEST(DictionaryFileTest, RoundTripsNestedValuesAndReadsBadFilesAsEmpty) {
  TestHome home;
  ValueMap map;
  // The angle brackets and the ampersand have to be escaped in the XML and the multi-byte text
  // kept byte for byte, or the comparison with back fails.
  map["PDM_PLIST_KEY"] = ValueVector{Value("Hi <all> & good luck"), Value("\xE0\xA4\xA8\xE0\xA4\xAE")};
  map["count"] = Value(3);
  map["ratio"] = Value(1.5);
  map["on"] = Value(true);
  map["nested"] = ValueMap{{"a", Value("b")}};
  std::string path = home.file("PDM_PLIST_NAME");
  ASSERT_TRUE(FileUtils::getInstance()->writeToFile(map, path));
  ValueMap back = FileUtils::getInstance()->getValueMapFromFile(path);
  EXPECT_EQ(back, map);
  EXPECT_EQ(back["PDM_PLIST_KEY"].asValueVector().size(), 2u);
  EXPECT_EQ(back["count"].asString(), "3");
  // A missing file and a malformed one both read as an empty map, so a caller cannot tell them
  // from an empty dictionary.
  EXPECT_TRUE(FileUtils::getInstance()->getValueMapFromFile(home.file("missing")).empty());
  testsupport::writeWholeFile(home.file("bad"), "<plist><dict><key>x</key><string>unclosed");
  EXPECT_TRUE(FileUtils::getInstance()->getValueMapFromFile(home.file("bad")).empty());
  // The folders are not created on the way; the write reports false.
  EXPECT_FALSE(FileUtils::getInstance()->writeToFile(map, home.file("no/such/folder/file")));
}

TEST(EffectPlayerTest, PlaysAreRecordedWithIdsAndUnlistedSoundsFail) {
  TestHome home;
  auto* player = EffectPlayer::getInstance();
  unsigned tap = player->playEffect("Sounds/1_move sound.mp3");
  unsigned timer = player->playEffect("Sounds/6_timer.mp3", true, 1.0f, 0.0f, 1.0f);
  // 0 is the id of a play that failed; the size check at the end shows that it is not recorded
  // either.
  EXPECT_EQ(player->playEffect("Sounds/missing.mp3"), 0u);
  EXPECT_GT(tap, 0u);
  EXPECT_NE(tap, timer);
  ASSERT_EQ(player->looping().size(), 1u);
  EXPECT_EQ(player->looping()[0].id, timer);
  player->stopEffect(tap);  // already over: the loop goes on
  EXPECT_EQ(player->looping().size(), 1u);
  player->stopAllEffects();
  EXPECT_TRUE(player->looping().empty());
  // Stopping empties the loops but keeps the record of plays.
  EXPECT_EQ(player->plays().size(), 2u);
}

TEST(WebViewTest, TheShouldStartHandlerDecidesWhichLinksLoad) {
  TestHome home;
  RefPtr<WebView> view = WebView::create();
  std::vector<std::string> seen;
  view->setOnShouldStartLoading([&](WebView*, const std::string& url) {
    seen.push_back(url);
    // Returning false refuses the link.
    return url.find("close") == std::string::npos;
  });
  int finished = 0, failed = 0;
  view->setOnDidFinishLoading([&](WebView*, const std::string&) { ++finished; });
  view->setOnDidFailLoading([&](WebView*, const std::string&) { ++failed; });
  view->loadURL("https://help.example/start");
  EXPECT_TRUE(seen.empty()) << "the first load is the app's own";
  view->finishLoading();
  EXPECT_TRUE(view->navigate("https://help.example/next"));
  // The handler is asked and the link noted in seen, but the page does not change, so currentUrl()
  // below is still the one accepted before.
  EXPECT_FALSE(view->navigate("https://help.example/close"));
  view->failLoading();
  EXPECT_EQ(view->currentUrl(), "https://help.example/next");
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(failed, 1);
  ASSERT_EQ(WebView::liveViews().size(), 1u);
  Application::getInstance()->openURL("https://store.example/app");
  EXPECT_EQ(Application::getInstance()->openedUrls().back(), "https://store.example/app");
}

TEST(ProgressAndClipTest, RadialTimerFollowsItsActionAndStencilsEnterWithTheirNode) {
  TestHome home;
  EngineDriver engine;
  Layer* layer = engine.runEmptyScene();
  ProgressTimer* timer = ProgressTimer::create(Sprite::create("timer.png"));
  timer->setType(ProgressTimer::Type::RADIAL);
  EXPECT_EQ(timer->getContentSize(), Size(140, 140));
  layer->addChild(timer);
  timer->runAction(ProgressFromTo::create(1.0f, 100, 0));
  // A quarter of the second takes the percentage from 100 to 75. The next 800 ms go past the end,
  // where it has to rest at exactly 0.
  engine.advanceMs(250);
  EXPECT_NEAR(timer->getPercentage(), 75, 1.5);
  engine.advanceMs(800);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 0);

  DrawNode* circle = DrawNode::create(2);
  circle->drawSolidCircle(Vec2::ZERO, 50, 0, 100, 1, 1, Color4F::WHITE);
  EXPECT_EQ(circle->shapeCount(), 1u);
  // Keeps the circle alive once the clipping node has been removed, so it can still be asked
  // whether it runs.
  RefPtr<DrawNode> keepCircle(circle);
  ClippingNode* clip = ClippingNode::create(circle);
  // The action is given to the circle while it is outside the scene and makes no progress until
  // the stencil enters. The 200 ms that follow cover its 0.1 seconds, so the full 90 degrees are
  // reached.
  circle->runAction(RotateBy::create(0.1f, 90));
  EXPECT_FALSE(circle->isRunning());
  layer->addChild(clip);
  EXPECT_TRUE(circle->isRunning()) << "the stencil enters with its clipping node";
  engine.advanceMs(200);
  EXPECT_FLOAT_EQ(circle->getRotation(), 90);
  clip->removeFromParent();
  EXPECT_FALSE(circle->isRunning());
}
