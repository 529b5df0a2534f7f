#include "platform/engine/Rasteriser.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Director.h"
#include "platform/engine/Image.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TextPainter.h"

namespace plat {

namespace {

Color4F premultiplied(const Color4F& c) { return Color4F(c.r * c.a, c.g * c.a, c.b * c.a, c.a); }

// Non-zero winding: a polygon that runs round more than once still fills.
bool inside(const std::vector<Vec2>& p, float x, float y) {
  int winding = 0;
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2& a = p[i];
    const Vec2& b = p[(i + 1) % n];
    if (a.y <= y) {
      if (b.y > y && (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y) > 0) ++winding;
    } else if (b.y <= y && (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y) < 0) {
      --winding;
    }
  }
  return winding != 0;
}

float distanceToEdges(const std::vector<Vec2>& p, float x, float y) {
  float best = 1e9f;
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2& a = p[i];
    const Vec2& b = p[(i + 1) % n];
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
    t = std::max(0.0f, std::min(1.0f, t));
    float ex = a.x + t * dx - x, ey = a.y + t * dy - y;
    best = std::min(best, ex * ex + ey * ey);
  }
  return std::sqrt(best);
}

float pixelCoverage(const std::vector<Vec2>& p, float cx, float cy) {
  if (distanceToEdges(p, cx, cy) > 0.75f) return inside(p, cx, cy) ? 1.0f : 0.0f;
  int hits = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx)
      if (inside(p, cx - 0.375f + sx * 0.25f, cy - 0.375f + sy * 0.25f)) ++hits;
  return hits / 16.0f;
}

// Coverage of one pixel row, [x0, x1]: pixels near an edge are sampled
// 4 x 4, the others decided by the winding at their centre.
void rowCoverage(const std::vector<Vec2>& p, int y, int x0, int x1, std::vector<float>& out) {
  out.assign(static_cast<size_t>(x1 - x0 + 1), 0.0f);
  const float cy = y + 0.5f, bandLo = y - 0.75f, bandHi = y + 1.75f;
  std::vector<std::pair<float, int>> crossings;
  std::vector<std::pair<float, float>> zones;
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2& a = p[i];
    const Vec2& b = p[(i + 1) % n];
    if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy)) {
      float x = a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y);
      crossings.emplace_back(x, a.y <= cy ? 1 : -1);
    }
    const float lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
    if (hi < bandLo || lo > bandHi) continue;
    // The edge's x over the band, widened by the sampling reach.
    auto xAt = [&](float yy) {
      if (b.y == a.y) return a.x;
      float t = std::max(0.0f, std::min(1.0f, (yy - a.y) / (b.y - a.y)));
      return a.x + t * (b.x - a.x);
    };
    float xa = xAt(bandLo), xb = xAt(bandHi);
    float zl = std::min({xa, xb, b.y == a.y ? std::min(a.x, b.x) : xa}), zr = std::max({xa, xb, b.y == a.y ? std::max(a.x, b.x) : xa});
    zones.emplace_back(zl - 1.0f, zr + 1.0f);
  }
  std::sort(crossings.begin(), crossings.end());
  // Inside by winding at the row's centre line.
  int winding = 0;
  size_t next = 0;
  for (int x = x0; x <= x1; ++x) {
    const float cx = x + 0.5f;
    while (next < crossings.size() && crossings[next].first <= cx) winding += crossings[next++].second;
    bool nearEdge = false;
    for (const auto& z : zones)
      if (cx >= z.first && cx <= z.second) {
        nearEdge = true;
        break;
      }
    out[static_cast<size_t>(x - x0)] = nearEdge ? pixelCoverage(p, cx, cy) : (winding != 0 ? 1.0f : 0.0f);
  }
}

std::vector<Vec2> rectPoints(const Rect& r) {
  return {Vec2(r.getMinX(), r.getMinY()), Vec2(r.getMaxX(), r.getMinY()), Vec2(r.getMaxX(), r.getMaxY()),
          Vec2(r.getMinX(), r.getMaxY())};
}

