// The software rasteriser: draws node trees into an RGBA canvas, one pixel
// per design point, and writes PNGs. Affine transforms, drawing order,
// opacity and colour, nine-slice pictures, rectangle and polygon clips
// (scroll views, radial wedges), stencils (clipping nodes), draw-node
// shapes and text are all drawn; edges are anti-aliased by 4 x 4 samples.
// The canvas holds premultiplied bytes; a nine-slice is one shape, each
// pixel taken from the part its centre falls in, so its parts show no
// seams.
//
// Speed: coverage is found a sample row at a time from the edges' crossings
// (each edge's crossing settled by the same sample test as a point test
// would make), pictures are sampled from their premultiplied bytes with
// integer bilinear weights (256ths) through per-column and per-row tables
// when the transform keeps axes (copied when every sample lands on a
// pixel), turned pictures are stepped through along a row in 16.16 fixed
// point, masks cover only their boxes, and the canvas is kept for the
// thread's next picture. Nothing is shared between canvases but the
// pictures' own premultiplied copies, which they make under a lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Renderer.h"

namespace plat {

class Image;
class Node;
class Scene;

class Rasteriser : public Renderer {
 public:
  // The canvas shows design points (0, 0) to (width, height), y up.
  Rasteriser(int width, int height, const Color4F& clear = Color4F(0, 0, 0, 1));
  ~Rasteriser() override;
  Rasteriser(const Rasteriser&) = delete;
  Rasteriser& operator=(const Rasteriser&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Draws the node and its subtree where it sits on screen (its parents'
  // transforms, colour and opacity included).
  void drawNode(Node* node);
  // The canvas as an image (one reference, the caller's).
  Image* toImage() const;
  // One canvas pixel in straight colour, x from the left, y from the top.
  Color4B pixelAt(int x, int y) const;
  // The opacity of one canvas pixel (0 to 255), x from the left, y from the
  // top, inside the canvas.
  uint8_t alphaAt(int x, int y) const {
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    return static_cast<uint8_t>(rgba_[at] >> 24);
  }
  // Makes the pixels from (x0, y0) up to but not including (x1, y1), x from
  // the left, y from the top, fully transparent.
  void clearPixels(int x0, int y0, int x1, int y1);

  // Shown each glyph picture of a text call (an outline's before its
  // letters) just before it is drawn, while the canvas holds what lies
  // under it: the block, the call's transform, the picture (white, coverage
  // as alpha), its box in the label's space and its colour.
  using TextWatcher = std::function<void(const TextBlock& block, const AffineTransform& t, const Image& glyphs,
                                         const Rect& box, const Color4F& color)>;
  void watchText(TextWatcher watcher) { textWatcher_ = std::move(watcher); }
  // Label space to canvas pixels (y down) for a call's transform.
  AffineTransform toCanvasPixels(const AffineTransform& t) const { return canvasOf(t); }

  // For tests: while off, every canvas is drawn and read a pixel at a time
  // by the plain sums, which the four-pixel paths must match byte for byte.
  static void setFourPixelPaths(bool on);
  // A premultiplied channel c (0 to 255) of alpha a (1 to 255) as straight
  // colour: c 255 / a rounded, at most 255.
  static uint8_t straightChannel(uint32_t c, uint32_t a);

  void fillRect(const AffineTransform& t, const Rect& rect, const Color4F& color) override;
  void fillGradient(const AffineTransform& t, const Rect& rect, const Color4F& from, const Color4F& to,
                    const Vec2& direction) override;
  void drawImage(const AffineTransform& t, const Image& image, const Rect& source, const Rect& dest,
                 const Color4F& tint, bool flipX, bool flipY) override;
  void drawNineSlice(const AffineTransform& t, const Image& image, const Rect& source, const Insets& insets,
                     const Rect& dest, const Color4F& tint) override;
  void drawPolygon(const AffineTransform& t, const std::vector<Vec2>& points, const Color4F& fill,
                   float borderWidth, const Color4F& border) override;
  void drawSegment(const AffineTransform& t, const Vec2& from, const Vec2& to, float radius,
                   const Color4F& color) override;
  void drawText(const AffineTransform& t, const TextBlock& block, const Color4F& color, float outlineWidth,
                const Color4F& outline) override;
  void pushClip(const AffineTransform& t, const std::vector<Vec2>& polygon) override;
  void popClip() override;
  void beginStencil(float alphaThreshold) override;
  void endStencil(bool inverted) override;
  void popStencil() override;

 private:
  friend class DrawList;
  struct PixelBox {
    int x0, x1, y0, y1;  // inclusive; empty when x0 > x1 or y0 > y1
    bool empty() const { return x0 > x1 || y0 > y1; }
  };
  // A clip or stencil in force, already combined with the ones under it:
  // `values` over `box`, `outside` everywhere else (0 or 1).
  struct Mask {
    PixelBox box{0, -1, 0, -1};
    float outside = 0;
    std::vector<float> values;
    float at(int x, int y) const {
      if (x < box.x0 || x > box.x1 || y < box.y0 || y > box.y1) return outside;
      return values[static_cast<size_t>(y - box.y0) * static_cast<size_t>(box.x1 - box.x0 + 1) +
                    static_cast<size_t>(x - box.x0)];
    }
  };
  // A stencil being drawn: the most covered sample so far over `box`.
  struct StencilBuild {
    Mask cover;
    float threshold;
    void grow(const PixelBox& b);
  };

  // Shade: shadeRow(y, first, last, out) gives the premultiplied colours at
  // the centres of a row's pixels (uniform() when they are all one).
  template <class Shade>
  void fill(const std::vector<Vec2>& canvasPolygon, Shade& shade);
  Mask coverageOf(const std::vector<Vec2>& canvasPolygon) const;
  // The canvas pixels a polygon can touch.
  PixelBox pixelBox(const std::vector<Vec2>& canvasPolygon) const;
  void pushMask(Mask mask, char kind);
  void popMask(char kind);
  // `insets`, when given, make it a nine-slice.
  void drawPicture(const AffineTransform& t, const Image& image, const Rect& source, const Rect& dest,
                   const Color4F& tint, bool flipX, bool flipY, const Insets* insets);
  std::vector<Vec2> toCanvas(const AffineTransform& t, const std::vector<Vec2>& points) const;
  AffineTransform canvasOf(const AffineTransform& t) const { return flip_.concat(t); }

  int width_, height_;
  AffineTransform flip_;
  std::vector<uint32_t> rgba_;              // premultiplied r g b a bytes, r lowest
  std::vector<Mask> masks_;                 // clips in force, each already combined
  std::vector<StencilBuild> stencils_;      // being drawn
  std::vector<char> maskKinds_;             // 'c' clip or 's' stencil, for pops
  TextWatcher textWatcher_;
};

// What a node tree draws, taken down on the main thread so that the picture
// of that moment can be made on another: each call with its arguments, the
// pictures it draws held (one reference each) and its text painted into
// glyph pictures as the call comes, since fonts, textures and nodes are the
// main thread's. Made and let go on the main thread; drawing it reads the
// list alone, so any thread may do that meanwhile, and it gives the pixels
// the rasteriser gives the tree.
class DrawList : public Renderer {
 public:
  DrawList(int width, int height);
  ~DrawList() override;
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;

  // Takes down the node and its subtree where it sits on screen.
  void takeNode(Node* node);
  // The calls drawn on a fresh canvas (one reference, the caller's).
  Image* render() const;

  void fillRect(const AffineTransform& t, const Rect& rect, const Color4F& color) override;
  void fillGradient(const AffineTransform& t, const Rect& rect, const Color4F& from, const Color4F& to,
                    const Vec2& direction) override;
  void drawImage(const AffineTransform& t, const Image& image, const Rect& source, const Rect& dest,
                 const Color4F& tint, bool flipX, bool flipY) override;
  void drawNineSlice(const AffineTransform& t, const Image& image, const Rect& source, const Insets& insets,
                     const Rect& dest, const Color4F& tint) override;
  void drawPolygon(const AffineTransform& t, const std::vector<Vec2>& points, const Color4F& fill,
                   float borderWidth, const Color4F& border) override;
  void drawSegment(const AffineTransform& t, const Vec2& from, const Vec2& to, float radius,
                   const Color4F& color) override;
  void drawText(const AffineTransform& t, const TextBlock& block, const Color4F& color, float outlineWidth,
                const Color4F& outline) override;
  void pushClip(const AffineTransform& t, const std::vector<Vec2>& polygon) override;
  void popClip() override;
  void beginStencil(float alphaThreshold) override;
  void endStencil(bool inverted) override;
  void popStencil() override;

 private:
  const Image* hold(const Image& image);

  int width_, height_;
  std::vector<std::function<void(Rasteriser&)>> calls_;
  std::vector<Image*> held_;
};

// The node and its subtree drawn through `renderer` where it sits on screen
// (its parents' transforms, colour and opacity included).
void visitWhereItSits(Node* node, Renderer& renderer);

// The running scene taken down at the visible size.
std::unique_ptr<DrawList> takeRunningScene();
// The running scene (black where nothing is drawn) at the visible size.
Image* renderRunningScene();
// A node drawn where it sits, on a canvas of the visible size.
Image* renderNode(Node* node);
bool writeRunningScenePng(const std::string& path);
bool writeNodePng(Node* node, const std::string& path);

}  // namespace plat
