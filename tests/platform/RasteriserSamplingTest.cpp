// Pictures off whole pixels: every wholly covered canvas pixel shows the
// picture sampled bilinearly at the pixel's centre mapped back into it,
// clamped to the outer pixel centres of the part drawn (shrunk pictures: the
// mean of four such samples a quarter pixel from the centre each way). The
// rasteriser blends with weights in 256ths, so a channel may be off by a
// step or two from the exact blend, never more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/Image.h"
#include "platform/engine/Rasteriser.h"

namespace {

using plat::AffineTransform;
using plat::Color4B;
using plat::Color4F;
using plat::Image;
using plat::Rasteriser;
using plat::Rect;
using plat::Vec2;

constexpr int kWidth = 40, kHeight = 30;
constexpr int kSlack = 2;

// Opaque, and no two neighbours alike, so a tap one pixel off shows; the
// last column and row differ most from the ones before them.
plat::RefPtr<Image> busyPicture(int w, int h) {
  auto* image = new Image();
  image->initWithSize(w, h, Color4B(0, 0, 0, 255));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = x == w - 1 || y == h - 1;
      image->setPixel(x, y, Color4B(static_cast<uint8_t>(edge ? 255 : x * 37 % 200), static_cast<uint8_t>(y * 53 % 256),
                                    static_cast<uint8_t>(edge ? 0 : (x * y * 11 + 40) % 256), 255));
    }
  plat::RefPtr<Image> held(image);
  image->release();
  return held;
}

struct Drawing {
  AffineTransform transform;  // engine points, y up
  Rect source, dest;
  bool flipX = false;
};

// The exact bilinear sample of the picture at canvas point (x, y), y down.
std::vector<double> sampleAt(const Image& picture, const Drawing& d, int canvasHeight, double x, double y) {
  const AffineTransform back = d.transform.inverse();
  const Vec2 p = back.apply(Vec2(static_cast<float>(x), static_cast<float>(canvasHeight - y)));
  const double fx = (p.x - d.dest.getMinX()) / d.dest.size.width;
  const double fy = (p.y - d.dest.getMinY()) / d.dest.size.height;
  double u = d.flipX ? d.source.getMaxX() - fx * d.source.size.width : d.source.getMinX() + fx * d.source.size.width;
  // Picture rows run from the top, engine y up.
  double v = d.source.getMaxY() - fy * d.source.size.height;
  u = std::max<double>(d.source.getMinX() + 0.5, std::min<double>(d.source.getMaxX() - 0.5, u)) - 0.5;
  v = std::max<double>(d.source.getMinY() + 0.5, std::min<double>(d.source.getMaxY() - 0.5, v)) - 0.5;
  const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
  const double wu = u - u0, wv = v - v0;
  const int u1 = std::min(u0 + 1, picture.getWidth() - 1), v1 = std::min(v0 + 1, picture.getHeight() - 1);
  std::vector<double> out(4);
  const Color4B a = picture.pixelAt(u0, v0), b = picture.pixelAt(u1, v0), c = picture.pixelAt(u0, v1),
                e = picture.pixelAt(u1, v1);
  const uint8_t Color4B::*channels[4] = {&Color4B::r, &Color4B::g, &Color4B::b, &Color4B::a};
  for (int k = 0; k < 4; ++k) {
    auto ch = channels[k];
    out[static_cast<size_t>(k)] =
        (a.*ch * (1 - wu) + b.*ch * wu) * (1 - wv) + (c.*ch * (1 - wu) + e.*ch * wu) * wv;
  }
  return out;
}

// Whether the whole canvas pixel (x, y) lies inside the drawn rectangle.
bool whollyInside(const Drawing& d, int canvasHeight, int x, int y) {
  const AffineTransform back = d.transform.inverse();
  for (int corner = 0; corner < 4; ++corner) {
    const float cx = x + (corner & 1), cy = y + (corner >> 1);
    const Vec2 p = back.apply(Vec2(cx, canvasHeight - cy));
    const float margin = 1e-3f;
    if (!(p.x > d.dest.getMinX() + margin && p.x < d.dest.getMaxX() - margin && p.y > d.dest.getMinY() + margin &&
          p.y < d.dest.getMaxY() - margin))
      return false;
  }
  return true;
}