// Bilinear sample of the image, kept inside `area` (pixels), straight RGBA 0..1.
Color4F sample(const Image& img, float x, float y, const Rect& area) {
  const float minX = area.getMinX() + 0.5f, maxX = area.getMaxX() - 0.5f;
  const float minY = area.getMinY() + 0.5f, maxY = area.getMaxY() - 0.5f;
  x = std::max(minX, std::min(std::max(minX, maxX), x)) - 0.5f;
  y = std::max(minY, std::min(std::max(minY, maxY), y)) - 0.5f;
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  auto at = [&](int px, int py) {
    px = std::max(0, std::min(img.getWidth() - 1, px));
    py = std::max(0, std::min(img.getHeight() - 1, py));
    const uint8_t* p = img.getData() + (static_cast<size_t>(py) * img.getWidth() + px) * 4;
    float a = p[3] / 255.0f;
    return Color4F(p[0] / 255.0f * a, p[1] / 255.0f * a, p[2] / 255.0f * a, a);  // premultiplied
  };
  Color4F c00 = at(x0, y0), c10 = at(x0 + 1, y0), c01 = at(x0, y0 + 1), c11 = at(x0 + 1, y0 + 1);
  auto mix = [&](float a, float b, float c, float d) {
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
  };
  return Color4F(mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g),
                 mix(c00.b, c10.b, c01.b, c11.b), mix(c00.a, c10.a, c01.a, c11.a));
}

}  // namespace

Rasteriser::Rasteriser(int width, int height, const Color4F& clear)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
  flip_ = AffineTransform{1, 0, 0, -1, 0, static_cast<float>(height_)};
  rgba_.resize(static_cast<size_t>(width_) * height_ * 4);
  Color4F c = premultiplied(clear);
  for (size_t i = 0; i < rgba_.size(); i += 4) {
    rgba_[i] = c.r;
    rgba_[i + 1] = c.g;
    rgba_[i + 2] = c.b;
    rgba_[i + 3] = c.a;
  }
}

void Rasteriser::drawNode(Node* node) {
  if (!node) return;
  Node* parent = node->getParent();
  AffineTransform parentWorld = parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY;
  // What the parents hand down, as their visit would.
  DrawState state;
  std::vector<const Node*> chain;
  for (const Node* p = parent; p; p = p->getParent()) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Node* p = *it;
    if (!p->isVisible()) return;
    DrawState mine = p->childState(state);
    state.opacity = p->isCascadeOpacityEnabled() ? mine.opacity : 1.0f;
    state.color = p->isCascadeColorEnabled() ? mine.color : Color3B::WHITE;
  }
  node->visit(*this, parentWorld, state);
}

Image* Rasteriser::toImage() const {
  auto* image = new Image();
  image->initWithSize(width_, height_, Color4B(0, 0, 0, 0));
  uint8_t* out = image->getData();
  for (size_t i = 0; i < rgba_.size(); i += 4) {
    float a = std::min(1.0f, rgba_[i + 3]);
    for (int k = 0; k < 3; ++k) {
      float v = a > 0 ? rgba_[i + k] / a : 0;
      out[i + k] = static_cast<uint8_t>(std::lround(std::max(0.0f, std::min(1.0f, v)) * 255));
    }
    out[i + 3] = static_cast<uint8_t>(std::lround(a * 255));
  }
  return image;
}

std::vector<Vec2> Rasteriser::toCanvas(const AffineTransform& t, const std::vector<Vec2>& points) const {
  AffineTransform c = canvasOf(t);
  std::vector<Vec2> out;
  out.reserve(points.size());
  for (const Vec2& p : points) out.push_back(c.apply(p));
  return out;
}

Rasteriser::PixelBox Rasteriser::pixelBox(const std::vector<Vec2>& poly) const {
  Rect bounds(poly[0], Size::ZERO);
  for (const Vec2& p : poly) bounds = bounds.unionWithRect(Rect(p, Size::ZERO));
  return PixelBox{std::max(0, static_cast<int>(std::floor(bounds.getMinX()))),
                  std::min(width_ - 1, static_cast<int>(std::ceil(bounds.getMaxX()))),
                  std::max(0, static_cast<int>(std::floor(bounds.getMinY()))),
                  std::min(height_ - 1, static_cast<int>(std::ceil(bounds.getMaxY())))};
}

