// Shapes drawn by commands: polygons, circles, segments, rectangles and
// dots, each in the node's own space. clear() forgets them.
#pragma once

#include <vector>

#include "platform/engine/Node.h"

namespace plat {

// Shapes stay recorded from frame to frame, so a caller that redraws a changing picture must call
// clear() first or the list keeps growing.
class DrawNode : public Node {
 public:
  static DrawNode* create(float lineWidth = 1.0f);
  // Read when an outline or line is recorded, so shapes already in the list keep their thickness.
  void setLineWidth(float width) { lineWidth_ = width; }
  float getLineWidth() const { return lineWidth_; }

  void drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                   const Color4F& border);
  void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                   const Color4F& border);
  void drawSolidPoly(const Vec2* points, unsigned count, const Color4F& color);
  void drawPoly(const Vec2* points, unsigned count, bool closed, const Color4F& color);
  // The scales stretch the circle along x and y into an ellipse.
  void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX,
                       float scaleY, const Color4F& color);
  void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, const Color4F& color);
  void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                  const Color4F& color);
  // The radius is half the thickness and is given here directly; the line width plays no part.
  void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
  void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
  // The two points are opposite corners, not a corner and a size.
  void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  void drawDot(const Vec2& position, float radius, const Color4F& color);
  void clear() { shapes_.clear(); }
  size_t shapeCount() const { return shapes_.size(); }

  void draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) override;

 private:
  // One recorded command with its own copy of the points, so the caller's array may go once the
  // call returns.
  struct Shape {
    enum Kind { POLYGON, SEGMENT } kind;
    std::vector<Vec2> points;
    Color4F fill;
    // The outline's width for a polygon, the radius for a segment.
    float borderWidth;
    Color4F border;
  };
  std::vector<Shape> shapes_;
  float lineWidth_ = 1.0f;
};

}  // namespace plat
