/*
 * Defines the shared constants of the geometry and colour types, and the rectangle and transform
 * maths that the header only declares.
 */
#include "platform/engine/Types.h"

#include <algorithm>

namespace plat {

// The constructors are constexpr and the arguments constant, so these values are set before
// dynamic initialisation runs and other static objects can use them.
const Vec2 Vec2::ZERO{0.0f, 0.0f};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Size Size::ZERO{0.0f, 0.0f};
const Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};
const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Color4F Color4F::WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const Color4F Color4F::BLACK{0.0f, 0.0f, 0.0f, 1.0f};
const AffineTransform AffineTransform::IDENTITY{};

// A rectangle of zero size still counts as a point: joining 10,10,5,5 with ZERO gives 0,0,15,15.
Rect Rect::unionWithRect(const Rect& r) const {
  float minX = std::min(getMinX(), r.getMinX());
  float minY = std::min(getMinY(), r.getMinY());
  float maxX = std::max(getMaxX(), r.getMaxX());
  float maxY = std::max(getMaxY(), r.getMaxY());
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::concat(const AffineTransform& in) const {
  AffineTransform t;
  t.a = a * in.a + c * in.b;
  t.b = b * in.a + d * in.b;
  t.c = a * in.c + c * in.d;
  t.d = b * in.c + d * in.d;
  // The inner offset passes through this matrix before the outer offset is added: scale 2 with tx
  // 1 around an inner tx of 3 gives 2 * 3 + 1 = 7.
  t.tx = a * in.tx + c * in.ty + tx;
  t.ty = b * in.tx + d * in.ty + ty;
  return t;
}

AffineTransform AffineTransform::inverse() const {
  float det = a * d - b * c;
  // A transform that flattens the plane cannot be undone; the all-zero result avoids the division
  // and sends every point to 0,0.
  if (det == 0.0f) return AffineTransform{0, 0, 0, 0, 0, 0};
  float inv = 1.0f / det;
  AffineTransform t;
  t.a = d * inv;
  t.b = -b * inv;
  t.c = -c * inv;
  t.d = a * inv;
  // With scale 2 and tx 6, inv is 1/4 and the new tx is -3, so 26 maps back to 26 * 0.5 - 3 = 10.
  t.tx = (c * ty - d * tx) * inv;
  t.ty = (b * tx - a * ty) * inv;
  return t;
}

Rect AffineTransform::apply(const Rect& r) const {
  // All four corners are needed, since a rotation can make any of them the extreme one: a 4 by 2
  // box at 0,0 turned 90 degrees anticlockwise becomes -2,0,2,4.
  Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
               apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace plat