std::vector<float> Rasteriser::coverageOf(const std::vector<Vec2>& poly) const {
  std::vector<float> cov(static_cast<size_t>(width_) * height_, 0.0f);
  if (poly.size() < 3) return cov;
  const PixelBox b = pixelBox(poly);
  const int x0 = b.x0, x1 = b.x1, y0 = b.y0, y1 = b.y1;
  std::vector<float> row;
  for (int y = y0; y <= y1 && x0 <= x1; ++y) {
    rowCoverage(poly, y, x0, x1, row);
    std::copy(row.begin(), row.end(), cov.begin() + static_cast<long>(static_cast<size_t>(y) * width_ + x0));
  }
  return cov;
}

template <class Shade>
void Rasteriser::fill(const std::vector<Vec2>& poly, Shade shade) {
  if (poly.size() < 3) return;
  const PixelBox b = pixelBox(poly);
  const int x0 = b.x0, x1 = b.x1, y0 = b.y0, y1 = b.y1;
  const std::vector<float>* mask = masks_.empty() ? nullptr : &masks_.back();
  StencilBuild* stencil = stencils_.empty() ? nullptr : &stencils_.back();
  std::vector<float> row;
  for (int y = y0; y <= y1 && x0 <= x1; ++y) {
    rowCoverage(poly, y, x0, x1, row);
    for (int x = x0; x <= x1; ++x) {
      const size_t idx = static_cast<size_t>(y) * width_ + x;
      float cov = row[static_cast<size_t>(x - x0)];
      if (cov <= 0) continue;
      if (stencil) {
        // The shape's own cover counts, whatever its colour (threshold 1).
        float v = cov;
        if (stencil->threshold < 1.0f && !(shade(x + 0.5f, y + 0.5f).a > stencil->threshold)) v = 0;
        stencil->coverage[idx] = std::max(stencil->coverage[idx], v);
        continue;
      }
      if (mask) cov *= (*mask)[idx];
      if (cov <= 0) continue;
      Color4F c = shade(x + 0.5f, y + 0.5f);
      const float a = c.a * cov;
      if (a <= 0) continue;
      float* d = &rgba_[idx * 4];
      d[0] = c.r * cov + d[0] * (1 - a);
      d[1] = c.g * cov + d[1] * (1 - a);
      d[2] = c.b * cov + d[2] * (1 - a);
      d[3] = a + d[3] * (1 - a);
    }
  }
}

void Rasteriser::fillRect(const AffineTransform& t, const Rect& rect, const Color4F& color) {
  if (color.a <= 0 && stencils_.empty()) return;
  Color4F c = premultiplied(color);
  fill(toCanvas(t, rectPoints(rect)), [&](float, float) { return c; });
}

void Rasteriser::fillGradient(const AffineTransform& t, const Rect& rect, const Color4F& from, const Color4F& to,
                              const Vec2& direction) {
  const AffineTransform back = canvasOf(t).inverse();
  float len = direction.length();
  Vec2 u = len > 0 ? direction / len : Vec2(0, -1);
  const float span = std::fabs(u.x) + std::fabs(u.y);
  fill(toCanvas(t, rectPoints(rect)), [&](float x, float y) {
    Vec2 p = back.apply(Vec2(x, y));
    float qx = rect.size.width > 0 ? (p.x - rect.getMidX()) / rect.size.width : 0;
    float qy = rect.size.height > 0 ? (p.y - rect.getMidY()) / rect.size.height : 0;
    float s = std::max(0.0f, std::min(1.0f, 0.5f + (qx * u.x + qy * u.y) / (span > 0 ? span : 1)));
    Color4F c(from.r + (to.r - from.r) * s, from.g + (to.g - from.g) * s, from.b + (to.b - from.b) * s,
              from.a + (to.a - from.a) * s);
    return premultiplied(c);
  });
}

