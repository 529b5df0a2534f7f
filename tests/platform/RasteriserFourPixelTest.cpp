// The rasteriser's four-pixel paths (blends, means and gathers four pixels
// at a time, turned pictures stepped in 32-bit lanes or in 64-bit steps, the
// canvas read four pixels at a time) make the same sums and roundings as the
// plain ones that take one pixel at a time: the same scene drawn both ways
// gives the same bytes. Scenes cover pictures kept level and turned,
// enlarged and shrunk, tinted, half transparent over what is there, nine
// slices, and turned pictures whose picture coordinates (16.16 fixed point)
// run past 2^30, where the 32-bit lanes stop, and past 2^31.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/Image.h"
#include "platform/engine/Rasteriser.h"

namespace {

using plat::AffineTransform;
using plat::Color4F;
using plat::Image;
using plat::Insets;
using plat::Rasteriser;
using plat::Rect;
using plat::Vec2;

constexpr int kWidth = 48, kHeight = 36;

enum class Alpha { kOpaque, kMixed };

// Bytes with no pattern a lane could hide behind; mixed alpha holds opaque,
// clear and in-between pixels.
plat::RefPtr<Image> noisyPicture(int w, int h, uint32_t seed, Alpha alpha) {
  std::vector<uint8_t> bytes(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  uint32_t state = seed * 2654435761u + 1;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<uint8_t>(state >> 24);
  };
  for (size_t i = 0; i < bytes.size(); i += 4) {
    bytes[i] = next();
    bytes[i + 1] = next();
    bytes[i + 2] = next();
    const uint8_t a = next();
    bytes[i + 3] = alpha == Alpha::kOpaque ? 255 : a < 40 ? 0 : a > 180 ? 255 : a;
  }
  plat::RefPtr<Image> held(new Image());
  held->release();
  EXPECT_TRUE(held->initWithPixels(w, h, std::move(bytes))) << held->lastError();
  return held;
}

AffineTransform turnedAbout(float degrees, float x, float y) {
  const float a = degrees * 3.14159265f / 180;
  return AffineTransform{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), x, y};
}

const Color4F kPlain(1, 1, 1, 1);
const Color4F kTint(0.8f, 0.55f, 0.9f, 0.7f);

// A backdrop half opaque and half not, so pictures go over both.
void backdrop(Rasteriser& canvas) {
  canvas.fillRect(AffineTransform::IDENTITY, Rect(0, 0, kWidth / 2.0f, kHeight), Color4F(0.2f, 0.5f, 0.7f, 1));
  canvas.fillRect(AffineTransform::IDENTITY, Rect(kWidth / 2.0f, 0, kWidth / 2.0f, kHeight),
                  Color4F(0.6f, 0.3f, 0.1f, 0.45f));
}

struct Scene {
  const char* name;
  std::function<void(Rasteriser&)> draw;
};

std::vector<uint8_t> drawnBytes(const Scene& scene, bool fourPixels) {
  Rasteriser::setFourPixelPaths(fourPixels);
  Rasteriser canvas(kWidth, kHeight, Color4F(0, 0, 0, 0));
  scene.draw(canvas);
  plat::RefPtr<Image> image(canvas.toImage());
  image->release();
  Rasteriser::setFourPixelPaths(true);
  return std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen());
}

// The first pixel that differs, or "".
std::string firstDifference(const std::vector<uint8_t>& four, const std::vector<uint8_t>& plain) {
  if (four.size() != plain.size()) return "sizes differ";
  for (size_t i = 0; i < four.size(); ++i)
    if (four[i] != plain[i]) {
      const size_t pixel = i / 4;
      return "pixel " + std::to_string(pixel % kWidth) + "," + std::to_string(pixel / kWidth) + " channel " +
             std::to_string(i % 4) + ": " + std::to_string(four[i]) + " four at a time, " + std::to_string(plain[i]) +
             " one at a time";
    }
  return "";
}

