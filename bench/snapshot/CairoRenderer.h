// The engine's renderer interface drawn with cairo, for comparison with our
// rasteriser only: the same scene, the same calls, cairo's own transforms,
// clips, nine-slice by surface patterns, anti-aliasing and PNG writer. Text
// comes from the same glyph painter, used as a mask. A stencil with the
// threshold 1 takes every shape's cover whatever its colour, as ours does;
// a lower threshold is not honoured (cairo has no alpha test): the stencil
// then keeps what was drawn, alpha and all.
#pragma once

#include <cairo.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Renderer.h"

namespace plat {
class Node;
}

namespace benchsnapshot {

class CairoRenderer : public plat::Renderer {
 public:
  CairoRenderer(int width, int height);
  ~CairoRenderer() override;
  CairoRenderer(const CairoRenderer&) = delete;
  CairoRenderer& operator=(const CairoRenderer&) = delete;

  // Draws the node and its subtree (a scene: the whole screen).
  void drawScene(plat::Node* scene);
  bool writePng(const std::string& path);

  void fillRect(const plat::AffineTransform& t, const plat::Rect& rect, const plat::Color4F& color) override;
  void fillGradient(const plat::AffineTransform& t, const plat::Rect& rect, const plat::Color4F& from,
                    const plat::Color4F& to, const plat::Vec2& direction) override;
  void drawImage(const plat::AffineTransform& t, const plat::Image& image, const plat::Rect& source,
                 const plat::Rect& dest, const plat::Color4F& tint, bool flipX, bool flipY) override;
  void drawNineSlice(const plat::AffineTransform& t, const plat::Image& image, const plat::Rect& source,
                     const plat::Insets& insets, const plat::Rect& dest, const plat::Color4F& tint) override;
  void drawPolygon(const plat::AffineTransform& t, const std::vector<plat::Vec2>& points,
                   const plat::Color4F& fill, float borderWidth, const plat::Color4F& border) override;
  void drawSegment(const plat::AffineTransform& t, const plat::Vec2& from, const plat::Vec2& to, float radius,
                   const plat::Color4F& color) override;
  void drawText(const plat::AffineTransform& t, const plat::TextBlock& block, const plat::Color4F& color,
                float outlineWidth, const plat::Color4F& outline) override;
  void pushClip(const plat::AffineTransform& t, const std::vector<plat::Vec2>& polygon) override;
  void popClip() override;
  void beginStencil(float alphaThreshold) override;
  void endStencil(bool inverted) override;
  void popStencil() override;

  // Pictures converted to cairo's premultiplied form, kept for the life of
  // the process as an engine built on cairo would keep its textures.
  static void forgetPictures();

 private:
  void setTransform(const plat::AffineTransform& t);
  void polygonPath(const std::vector<plat::Vec2>& points);
  cairo_surface_t* surfaceOf(const plat::Image& image, const plat::Color4F& tint);

  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
  // Paints the current path: opaque while a stencil of threshold 1 is
  // being drawn, else in the colour.
  void fillPath(const plat::Color4F& color);
  bool coverOnly() const { return !stencilThresholds_.empty() && stencilThresholds_.back() >= 1.0f; }

  std::vector<float> stencilThresholds_;  // stencils being drawn
  std::vector<cairo_pattern_t*> stencilMasks_;
};

}  // namespace benchsnapshot