void Rasteriser::drawImage(const AffineTransform& t, const Image& image, const Rect& source, const Rect& dest,
                           const Color4F& tint, bool flipX, bool flipY) {
  if (image.isEmpty() || dest.size.width <= 0 || dest.size.height <= 0) return;
  if (tint.a <= 0 && stencils_.empty()) return;
  const AffineTransform canvas = canvasOf(t);
  const AffineTransform back = canvas.inverse();
  // Shrunk pictures average four samples a pixel, so small cards stay legible.
  const float det = std::fabs(canvas.a * canvas.d - canvas.b * canvas.c);
  const float pixelsPerPoint = std::sqrt(det);
  const bool shrunk = pixelsPerPoint * source.size.width / dest.size.width > 1.5f ||
                      pixelsPerPoint * source.size.height / dest.size.height > 1.5f;
  auto at = [&](float x, float y) {
    Vec2 p = back.apply(Vec2(x, y));
    float u = (p.x - dest.getMinX()) / dest.size.width;
    float v = (p.y - dest.getMinY()) / dest.size.height;
    if (flipX) u = 1 - u;
    if (!flipY) v = 1 - v;  // image rows run from the top
    return sample(image, source.getMinX() + u * source.size.width, source.getMinY() + v * source.size.height,
                  source);
  };
  fill(toCanvas(t, rectPoints(dest)), [&](float x, float y) {
    Color4F c = at(x, y);
    if (shrunk) {
      Color4F s1 = at(x - 0.25f, y - 0.25f), s2 = at(x + 0.25f, y - 0.25f), s3 = at(x - 0.25f, y + 0.25f),
              s4 = at(x + 0.25f, y + 0.25f);
      c = Color4F((s1.r + s2.r + s3.r + s4.r) / 4, (s1.g + s2.g + s3.g + s4.g) / 4,
                  (s1.b + s2.b + s3.b + s4.b) / 4, (s1.a + s2.a + s3.a + s4.a) / 4);
    }
    return Color4F(c.r * tint.r * tint.a, c.g * tint.g * tint.a, c.b * tint.b * tint.a, c.a * tint.a);
  });
}

void Rasteriser::drawNineSlice(const AffineTransform& t, const Image& image, const Rect& source,
                               const Insets& insets, const Rect& dest, const Color4F& tint) {
  // Edges keep their size unless the destination is too small for both.
  float l = insets.left, r = insets.right, top = insets.top, b = insets.bottom;
  float sx = l + r > dest.size.width && l + r > 0 ? dest.size.width / (l + r) : 1.0f;
  float sy = top + b > dest.size.height && top + b > 0 ? dest.size.height / (top + b) : 1.0f;
  const float sl = l, sr = r, st = top, sb = b;  // in the picture
  const float dl = l * sx, dr = r * sx, dt = top * sy, db = b * sy;  // on screen
  const float srcX[4] = {source.getMinX(), source.getMinX() + sl, source.getMaxX() - sr, source.getMaxX()};
  const float srcY[4] = {source.getMinY(), source.getMinY() + st, source.getMaxY() - sb, source.getMaxY()};
  const float dstX[4] = {dest.getMinX(), dest.getMinX() + dl, dest.getMaxX() - dr, dest.getMaxX()};
  // Screen y runs up, picture rows down: the picture's top row is the top band.
  const float dstY[4] = {dest.getMaxY(), dest.getMaxY() - dt, dest.getMinY() + db, dest.getMinY()};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      Rect src(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]);
      Rect dst(dstX[col], dstY[row + 1], dstX[col + 1] - dstX[col], dstY[row] - dstY[row + 1]);
      if (src.size.width <= 0 || src.size.height <= 0 || dst.size.width <= 0 || dst.size.height <= 0) continue;
      drawImage(t, image, src, dst, tint, false, false);
    }
  }
}

void Rasteriser::drawPolygon(const AffineTransform& t, const std::vector<Vec2>& points, const Color4F& fillColor,
                             float borderWidth, const Color4F& border) {
  if (points.size() < 2) return;
  if (points.size() >= 3 && (fillColor.a > 0 || !stencils_.empty())) {
    Color4F c = premultiplied(fillColor);
    fill(toCanvas(t, points), [&](float, float) { return c; });
  }
  if (borderWidth > 0 && (border.a > 0 || !stencils_.empty()))
    for (size_t i = 0; i < points.size(); ++i)
      drawSegment(t, points[i], points[(i + 1) % points.size()], borderWidth / 2, border);
}