// How many pixels a scene drew on the clear canvas: a scene that drew
// nothing would pass for the wrong reason.
int drawnPixels(const std::vector<uint8_t>& bytes) {
  int n = 0;
  for (size_t i = 3; i < bytes.size(); i += 4) n += bytes[i] != 0;
  return n;
}

void expectSameBothWays(const std::vector<Scene>& scenes) {
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    const std::vector<uint8_t> four = drawnBytes(scene, true), plain = drawnBytes(scene, false);
    EXPECT_EQ(firstDifference(four, plain), "");
    EXPECT_GT(drawnPixels(four), kWidth * 4);
  }
}

TEST(RasteriserFourPixelTest, LevelPicturesMatchThePlainPath) {
  const plat::RefPtr<Image> small = noisyPicture(13, 9, 1, Alpha::kMixed);
  const plat::RefPtr<Image> opaque = noisyPicture(13, 9, 2, Alpha::kOpaque);
  const plat::RefPtr<Image> large = noisyPicture(150, 110, 3, Alpha::kMixed);
  const Rect smallWhole(0, 0, 13, 9), largeWhole(0, 0, 150, 110);
  expectSameBothWays({
      {"enlarged off whole pixels",
       [&](Rasteriser& c) {
         c.drawImage(AffineTransform::IDENTITY, *small, smallWhole, Rect(1.3f, 2.6f, 43.7f, 31.1f), kPlain, false,
                     false);
       }},
      {"opaque, enlarged, over a backdrop",
       [&](Rasteriser& c) {
         backdrop(c);
         c.drawImage(AffineTransform::IDENTITY, *opaque, smallWhole, Rect(0.7f, 1.1f, 45.2f, 33.3f), kPlain, false,
                     false);
       }},
      {"at its own size a fraction off, tiled",
       [&](Rasteriser& c) {
         for (int k = 0; k < 3; ++k)
           c.drawImage(AffineTransform::IDENTITY, *large, Rect(10.0f * k, 20, 40, 30),
                       Rect(0.35f + 15 * k, 2.8f, 40, 30), kPlain, false, false);
       }},
      {"shrunk to under half, flipped",
       [&](Rasteriser& c) {
         c.drawImage(AffineTransform::IDENTITY, *large, largeWhole, Rect(0.6f, 1.4f, 45.3f, 33.9f), kPlain, true,
                     false);
       }},
      {"shrunk and tinted over a backdrop",
       [&](Rasteriser& c) {
         backdrop(c);
         c.drawImage(AffineTransform::IDENTITY, *large, largeWhole, Rect(1.2f, 0.8f, 44.1f, 34.6f), kTint, false, true);
       }},
      {"a nine-slice stretched",
       [&](Rasteriser& c) {
         c.drawNineSlice(AffineTransform::IDENTITY, *small, smallWhole, Insets{3, 2, 4, 3},
                         Rect(0.4f, 1.7f, 46.9f, 32.2f), kPlain);
       }},
  });
}