// The first wholly covered pixel (inside `within`, when given) whose colour
// is off the rule by more than the slack; counts those checked.
std::string offTheRule(const Image& canvas, const Image& picture, const Drawing& d, bool shrunk, int* checked,
                       const Rect* within = nullptr) {
  *checked = 0;
  for (int y = 0; y < canvas.getHeight(); ++y)
    for (int x = 0; x < canvas.getWidth(); ++x) {
      if (!whollyInside(d, canvas.getHeight(), x, y)) continue;
      if (within && !(x >= within->getMinX() && x + 1 <= within->getMaxX() && y >= within->getMinY() &&
                      y + 1 <= within->getMaxY()))
        continue;
      ++*checked;
      std::vector<double> want(4, 0);
      const double offsets[2] = {-0.25, 0.25};
      if (shrunk) {
        for (double oy : offsets)
          for (double ox : offsets) {
            const std::vector<double> s = sampleAt(picture, d, canvas.getHeight(), x + 0.5 + ox, y + 0.5 + oy);
            for (int k = 0; k < 4; ++k) want[static_cast<size_t>(k)] += s[static_cast<size_t>(k)] / 4;
          }
      } else {
        want = sampleAt(picture, d, canvas.getHeight(), x + 0.5, y + 0.5);
      }
      const Color4B got = canvas.pixelAt(x, y);
      const int have[4] = {got.r, got.g, got.b, got.a};
      for (int k = 0; k < 4; ++k)
        if (std::abs(have[k] - want[static_cast<size_t>(k)]) > kSlack)
          return "pixel " + std::to_string(x) + "," + std::to_string(y) + " channel " + std::to_string(k) + ": " +
                 std::to_string(have[k]) + " for " + std::to_string(want[static_cast<size_t>(k)]);
    }
  return "";
}

AffineTransform turnedAbout(float degrees, float x, float y) {
  const float a = degrees * 3.14159265f / 180;
  return AffineTransform{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), x, y};
}

