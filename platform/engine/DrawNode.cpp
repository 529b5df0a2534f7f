/*
 * Records shapes in a list and hands them to the renderer in the same order each time the node is
 * drawn. Every drawing call comes down to one of two kinds, a filled polygon or a thick segment,
 * so outlines are stored as a run of segments.
 */
#include "platform/engine/DrawNode.h"

#include <cmath>

#include "platform/engine/Renderer.h"

namespace plat {

namespace {
// Gives the corners in order without repeating the first at the end; fewer than 3 segments become
// 3. Radius 10 around (0, 0) with 4 segments and angle 0 gives (10, 0), (0, 10), (-10, 0) and (0,
// -10). The stretch comes after the angle, so the angle moves the starting corner along an ellipse
// but does not turn its axes.
std::vector<Vec2> circle(const Vec2& c, float r, float angle, unsigned segments, float sx, float sy) {
  std::vector<Vec2> pts;
  segments = std::max(3u, segments);
  for (unsigned i = 0; i < segments; ++i) {
    float a = angle + 2.0f * 3.14159265f * i / segments;
    pts.push_back(Vec2(c.x + r * std::cos(a) * sx, c.y + r * std::sin(a) * sy));
  }
  return pts;
}
}  // namespace

DrawNode* DrawNode::create(float lineWidth) {
  DrawNode* d = createNode<DrawNode>();
  d->lineWidth_ = lineWidth;
  return d;
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
  // Checked before the vector is built, since a null pointer or a negative count would make a bad
  // range.
  if (!points || count < 2) return;
  drawPolygon(std::vector<Vec2>(points, points + count), fill, borderWidth, border);
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
  if (points.size() < 2) return;
  shapes_.push_back(Shape{Shape::POLYGON, points, fill, borderWidth, border});
}

void DrawNode::drawSolidPoly(const Vec2* points, unsigned count, const Color4F& color) {
  drawPolygon(points, static_cast<int>(count), color, 0, Color4F(0, 0, 0, 0));
}

void DrawNode::drawPoly(const Vec2* points, unsigned count, bool closed, const Color4F& color) {
  if (!points || count < 2) return;
  // A segment takes half its thickness as radius, hence lineWidth_ / 2. Four points give three
  // segments, and a fourth back to the start when closed.
  for (unsigned i = 0; i + 1 < count; ++i) drawSegment(points[i], points[i + 1], lineWidth_ / 2, color);
  if (closed) drawSegment(points[count - 1], points[0], lineWidth_ / 2, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX,
                               float scaleY, const Color4F& color) {
  drawPolygon(circle(center, radius, angle, segments, scaleX, scaleY), color, 0, Color4F(0, 0, 0, 0));
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments,
                               const Color4F& color) {
  drawSolidCircle(center, radius, angle, segments, 1, 1, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments,
                          bool drawLineToCenter, const Color4F& color) {
  auto pts = circle(center, radius, angle, segments, 1, 1);
  drawPoly(pts.data(), static_cast<unsigned>(pts.size()), true, color);
  if (drawLineToCenter) drawSegment(center, pts[0], lineWidth_ / 2, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
  // A segment keeps its radius in borderWidth and its colour in fill; draw() reads them back from
  // there.
  shapes_.push_back(Shape{Shape::SEGMENT, {from, to}, color, radius, color});
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
  drawSegment(from, to, lineWidth_ / 2, color);
}

void DrawNode::drawRect(const Vec2& o, const Vec2& d, const Color4F& color) {
  // Goes round the corners in order: (0, 0) and (10, 5) give (0, 0), (10, 0), (10, 5), (0, 5).
  // Listing them crosswise would draw a bow tie.
  Vec2 pts[4] = {o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)};
  drawPoly(pts, 4, true, color);
}

void DrawNode::drawSolidRect(const Vec2& o, const Vec2& d, const Color4F& color) {
  Vec2 pts[4] = {o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)};
  drawSolidPoly(pts, 4, color);
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
  drawSolidCircle(position, radius, 0, 32, color);
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) {
  // Tinting happens at draw time on a copy, so a later change of the node's colour or opacity also
  // affects shapes already recorded. Alpha 0.5 under opacity 0.5 comes out as 0.25.
  auto tint = [&](const Color4F& c) {
    return Color4F(c.r * state.color.r / 255.0f, c.g * state.color.g / 255.0f, c.b * state.color.b / 255.0f,
                   c.a * state.opacity);
  };
  for (const Shape& s : shapes_) {
    if (s.kind == Shape::SEGMENT)
      renderer.drawSegment(transform, s.points[0], s.points[1], s.borderWidth, tint(s.fill));
    else
      renderer.drawPolygon(transform, s.points, tint(s.fill), s.borderWidth, tint(s.border));
  }
}

}  // namespace plat
