// What nodes draw with. Every call takes the node's transform (content space
// to canvas) and geometry in the node's own points; the software rasteriser
// implements it, so nodes never touch pixels themselves.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Types.h"

namespace plat {

class Image;
class Node;

// Edges of a nine-slice picture that keep their size, in picture pixels.
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// One of the nine parts of a nine-slice picture: a part of the picture (its
// pixels) and where it goes. Corners keep their size unless the destination
// is too small for both edges; edges stretch one way, the middle both.
struct NineSlicePart {
  Rect source;
  Rect dest;
};
// The parts that are not empty, top row first (screen y runs up, picture
// rows down).
std::vector<NineSlicePart> nineSliceParts(const Rect& source, const Insets& insets, const Rect& dest);

// Laid-out text: each line's box in the node's space (lower left corner and
// the width the fixed metrics give it).
struct TextLine {
  std::u32string text;
  Vec2 origin;
  float width = 0;
};
struct TextBlock {
  std::vector<TextLine> lines;
  float fontSize = 0;
  float lineHeight = 0;
  bool bold = false;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Says which node's own content the calls that follow draw, until the
  // next such word; drawing needs it not, a check of who drew what does.
  virtual void drawingNode(const Node* node) {}

  virtual void fillRect(const AffineTransform& t, const Rect& rect, const Color4F& color) = 0;
  // Colour `from` at the start of `direction`, `to` at its end, across the rect.
  virtual void fillGradient(const AffineTransform& t, const Rect& rect, const Color4F& from,
                            const Color4F& to, const Vec2& direction) = 0;
  // The `source` part of the picture (pixels, top-left origin) stretched over
  // `dest`, multiplied by `tint` (alpha is the opacity).
  virtual void drawImage(const AffineTransform& t, const Image& image, const Rect& source,
                         const Rect& dest, const Color4F& tint, bool flipX, bool flipY) = 0;
  // The picture cut in nine: corners keep their size, edges stretch one way,
  // the middle both ways.
  virtual void drawNineSlice(const AffineTransform& t, const Image& image, const Rect& source,
                             const Insets& insets, const Rect& dest, const Color4F& tint) = 0;
  // A closed polygon: filled, then outlined with `borderWidth` (0: none).
  virtual void drawPolygon(const AffineTransform& t, const std::vector<Vec2>& points,
                           const Color4F& fill, float borderWidth, const Color4F& border) = 0;
  virtual void drawSegment(const AffineTransform& t, const Vec2& from, const Vec2& to,
                           float radius, const Color4F& color) = 0;
  // Each line's glyphs spread over the line's box.
  virtual void drawText(const AffineTransform& t, const TextBlock& block, const Color4F& color,
                        float outlineWidth, const Color4F& outline) = 0;

  // Clips what follows to a polygon (intersected with the clip in force).
  virtual void pushClip(const AffineTransform& t, const std::vector<Vec2>& polygon) = 0;
  virtual void popClip() = 0;
  // Stencil clipping: what is drawn between beginStencil and endStencil
  // forms a mask (with a threshold of 1 every covered pixel, else pixels
  // more opaque than the threshold); what follows, until popStencil, shows
  // only inside the mask (outside when inverted).
  virtual void beginStencil(float alphaThreshold) = 0;
  virtual void endStencil(bool inverted) = 0;
  virtual void popStencil() = 0;
};

}  // namespace plat