void Rasteriser::drawSegment(const AffineTransform& t, const Vec2& from, const Vec2& to, float radius,
                             const Color4F& color) {
  radius = std::max(radius, 0.5f);
  Vec2 d = to - from;
  float len = d.length();
  Vec2 n = len > 0 ? Vec2(-d.y / len, d.x / len) : Vec2(0, 1);
  Vec2 along = len > 0 ? d / len : Vec2(1, 0);
  // A capsule: two half circles joined.
  std::vector<Vec2> pts;
  const int steps = 8;
  for (int i = 0; i <= steps; ++i) {
    float a = 3.14159265f * i / steps;
    pts.push_back(to + (n * std::cos(a) + along * std::sin(a)) * radius);
  }
  for (int i = 0; i <= steps; ++i) {
    float a = 3.14159265f * i / steps;
    pts.push_back(from - (n * std::cos(a) + along * std::sin(a)) * radius);
  }
  Color4F c = premultiplied(color);
  fill(toCanvas(t, pts), [&](float, float) { return c; });
}

void Rasteriser::drawText(const AffineTransform& t, const TextBlock& block, const Color4F& color,
                          float outlineWidth, const Color4F& outline) {
  if (block.lines.empty()) return;
  const AffineTransform canvas = canvasOf(t);
  const float scale = std::max(1.0f, std::sqrt(std::fabs(canvas.a * canvas.d - canvas.b * canvas.c)));
  auto paintWith = [&](float widen, const Color4F& c) {
    Rect box;
    Image* glyphs = TextPainter::getInstance()->paint(block, scale, widen, &box);
    if (!glyphs) return;
    drawImage(t, *glyphs, Rect(0, 0, glyphs->getWidth(), glyphs->getHeight()), box, c, false, false);
    glyphs->release();
  };
  if (outlineWidth > 0) paintWith(outlineWidth, outline);
  paintWith(0, color);
}

void Rasteriser::pushMask(std::vector<float> coverage, char kind) {
  // Each mask in force already holds the ones under it.
  if (!masks_.empty())
    for (size_t i = 0; i < coverage.size(); ++i) coverage[i] *= masks_.back()[i];
  masks_.push_back(std::move(coverage));
  maskKinds_.push_back(kind);
}

void Rasteriser::popMask(char kind) {
  if (masks_.empty() || maskKinds_.back() != kind) return;
  masks_.pop_back();
  maskKinds_.pop_back();
}

void Rasteriser::pushClip(const AffineTransform& t, const std::vector<Vec2>& polygon) {
  pushMask(coverageOf(toCanvas(t, polygon)), 'c');
}

void Rasteriser::popClip() { popMask('c'); }

void Rasteriser::beginStencil(float alphaThreshold) {
  stencils_.push_back(StencilBuild{std::vector<float>(static_cast<size_t>(width_) * height_, 0.0f), alphaThreshold});
}

void Rasteriser::endStencil(bool inverted) {
  if (stencils_.empty()) return;
  std::vector<float> cov = std::move(stencils_.back().coverage);
  stencils_.pop_back();
  if (inverted)
    for (float& v : cov) v = 1.0f - v;
  pushMask(std::move(cov), 's');
}

void Rasteriser::popStencil() { popMask('s'); }

// --- whole scenes

Image* renderNode(Node* node) {
  Size size = Director::getInstance()->getVisibleSize();
  Rasteriser r(static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height)));
  r.drawNode(node);
  return r.toImage();
}

Image* renderRunningScene() { return renderNode(Director::getInstance()->getRunningScene()); }

bool writeNodePng(Node* node, const std::string& path) {
  Image* image = renderNode(node);
  bool ok = image->saveToFile(path);
  image->release();
  return ok;
}

bool writeRunningScenePng(const std::string& path) {
  return writeNodePng(Director::getInstance()->getRunningScene(), path);
}

}  // namespace plat
