// The rasteriser's cover of a shape, against the rule it promises: of each
// pixel's 4 x 4 samples, at (x + 1/8 + i/4, y + 1/8 + j/4) on the canvas
// (y down), those inside by the non-zero winding rule, an edge counting for
// the samples on its left whose row it crosses (from its lower end up to,
// not including, its upper end). Clips and stencils in force multiply it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Image.h"
#include "platform/engine/Rasteriser.h"

namespace {

using plat::AffineTransform;
using plat::Color4F;
using plat::Image;
using plat::Rasteriser;
using plat::Vec2;

constexpr int kSize = 24;

// Canvas points (y down) of a polygon given in engine points (y up).
std::vector<Vec2> onCanvas(const std::vector<Vec2>& points) {
  std::vector<Vec2> out;
  for (const Vec2& p : points) out.emplace_back(p.x, kSize - p.y);
  return out;
}

bool insideAt(const std::vector<Vec2>& p, float x, float y) {
  int winding = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2& a = p[i];
    const Vec2& b = p[(i + 1) % p.size()];
    const float cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
    if (a.y <= y && b.y > y && cross > 0) ++winding;
    if (a.y > y && b.y <= y && cross < 0) --winding;
  }
  return winding != 0;
}

// The cover (0 to 1) the rule gives canvas pixel (x, y).
float coverOf(const std::vector<Vec2>& canvasPoints, int x, int y) {
  int inside = 0;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      if (insideAt(canvasPoints, x + 0.5f - 0.375f + i * 0.25f, y + 0.5f - 0.375f + j * 0.25f)) ++inside;
  return inside / 16.0f;
}

uint8_t byteOf(float v) { return static_cast<uint8_t>(std::lround(v * 255)); }

struct Shape {
  const char* name;
  std::vector<Vec2> points;  // engine points, y up
};

std::vector<Shape> shapes() {
  std::vector<Vec2> star, twice, circle;
  for (int i = 0; i < 5; ++i) {
    const float a = 3.14159265f * 0.5f + i * 4 * 3.14159265f / 5;
    star.emplace_back(12 + 10 * std::cos(a), 12 + 10 * std::sin(a));
  }
  for (int i = 0; i < 40; ++i) {
    const float a = i * 4 * 3.14159265f / 40;  // round twice
    twice.emplace_back(12 + 9 * std::cos(a), 12 + 9 * std::sin(a));
  }
  for (float a = 0; a < 10; a += 0.05f) circle.emplace_back(12 + 8 * std::cos(a), 12 + 8 * std::sin(a));
  // Rectangles turned about (cx, cy): the rows between their partly
  // covered ends are wholly covered.
  auto turned = [](float degrees, float cx, float cy, float w, float h) {
    const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    std::vector<Vec2> out;
    for (const Vec2& p : {Vec2(-w / 2, -h / 2), Vec2(w / 2, -h / 2), Vec2(w / 2, h / 2), Vec2(-w / 2, h / 2)})
      out.emplace_back(cx + p.x * c - p.y * s, cy + p.x * s + p.y * c);
    return out;
  };
  return {
      {"a square on whole pixels", {{4, 4}, {20, 4}, {20, 20}, {4, 20}}},
      {"edges on sample rows and columns", {{2.125f, 3.375f}, {17.625f, 3.375f}, {17.625f, 15.875f}, {2.125f, 15.875f}}},
      {"edges between samples", {{2.3f, 3.7f}, {17.9f, 3.7f}, {17.9f, 15.1f}, {2.3f, 15.1f}}},
      {"a square turned a little", {{6, 2}, {22, 6}, {18, 22}, {2, 18}}},
      {"clockwise and a quarter pixel thin", {{3, 10}, {3, 10.25f}, {21, 10.25f}, {21, 10}}},
      {"a star crossing itself", star},
      {"a circle run round twice", twice},
      {"a circle run round more than once, as avatar masks are", circle},
      {"a triangle reaching off the canvas", {{-10, -5}, {40, 12}, {-6, 30}}},
      {"no area", {{3, 3}, {20, 20}, {11.5f, 11.5f}}},
      {"a sliver", {{1, 1}, {23, 1.1f}, {23, 1.05f}}},
      {"a rectangle turned a hair off level", turned(0.4f, 12.2f, 11.7f, 17.3f, 9.6f)},
      {"a rectangle turned a hair off upright", turned(89.6f, 11.6f, 12.3f, 15.7f, 10.2f)},
      {"a turned rectangle past the right and bottom edges", turned(-27, 19.5f, 3.5f, 16, 11)},
      // The notch's floor is inside a pixel row: some of its sample rows
      // hold two spans, the others one.
      {"a notch ending inside a pixel row",
       {{2.2f, 3.3f}, {21.6f, 3.3f}, {21.6f, 20.1f}, {14.3f, 20.1f}, {13.7f, 10.4f}, {9.1f, 10.6f}, {8.4f, 20.1f},
        {2.2f, 20.1f}}},
  };
}

std::string mismatch(const Image& image, const std::vector<Vec2>& canvasPoints,
                     const std::vector<float>* mask = nullptr) {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float cover = coverOf(canvasPoints, x, y);
      if (mask) cover *= (*mask)[static_cast<size_t>(y * kSize + x)];
      const int got = image.pixelAt(x, y).a, want = byteOf(cover);
      if (got != want)
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got) + " for " +
               std::to_string(want);
    }
  return "";
}