TEST(RasteriserSamplingTest, PicturesOffWholePixelsAreSampledBilinearly) {
  plat::RefPtr<Image> picture = busyPicture(12, 9);
  const Rect whole(0, 0, 12, 9);
  struct Case {
    const char* name;
    Drawing drawing;
    bool shrunk;
  };
  const Case cases[] = {
      // Its last column and row end on whole pixels: the pixels there take
      // the picture's last column and row, clamped.
      {"enlarged, up to its last column and row", {AffineTransform::IDENTITY, whole, Rect(1.35f, 2.6f, 30.65f, 24.4f)},
       false},
      {"at its own size, a fraction of a pixel off", {AffineTransform::IDENTITY, whole, Rect(3.3f, 4.75f, 12, 9)},
       false},
      {"part of it, stretched one way and flipped",
       {AffineTransform::IDENTITY, Rect(2, 1, 9, 7), Rect(5.5f, 3.2f, 25.1f, 7), true}, false},
      {"shrunk to under half", {AffineTransform::IDENTITY, whole, Rect(4.2f, 6.7f, 5.1f, 3.9f)}, true},
      {"turned a little", {turnedAbout(17, 12, -2), whole, Rect(1.7f, 2.2f, 22.6f, 17.3f)}, false},
      {"turned a hair off level", {turnedAbout(0.5f, 4, 1), whole, Rect(0.3f, 0.6f, 31.3f, 23.4f)}, false},
      {"turned a quarter", {turnedAbout(90, 33, 1), whole, Rect(0.4f, 0.6f, 26.5f, 19.1f)}, false},
      {"turned a hair short of a quarter", {turnedAbout(89.5f, 31, 2), whole, Rect(0.2f, 0.7f, 25.4f, 20.3f)},
       false},
      {"turned past a half", {turnedAbout(200, 30, 28), whole, Rect(0.3f, 0.2f, 24.5f, 18.3f)}, false},
      {"turned and shrunk", {turnedAbout(-31, 10, 15), whole, Rect(0.5f, 0.5f, 4.9f, 3.7f)}, true},
      {"a hair off level and shrunk", {turnedAbout(0.6f, 3, 4), whole, Rect(0.4f, 0.3f, 5.3f, 3.9f)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rasteriser canvas(kWidth, kHeight, Color4F(0, 0, 0, 0));
    const Drawing& d = c.drawing;
    canvas.drawImage(d.transform, *picture, d.source, d.dest, Color4F(1, 1, 1, 1), d.flipX, false);
    plat::RefPtr<Image> image(canvas.toImage());
    image->release();
    int checked = 0;
    EXPECT_EQ(offTheRule(*image, *picture, d, c.shrunk, &checked), "");
    EXPECT_GT(checked, 0);
  }
}

// A turned picture stepped along rows that a clip and the canvas's own edge
// cut: inside the clip it is sampled as anywhere, outside nothing is drawn.
TEST(RasteriserSamplingTest, ATurnedPictureCutByAClipAtTheCanvasEdge) {
  plat::RefPtr<Image> picture = busyPicture(16, 10);
  // Reaches past the right and bottom edges; the clip's left and top edges
  // fall on whole pixels, so its cover is all or nothing.
  const Drawing d{turnedAbout(24, 18, -9), Rect(0, 0, 16, 10), Rect(2.2f, 3.1f, 30.3f, 18.7f)};
  const Rect clip(21, 9, 30, 30);  // canvas pixels, y down
  Rasteriser canvas(kWidth, kHeight, Color4F(0, 0, 0, 0));
  canvas.pushClip(AffineTransform::IDENTITY, {{21, kHeight - 9.0f}, {60, kHeight - 9.0f}, {60, -10}, {21, -10}});
  canvas.drawImage(d.transform, *picture, d.source, d.dest, Color4F(1, 1, 1, 1), false, false);
  canvas.popClip();
  plat::RefPtr<Image> image(canvas.toImage());
  image->release();
  int checked = 0;
  EXPECT_EQ(offTheRule(*image, *picture, d, false, &checked, &clip), "");
  EXPECT_GT(checked, 0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (x < 21 || y < 9) {
        ASSERT_EQ(image->pixelAt(x, y).a, 0) << "pixel " << x << "," << y;
      }
    }
  // Something reaches the last column and the bottom row.
  bool lastColumn = false, bottomRow = false;
  for (int y = 9; y < kHeight; ++y) lastColumn = lastColumn || image->pixelAt(kWidth - 1, y).a > 0;
  for (int x = 21; x < kWidth; ++x) bottomRow = bottomRow || image->pixelAt(x, kHeight - 1).a > 0;
  EXPECT_TRUE(lastColumn);
  EXPECT_TRUE(bottomRow);
}

// A tall picture squeezed into a turned sliver: along a canvas row its
// picture coordinates step thousands of pixels, too far for 32-bit lanes.
// The partly covered pixels still show the picture sampled as anywhere
// (shrunk: four samples), their straight colour within the rounding their
// cover allows. Its colours change smoothly down the picture.
TEST(RasteriserSamplingTest, ATurnedSliverOfATallPictureIsSampledWhereItLies) {
  plat::RefPtr<Image> picture(new Image());
  picture->release();
  constexpr int kTall = 8000;
  picture->initWithSize(8, kTall, Color4B(0, 0, 0, 255));
  for (int y = 0; y < kTall; ++y)
    for (int x = 0; x < 8; ++x)
      picture->setPixel(x, y,
                        Color4B(static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 255 / (kTall - 1)), 90, 255));
  const Drawing d{turnedAbout(30, 6, 4), Rect(0, 0, 8, kTall), Rect(0.5f, 0.5f, 30, 0.6f)};
  Rasteriser canvas(kWidth, kHeight, Color4F(0, 0, 0, 0));
  canvas.drawImage(d.transform, *picture, d.source, d.dest, Color4F(1, 1, 1, 1), false, false);
  plat::RefPtr<Image> image(canvas.toImage());
  image->release();
  int checked = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Color4B got = image->pixelAt(x, y);
      if (got.a < 40) continue;
      ++checked;
      // Shrunk: the mean of four samples a quarter pixel from the centre.
      std::vector<double> want(4, 0);
      for (double oy : {-0.25, 0.25})
        for (double ox : {-0.25, 0.25}) {
          const std::vector<double> one = sampleAt(*picture, d, kHeight, x + 0.5 + ox, y + 0.5 + oy);
          for (size_t k = 0; k < 4; ++k) want[k] += one[k] / 4;
        }
      const double slack = 2.0 * 255 / got.a + kSlack;
      const int have[3] = {got.r, got.g, got.b};
      for (int k = 0; k < 3; ++k)
        ASSERT_LE(std::abs(have[k] - want[static_cast<size_t>(k)]), slack)
            << "pixel " << x << "," << y << " channel " << k << " alpha " << int(got.a);
    }
  EXPECT_GT(checked, 0);
}

}  // namespace
