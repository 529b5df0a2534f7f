// The canvas's last column and bottom row: what touches them is drawn there,
// and what reaches past them lands nowhere else (a pixel past a row's end
// would be the next row's first; past the last row, outside the canvas).
// The canvas is wider than it is high, so a row taken for a column shows.
#include <gtest/gtest.h>

#include <functional>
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

constexpr int kWidth = 20;
constexpr int kHeight = 12;
const Color4F kRed(1, 0, 0, 1);

// Canvas pixels x0..x1, y0..y1 (inclusive; y from the top).
struct Box {
  int x0, x1, y0, y1;
  bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// A square picture of one opaque colour.
plat::RefPtr<Image> picture(int side) {
  // Not Image::create's: nothing here empties the frame's pool.
  auto* image = new Image();
  image->initWithSize(side, side, Color4B(255, 0, 0, 255));
  plat::RefPtr<Image> held(image);
  image->release();
  return held;
}

// The first pixel that is red outside the box or not red inside it.
std::string misdrawn(const Image& image, const Box& box) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Color4B want = box.holds(x, y) ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 0, 0);
      const Color4B got = image.pixelAt(x, y);
      if (got != want)
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(got.r) + "," +
               std::to_string(got.g) + "," + std::to_string(got.b) + "," + std::to_string(got.a);
    }
  return "";
}

TEST(RasteriserEdgesTest, WhatTouchesTheLastColumnAndRowIsDrawnThereAndNothingPastThem) {
  const int w = kWidth, h = kHeight;
  const float fw = kWidth, fh = kHeight;
  // A quarter turn about the origin: (x, y) -> (-y, x).
  const AffineTransform turned{0, 1, -1, 0, 0, 0};
  auto at = [](float x, float y) { return AffineTransform{1, 0, 0, 1, x, y}; };
  struct Case {
    const char* name;
    std::function<void(Rasteriser&)> draw;
    Box drawn;
  };
  const Case cases[] = {
      {"a rect on the last column",
       [&](Rasteriser& c) { c.fillRect(AffineTransform::IDENTITY, Rect(fw - 1, 0, 1, fh), kRed); },
       {w - 1, w - 1, 0, h - 1}},
      {"a rect on the bottom row",
       [&](Rasteriser& c) { c.fillRect(AffineTransform::IDENTITY, Rect(0, 0, fw, 1), kRed); },
       {0, w - 1, h - 1, h - 1}},
      {"a rect reaching past the right edge",
       [&](Rasteriser& c) { c.fillRect(AffineTransform::IDENTITY, Rect(fw - 2, 3, 7, 4), kRed); },
       {w - 2, w - 1, h - 7, h - 4}},
      {"a rect reaching past the bottom edge",
       [&](Rasteriser& c) { c.fillRect(AffineTransform::IDENTITY, Rect(4, -6, 5, 8), kRed); },
       {4, 8, h - 2, h - 1}},
      {"a rect over the bottom right corner",
       [&](Rasteriser& c) { c.fillRect(at(fw - 1, -3), Rect(0, 0, 9, 4), kRed); },
       {w - 1, w - 1, h - 1, h - 1}},
      {"a rect over the whole canvas and beyond",
       [&](Rasteriser& c) { c.fillRect(AffineTransform::IDENTITY, Rect(-5, -5, fw + 10, fh + 10), kRed); },
       {0, w - 1, 0, h - 1}},
      {"a polygon over the bottom right corner",
       [&](Rasteriser& c) {
         c.drawPolygon(AffineTransform::IDENTITY, {{fw - 3, -4}, {fw + 6, -4}, {fw + 6, 2}, {fw - 3, 2}}, kRed, 0,
                       Color4F());
       },
       {w - 3, w - 1, h - 2, h - 1}},
      {"a picture in the bottom right corner",
       [&](Rasteriser& c) {
         c.drawImage(AffineTransform::IDENTITY, *picture(4), Rect(0, 0, 4, 4), Rect(fw - 3, 0, 3, 3),
                     Color4F(1, 1, 1, 1), false, false);
       },
       {w - 3, w - 1, h - 3, h - 1}},
      {"a picture reaching past the right and bottom edges",
       [&](Rasteriser& c) {
         c.drawImage(AffineTransform::IDENTITY, *picture(4), Rect(0, 0, 4, 4), Rect(fw - 2, -5, 8, 8),
                     Color4F(1, 1, 1, 1), true, true);
       },
       {w - 2, w - 1, h - 3, h - 1}},
      {"a picture turned a quarter, past the bottom right corner",
       [&](Rasteriser& c) {
         c.drawImage(at(fw + 3, -4).concat(turned), *picture(4), Rect(0, 0, 4, 4), Rect(0, 0, 6, 5),
                     Color4F(1, 1, 1, 1), false, false);
       },
       {w - 2, w - 1, h - 2, h - 1}},
      {"a nine-slice picture past the right edge",
       [&](Rasteriser& c) {
         c.drawNineSlice(AffineTransform::IDENTITY, *picture(6), Rect(0, 0, 6, 6), plat::Insets{2, 2, 2, 2},
                         Rect(fw - 4, 2, 10, 6), Color4F(1, 1, 1, 1));
       },
       {w - 4, w - 1, h - 8, h - 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rasteriser canvas(kWidth, kHeight, Color4F(0, 0, 0, 0));
    c.draw(canvas);
    plat::RefPtr<Image> image(canvas.toImage());
    image->release();
    ASSERT_EQ(image->getWidth(), kWidth);
    ASSERT_EQ(image->getHeight(), kHeight);
    EXPECT_EQ(misdrawn(*image, c.drawn), "");
  }
}

// The same under a clip that reaches past the corner: the clip's own box
// ends at the canvas too.
TEST(RasteriserEdgesTest, AClipPastTheCornerKeepsToTheCanvas) {
  const float fw = kWidth, fh = kHeight;
  Rasteriser canvas(kWidth, kHeight, Color4F(0, 0, 0, 0));
  canvas.pushClip(AffineTransform::IDENTITY, {{fw - 5, -8}, {fw + 8, -8}, {fw + 8, 4}, {fw - 5, 4}});
  canvas.fillRect(AffineTransform::IDENTITY, Rect(-2, -2, fw + 4, fh + 4), kRed);
  canvas.popClip();
  plat::RefPtr<Image> image(canvas.toImage());
  image->release();
  EXPECT_EQ(misdrawn(*image, {kWidth - 5, kWidth - 1, kHeight - 4, kHeight - 1}), "");
}

}  // namespace