TEST(RasteriserTest, AShapeCoversTheSamplesInsideItByTheWindingRule) {
  for (const Shape& s : shapes()) {
    SCOPED_TRACE(s.name);
    Rasteriser canvas(kSize, kSize, Color4F(0, 0, 0, 0));
    canvas.drawPolygon(AffineTransform::IDENTITY, s.points, Color4F(1, 1, 1, 1), 0, Color4F());
    plat::RefPtr<Image> image(canvas.toImage());
    image->release();
    EXPECT_EQ(mismatch(*image, onCanvas(s.points)), "");
  }
}

TEST(RasteriserTest, ClipsAndStencilsInForceMultiplyTheCover) {
  const std::vector<Vec2> clip = {{1.5f, 2.25f}, {15.3f, 2.25f}, {15.3f, 21}, {1.5f, 21}};
  const std::vector<Vec2> hole = {{8, 6}, {22, 9}, {14, 23}};
  const std::vector<Vec2> whole = {{0, 0}, {24, 0}, {24, 24}, {0, 24}};
  // Turned, past the canvas's right and bottom edges and across the clip's.
  const std::vector<Vec2> turned = {{6.3f, -4.1f}, {29.2f, 3.4f}, {25.7f, 14.2f}, {2.8f, 6.7f}};
  struct Case {
    const char* name;
    bool clipped, stencilled, inverted;
    const std::vector<Vec2>* fill;
  };
  const Case cases[] = {
      {"a clip", true, false, false, &whole},
      {"a stencil", false, true, false, &whole},
      {"an inverted stencil", false, true, true, &whole},
      {"an inverted stencil inside a clip", true, true, true, &whole},
      {"a stencil inside a clip", true, true, false, &whole},
      {"a turned rectangle inside a clip", true, false, false, &turned},
      {"a turned rectangle inside a stencil", false, true, false, &turned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rasteriser canvas(kSize, kSize, Color4F(0, 0, 0, 0));
    std::vector<float> mask(kSize * kSize, 1.0f);
    if (c.clipped) {
      canvas.pushClip(AffineTransform::IDENTITY, clip);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) mask[static_cast<size_t>(y * kSize + x)] = coverOf(onCanvas(clip), x, y);
    }
    if (c.stencilled) {
      canvas.beginStencil(1);
      // Transparent: a stencil of threshold 1 takes the shape's cover only.
      canvas.drawPolygon(AffineTransform::IDENTITY, hole, Color4F(0, 0, 0, 0), 0, Color4F());
      canvas.endStencil(c.inverted);
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const float s = coverOf(onCanvas(hole), x, y);
          float& m = mask[static_cast<size_t>(y * kSize + x)];
          m = (c.inverted ? 1.0f - s : s) * m;
        }
    }
    canvas.drawPolygon(AffineTransform::IDENTITY, *c.fill, Color4F(1, 1, 1, 1), 0, Color4F());
    if (c.stencilled) canvas.popStencil();
    if (c.clipped) canvas.popClip();
    plat::RefPtr<Image> image(canvas.toImage());
    image->release();
    EXPECT_EQ(mismatch(*image, onCanvas(*c.fill), &mask), "");
  }
}

// A nine-slice of one colour reads as one shape: where its parts meet inside
// it, no pixel lets the canvas under it show through.
TEST(RasteriserTest, ANineSliceShowsNoSeamsWhereItsPartsMeet) {
  plat::RefPtr<Image> picture(new Image());
  picture->release();
  ASSERT_TRUE(picture->initWithSize(12, 12, plat::Color4B(255, 255, 255, 255)));
  struct Case {
    const char* name;
    AffineTransform transform;
    plat::Rect dest;
  };
  const Case cases[] = {
      {"upright, edges between pixels", AffineTransform::IDENTITY, plat::Rect(2.3f, 2.6f, 18.4f, 17.7f)},
      {"smaller than its edges", AffineTransform::IDENTITY, plat::Rect(4.4f, 5.35f, 7.3f, 6.6f)},
      {"turned", AffineTransform{0.96f, 0.28f, -0.28f, 0.96f, 5, -2}, plat::Rect(3.3f, 4.6f, 15.4f, 13.7f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rasteriser canvas(kSize, kSize);
    plat::Insets insets;
    insets.left = insets.right = insets.top = insets.bottom = 5;
    canvas.drawNineSlice(c.transform, *picture, plat::Rect(0, 0, 12, 12), insets, c.dest, Color4F(1, 1, 1, 1));
    plat::RefPtr<Image> image(canvas.toImage());
    image->release();
    const std::vector<Vec2> outline = {
        c.transform.apply(Vec2(c.dest.getMinX(), c.dest.getMinY())), c.transform.apply(Vec2(c.dest.getMaxX(), c.dest.getMinY())),
        c.transform.apply(Vec2(c.dest.getMaxX(), c.dest.getMaxY())), c.transform.apply(Vec2(c.dest.getMinX(), c.dest.getMaxY()))};
    int inside = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        if (coverOf(onCanvas(outline), x, y) < 1) continue;
        ++inside;
        EXPECT_EQ(image->pixelAt(x, y).r, 255) << "pixel " << x << "," << y;
      }
    EXPECT_GT(inside, 0);
  }
}

}  // namespace

