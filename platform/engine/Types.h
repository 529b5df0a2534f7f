// Geometry and colour values of the engine stand-in: points, sizes,
// rectangles, colours and the 2D affine transform every node carries.
// Coordinates are in design points with the origin at the lower left, y up.
#pragma once

#include <cmath>
#include <cstdint>

namespace plat {

// Serves as a position or as an offset. Coordinates left unset are 0, and the operators return new
// values except +=, which changes the object.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
  constexpr Vec2() = default;
  constexpr Vec2(float px, float py) : x(px), y(py) {}
  Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  // The divisor must not be 0, or the coordinates become infinite or NaN.
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  // Exact comparison without tolerance: two results that took different routes through float
  // arithmetic can differ in the last bit and count as unequal.
  bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Vec2& o) const { return !(*this == o); }
  float length() const { return std::sqrt(x * x + y * y); }
  float distance(const Vec2& o) const { return (*this - o).length(); }
  // Only declared here, because the type is still incomplete inside its own body; Types.cpp holds
  // the definition.
  static const Vec2 ZERO;
  static const Vec2 ANCHOR_MIDDLE;
};

using Point = Vec2;

struct Size {
  float width = 0.0f;
  float height = 0.0f;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  Size operator*(float s) const { return {width * s, height * s}; }
  bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  bool operator!=(const Size& o) const { return !(*this == o); }
  static const Size ZERO;
};

// Stored as the lower left corner plus a size, with the far edges computed, so changing origin
// moves the whole rectangle. The tests below need width and height that are not negative;
// otherwise the min edge would lie beyond the max edge.
struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
  float getMinX() const { return origin.x; }
  float getMinY() const { return origin.y; }
  float getMaxX() const { return origin.x + size.width; }
  float getMaxY() const { return origin.y + size.height; }
  float getMidX() const { return origin.x + size.width * 0.5f; }
  float getMidY() const { return origin.y + size.height * 0.5f; }
  // Edges count as inside, as the engine's hit tests do.
  bool containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  // Looks for a gap on either axis and negates the answer, so rectangles that merely touch do
  // intersect: for 0,0,10,10 and 10,0,5,5 the test 10 < 10 is false and no gap is found.
  bool intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
  }
  Rect unionWithRect(const Rect& r) const;
  bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
  static const Rect ZERO;
};

// Channels run from 0 to 255 and start at 255, so a default colour is white, not black.
struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr Color3B() = default;
  constexpr Color3B(uint8_t pr, uint8_t pg, uint8_t pb) : r(pr), g(pg), b(pb) {}
  bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Color3B& o) const { return !(*this == o); }
  static const Color3B WHITE;
  static const Color3B BLACK;
  static const Color3B RED;
  static const Color3B GREEN;
  static const Color3B BLUE;
  static const Color3B YELLOW;
  static const Color3B GRAY;
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
  // Explicit, so a colour without alpha does not turn into one with alpha unnoticed. It is opaque
  // unless pa says otherwise.
  explicit constexpr Color4B(const Color3B& c, uint8_t pa = 255) : r(c.r), g(c.g), b(c.b), a(pa) {}
  bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Color4B& o) const { return !(*this == o); }
  static const Color4B WHITE;
  static const Color4B BLACK;
};

// Components 0..1.
struct Color4F {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  constexpr Color4F() = default;
  constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
  // Maps 0..255 onto 0..1: 255 gives exactly 1 and 51 gives about 0.2.
  explicit Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
  explicit Color4F(const Color3B& c, float pa = 1.0f) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(pa) {}
  bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  static const Color4F WHITE;
  static const Color4F BLACK;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  // The defaults form the identity: a and d keep x and y, b and c mix in nothing from the other
  // axis, and the offset is zero.
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
  // The offset is added after scaling and is not scaled itself: with a = d = 2 and tx = 5 the
  // point 3,4 goes to 11,8.
  Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this applied after `inner`: result(p) = this(inner(p)).
  AffineTransform concat(const AffineTransform& inner) const;
  AffineTransform inverse() const;
  // The axis-aligned box of the transformed rectangle.
  Rect apply(const Rect& r) const;
  static const AffineTransform IDENTITY;
};

}  // namespace plat