TEST(RasteriserFourPixelTest, TurnedPicturesMatchThePlainPath) {
  const plat::RefPtr<Image> small = noisyPicture(13, 9, 4, Alpha::kMixed);
  const plat::RefPtr<Image> large = noisyPicture(150, 110, 5, Alpha::kMixed);
  const Rect smallWhole(0, 0, 13, 9), largeWhole(0, 0, 150, 110);
  expectSameBothWays({
      {"turned a little, enlarged",
       [&](Rasteriser& c) {
         c.drawImage(turnedAbout(17, 14, -3), *small, smallWhole, Rect(1.7f, 2.2f, 34.6f, 27.3f), kPlain, false, false);
       }},
      {"turned past a half, tinted over a backdrop",
       [&](Rasteriser& c) {
         backdrop(c);
         c.drawImage(turnedAbout(200, 44, 38), *small, smallWhole, Rect(0.3f, 0.2f, 40.5f, 30.3f), kTint, true, false);
       }},
      {"turned and shrunk",
       [&](Rasteriser& c) {
         c.drawImage(turnedAbout(-31, 6, 24), *large, largeWhole, Rect(0.5f, 0.5f, 40.9f, 29.7f), kPlain, false, false);
       }},
      {"a hair off level and shrunk, tinted",
       [&](Rasteriser& c) {
         c.drawImage(turnedAbout(0.6f, 2, 1), *large, largeWhole, Rect(0.4f, 0.3f, 45.3f, 33.9f), kTint, false, false);
       }},
      {"a turned nine-slice",
       [&](Rasteriser& c) {
         c.drawNineSlice(turnedAbout(12, 9, -2), *small, smallWhole, Insets{3, 2, 4, 3}, Rect(0.4f, 1.7f, 36.9f, 28.2f),
                         kPlain);
       }},
  });
}

// Picture coordinates in 16.16 fixed point past 2^30, where the 32-bit lanes
// stop, up to 2^32: a part of a picture asked for far beside it (each
// coordinate clamped to its edge), and slivers of a tall picture turned a
// little, along whose rows the coordinates step thousands of pixels.
TEST(RasteriserFourPixelTest, TurnedPicturesWithCoordinatesPastThirtyBitsMatchThePlainPath) {
  const plat::RefPtr<Image> small = noisyPicture(13, 9, 6, Alpha::kMixed);
  const plat::RefPtr<Image> tall = noisyPicture(8, 8192, 7, Alpha::kMixed);
  struct Sliver {
    float degrees, thickness;
  };
  expectSameBothWays({
      {"a part 30,000 pixels right of the picture, turned",
       [&](Rasteriser& c) {
         c.drawImage(turnedAbout(9, 3, -2), *small, Rect(30000, 0, 40, 9), Rect(0.3f, 0.6f, 44.2f, 33.1f), kPlain,
                     false, false);
       }},
      {"a part 50,000 pixels left of the picture, turned and tinted over a backdrop",
       [&](Rasteriser& c) {
         backdrop(c);
         c.drawImage(turnedAbout(-7, 1, 4), *small, Rect(-50000, 0, 40, 9), Rect(0.8f, 0.2f, 45.7f, 31.9f), kTint,
                     false, false);
       }},
      {"a part reaching 40,000 pixels left of the picture, turned and shrunk",
       [&](Rasteriser& c) {
         c.drawImage(turnedAbout(5, 2, 1), *small, Rect(-40000, 0, 40013, 9), Rect(0.5f, 0.4f, 44.8f, 32.3f), kPlain,
                     false, false);
       }},
      {"slivers of a tall picture turned a little",
       [&](Rasteriser& c) {
         const Sliver slivers[] = {{10, 0.15f}, {10, 0.1f}, {20, 0.15f}, {15, 0.1f}, {6, 0.08f}, {20, 0.3f}};
         for (size_t k = 0; k < std::size(slivers); ++k)
           c.drawImage(turnedAbout(slivers[k].degrees, 1, 3 + 5.5f * k), *tall, Rect(0, 0, 8, 8192),
                       Rect(0.5f, 0.5f, 46, slivers[k].thickness), kPlain, false, false);
       }},
  });
}

// The straight colour of a premultiplied channel, by the reciprocal table,
// against the division it stands for, for every channel and alpha.
TEST(RasteriserFourPixelTest, StraightColourByReciprocalsEqualsTheDivision) {
  for (uint32_t a = 1; a < 256; ++a)
    for (uint32_t c = 0; c < 256; ++c) {
      const uint32_t divided = std::min<uint32_t>(255, (c * 255 + a / 2) / a);
      ASSERT_EQ(Rasteriser::straightChannel(c, a), divided) << "channel " << c << " alpha " << a;
    }
}

}  // namespace
