/*
 * Paints an engine scene into an in-memory cairo image and writes that image to a PNG file.
 * drawScene hands the renderer to the scene's visit, and the drawing methods set their own matrix
 * from the transform they are given, turning the engine's upward y into cairo's downward rows.
 * Pictures go through tinted, premultiplied copies held in a cache that all renderers share until
 * forgetPictures empties it. Clips and stencils nest on cairo's state stack: pushClip pairs with
 * popClip, while a stencil takes beginStencil, its shape, endStencil, its content and popStencil,
 * in that order. While coverOnly() holds, shapes are painted as solid cover and their colours are
 * ignored.
 */
#include "bench/snapshot/CairoRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "platform/engine/Image.h"
#include "platform/engine/Node.h"
#include "platform/engine/TextPainter.h"

namespace benchsnapshot {

namespace {

using plat::AffineTransform;
using plat::Color4F;
using plat::Image;
using plat::Rect;
using plat::Vec2;

// Key: the picture and the tint's colour (the tint's alpha is applied when
// painting), as 8-bit channels.
using PictureKey = std::tuple<const Image*, uint32_t>;

// The key holds the image's bare address and no reference, so an entry stands for its picture only
// while that image lives with unchanged pixels. The map owns one reference to each surface.
std::map<PictureKey, cairo_surface_t*>& pictures() {
  static std::map<PictureKey, cairo_surface_t*> cache;
  return cache;
}

// Clamps before scaling, so values outside 0 to 1 cannot wrap in the 8-bit result: 0.5 gives 128,
// 1.7 gives 255.
uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::max(0.0f, std::min(1.0f, v)) * 255)); }

// Cairo's ARGB32 wants colours already multiplied by alpha, in one native 32-bit word. Adding 127
// rounds to nearest: 200 at alpha 128 becomes 100, and 255 becomes exactly the alpha, so a colour
// never exceeds it.
uint32_t premultipliedPixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  auto mul = [a](uint8_t c) { return static_cast<uint32_t>((c * a + 127) / 255); };
  return static_cast<uint32_t>(a) << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

// Pattern space from a destination rectangle onto a `source` rectangle of
// pixels (rows from the top), as the rasteriser maps pictures.
cairo_matrix_t pictureMatrix(const Rect& source, const Rect& dest, bool flipX, bool flipY) {
  // Cairo's pattern matrix runs from the drawing to the picture, hence source over dest; dest must
  // not be zero-sized. A 10x20 source on a 20x40 dest at (5, 5) gives sx = sy = 0.5, x0 = -2.5 and
  // y0 = 22.5: y = 5 reads the bottom edge, row 20, and y = 45 the top, row 0. With flipX, x0 =
  // 12.5 and x = 5 reads column 10.
  const double sx = source.size.width / dest.size.width, sy = source.size.height / dest.size.height;
  cairo_matrix_t m;
  const double xx = flipX ? -sx : sx;
  const double x0 = flipX ? source.getMaxX() + sx * dest.getMinX() : source.getMinX() - sx * dest.getMinX();
  const double yy = flipY ? sy : -sy;
  const double y0 = flipY ? source.getMinY() - sy * dest.getMinY() : source.getMaxY() + sy * dest.getMinY();
  cairo_matrix_init(&m, xx, 0, 0, yy, x0, y0);
  return m;
}

}  // namespace

// The context is made from surface_, so surface_ has to be initialised first, which follows the
// members' order of declaration. The canvas starts opaque black.
CairoRenderer::CairoRenderer(int width, int height)
    : height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  cairo_set_source_rgba(cr_, 0, 0, 0, 1);
  cairo_paint(cr_);
}

// Masks remain here only if an endStencil had no popStencil. The picture cache is left alone
// because other renderers may use it.
CairoRenderer::~CairoRenderer() {
  for (cairo_pattern_t* mask : stencilMasks_) cairo_pattern_destroy(mask);
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

// Later draws build their surfaces afresh. Clearing the map right after the loop matters, since
// its pointers are dead by then.
void CairoRenderer::forgetPictures() {
  for (auto& entry : pictures()) cairo_surface_destroy(entry.second);
  pictures().clear();
}

void CairoRenderer::drawScene(plat::Node* scene) {
  if (scene) scene->visit(*this, AffineTransform::IDENTITY, plat::DrawState());
}

// The flush completes pending drawing before the pixels are read. False means that cairo could not
// write the file.
bool CairoRenderer::writePng(const std::string& path) {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void CairoRenderer::setTransform(const AffineTransform& t) {
  // The canvas runs y down; the engine's points run up.
  const AffineTransform c = AffineTransform{1, 0, 0, -1, 0, static_cast<float>(height_)}.concat(t);
  // Setting the matrix replaces the previous one, so nothing carries over between draws. Cairo
  // transforms path points as they are added, so callers set the transform before building a path.
  // On a canvas 480 high with an identity transform, y = 0 lands on row 480 and y = 480 on row 0.
  cairo_matrix_t m;
  cairo_matrix_init(&m, c.a, c.b, c.c, c.d, c.tx, c.ty);
  cairo_set_matrix(cr_, &m);
}

void CairoRenderer::polygonPath(const std::vector<Vec2>& points) {
  cairo_new_path(cr_);
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0) cairo_move_to(cr_, points[i].x, points[i].y);
    else cairo_line_to(cr_, points[i].x, points[i].y);
  }
  cairo_close_path(cr_);
}

// The surface returned belongs to the cache; callers must not destroy it.
cairo_surface_t* CairoRenderer::surfaceOf(const Image& image, const Color4F& tint) {
  const uint8_t tr = channel(tint.r), tg = channel(tint.g), tb = channel(tint.b);
  const PictureKey key{&image, static_cast<uint32_t>(tr) << 16 | tg << 8 | tb};
  auto found = pictures().find(key);
  if (found != pictures().end()) return found->second;
  const int w = image.getWidth(), h = image.getHeight();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const uint8_t* in = image.getData();
  for (int y = 0; y < h; ++y) {
    // Rows are found by cairo's stride, which may exceed the width, while the input is read as
    // tightly packed four-byte pixels. The tint multiplies the straight colour first, and alpha is
    // multiplied in afterwards: 200 under a tint of 128 becomes 100 before premultiplying.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x, in += 4)
      row[x] = premultipliedPixel(static_cast<uint8_t>(in[0] * tr / 255), static_cast<uint8_t>(in[1] * tg / 255),
                                  static_cast<uint8_t>(in[2] * tb / 255), in[3]);
  }
  // Cairo has to be told that the pixels were written directly, or it may go on using older
  // contents.
  cairo_surface_mark_dirty(s);
  pictures()[key] = s;
  return s;
}

// Expects the path and matrix to be set already; cairo_fill then clears the path.
void CairoRenderer::fillPath(const Color4F& color) {
  if (coverOnly()) cairo_set_source_rgba(cr_, 0, 0, 0, 1);
  else cairo_set_source_rgba(cr_, color.r, color.g, color.b, color.a);
  cairo_fill(cr_);
}

void CairoRenderer::fillRect(const AffineTransform& t, const Rect& rect, const Color4F& color) {
  setTransform(t);
  cairo_rectangle(cr_, rect.getMinX(), rect.getMinY(), rect.size.width, rect.size.height);
  fillPath(color);
}

void CairoRenderer::fillGradient(const AffineTransform& t, const Rect& rect, const Color4F& from, const Color4F& to,
                                 const Vec2& direction) {
  setTransform(t);
  if (coverOnly()) {
    cairo_rectangle(cr_, rect.getMinX(), rect.getMinY(), rect.size.width, rect.size.height);
    fillPath(from);
    return;
  }
  // The rasteriser's blend runs along the direction in the rectangle's own
  // proportions: s = 0.5 + g . (p - middle).
  const float len = direction.length();
  const Vec2 u = len > 0 ? direction / len : Vec2(0, -1);
  // Dividing by the span makes the blend reach 0 and 1 exactly at the rectangle's edges or
  // opposite corners. For a 100x50 rectangle and direction (1, 1), g is (0.005, 0.01), and the
  // corner at (50, 25) from the middle gets 0.5 + 0.25 + 0.25 = 1.
  const float span = std::fabs(u.x) + std::fabs(u.y);
  const double gx = rect.size.width > 0 ? u.x / (rect.size.width * (span > 0 ? span : 1)) : 0;
  const double gy = rect.size.height > 0 ? u.y / (rect.size.height * (span > 0 ? span : 1)) : 0;
  const double g2 = gx * gx + gy * gy;
  const double mx = rect.getMidX(), my = rect.getMidY();
  // The end points are where s is 0 and 1, half of g / g2 either side of the middle. Direction (0,
  // -1) on a rectangle 50 high from y = 0 starts at y = 50 and ends at 0. If g2 is 0, a one-unit
  // line avoids the division.
  cairo_pattern_t* p = g2 > 0 ? cairo_pattern_create_linear(mx - 0.5 * gx / g2, my - 0.5 * gy / g2, mx + 0.5 * gx / g2,
                                                            my + 0.5 * gy / g2)
                              : cairo_pattern_create_linear(mx, my, mx + 1, my);
  cairo_pattern_add_color_stop_rgba(p, 0, from.r, from.g, from.b, from.a);
  cairo_pattern_add_color_stop_rgba(p, 1, to.r, to.g, to.b, to.a);
  cairo_rectangle(cr_, rect.getMinX(), rect.getMinY(), rect.size.width, rect.size.height);
  cairo_set_source(cr_, p);
  cairo_fill(cr_);
  cairo_pattern_destroy(p);
}

void CairoRenderer::drawImage(const AffineTransform& t, const Image& image, const Rect& source, const Rect& dest,
                              const Color4F& tint, bool flipX, bool flipY) {
  if (image.isEmpty() || dest.size.width <= 0 || dest.size.height <= 0 || source.size.width <= 0 ||
      source.size.height <= 0)
    return;
  // Tested before the tint's alpha, so a fully transparent picture still covers its whole
  // rectangle in a stencil.
  if (coverOnly()) {
    setTransform(t);
    cairo_rectangle(cr_, dest.getMinX(), dest.getMinY(), dest.size.width, dest.size.height);
    fillPath(tint);
    return;
  }
  if (tint.a <= 0) return;
  cairo_surface_t* whole = surfaceOf(image, tint);
  // Samples stay inside the part, as the rasteriser keeps them.
  cairo_surface_t* part =
      cairo_surface_create_for_rectangle(whole, source.getMinX(), source.getMinY(), source.size.width, source.size.height);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(part);
  // Filtering at the border repeats the edge pixels instead of fading into transparency.
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_matrix_t m = pictureMatrix(Rect(0, 0, source.size.width, source.size.height), dest, flipX, flipY);
  cairo_pattern_set_matrix(p, &m);
  setTransform(t);
  // The padded pattern has no end, so the clip is what confines the paint to dest. Saving first
  // lets the restore bring back any outer clip.
  cairo_save(cr_);
  cairo_rectangle(cr_, dest.getMinX(), dest.getMinY(), dest.size.width, dest.size.height);
  cairo_clip(cr_);
  cairo_set_source(cr_, p);
  // Applying the tint's alpha here lets one cached surface serve every step of a fade.
  cairo_paint_with_alpha(cr_, tint.a);
  cairo_restore(cr_);
  cairo_pattern_destroy(p);
  cairo_surface_destroy(part);
}

// Each part passes through drawImage, which skips parts without area.
void CairoRenderer::drawNineSlice(const AffineTransform& t, const Image& image, const Rect& source,
                                  const plat::Insets& insets, const Rect& dest, const Color4F& tint) {
  for (const plat::NineSlicePart& part : plat::nineSliceParts(source, insets, dest))
    drawImage(t, image, part.source, part.dest, tint, false, false);
}

void CairoRenderer::drawPolygon(const AffineTransform& t, const std::vector<Vec2>& points, const Color4F& fill,
                                float borderWidth, const Color4F& border) {
  if (points.size() < 2) return;
  setTransform(t);
  // Two points make no area, so they can only get a border.
  if (points.size() >= 3 && (fill.a > 0 || coverOnly())) {
    polygonPath(points);
    fillPath(fill);
  }
  if (borderWidth > 0 && (border.a > 0 || coverOnly())) {
    // Filling consumed the path, so it is built again. The stroke is centred on the outline: a
    // border of 4 reaches 2 inwards and 2 outwards.
    polygonPath(points);
    cairo_set_line_width(cr_, borderWidth);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    if (coverOnly()) cairo_set_source_rgba(cr_, 0, 0, 0, 1);
    else cairo_set_source_rgba(cr_, border.r, border.g, border.b, border.a);
    cairo_stroke(cr_);
  }
}

void CairoRenderer::drawSegment(const AffineTransform& t, const Vec2& from, const Vec2& to, float radius,
                                const Color4F& color) {
  setTransform(t);
  cairo_new_path(cr_);
  cairo_move_to(cr_, from.x, from.y);
  cairo_line_to(cr_, to.x, to.y);
  // The width is twice the radius and at least 1 unit, so a radius of 0 still shows. Round caps
  // extend the line past both ends and turn equal end points into a dot.
  cairo_set_line_width(cr_, 2 * std::max(radius, 0.5f));
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  if (coverOnly()) cairo_set_source_rgba(cr_, 0, 0, 0, 1);
  else cairo_set_source_rgba(cr_, color.r, color.g, color.b, color.a);
  cairo_stroke(cr_);
}

void CairoRenderer::drawText(const AffineTransform& t, const plat::TextBlock& block, const Color4F& color,
                             float outlineWidth, const Color4F& outline) {
  if (block.lines.empty()) return;
  if (coverOnly()) {
    // The glyphs' box, as the rasteriser's stencil takes a picture's.
    Rect box;
    // Painted only to learn the box, outline included; the picture itself is released at once.
    plat::Image* glyphs = plat::TextPainter::getInstance()->paint(block, 1, outlineWidth, &box);
    if (glyphs) glyphs->release();
    setTransform(t);
    cairo_rectangle(cr_, box.getMinX(), box.getMinY(), box.size.width, box.size.height);
    fillPath(color);
    return;
  }
  AffineTransform canvas = AffineTransform{1, 0, 0, -1, 0, static_cast<float>(height_)}.concat(t);
  // The root of the determinant is the number of canvas pixels per point: a doubled transform has
  // determinant -4 and gives 2. Glyphs are painted at that size to stay sharp, and never below 1;
  // smaller text is shrunk by the matrix.
  const float scale = std::max(1.0f, std::sqrt(std::fabs(canvas.a * canvas.d - canvas.b * canvas.c)));
  auto paintWith = [&](float widen, const Color4F& c) {
    Rect box;
    Image* glyphs = plat::TextPainter::getInstance()->paint(block, scale, widen, &box);
    if (!glyphs) return;
    const int w = glyphs->getWidth(), h = glyphs->getHeight();
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    const uint8_t* in = glyphs->getData();
    // Only the glyphs' alpha byte is kept. It serves as a mask through which the requested colour
    // is painted.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) data[static_cast<size_t>(y) * stride + x] = in[(static_cast<size_t>(y) * w + x) * 4 + 3];
    cairo_surface_mark_dirty(mask);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(mask);
    cairo_matrix_t m = pictureMatrix(Rect(0, 0, w, h), box, false, false);
    cairo_pattern_set_matrix(p, &m);
    setTransform(t);
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
    cairo_mask(cr_, p);
    cairo_pattern_destroy(p);
    cairo_surface_destroy(mask);
    glyphs->release();
  };
  // The widened glyphs go first, so that the letters lie on top of their outline.
  if (outlineWidth > 0) paintWith(outlineWidth, outline);
  paintWith(0, color);
}

// The new polygon can only narrow the clip already in force. Each call needs its popClip, within
// the same stencil stage, because cairo's groups share the save stack.
void CairoRenderer::pushClip(const AffineTransform& t, const std::vector<Vec2>& polygon) {
  cairo_save(cr_);
  setTransform(t);
  polygonPath(polygon);
  cairo_clip(cr_);
}

void CairoRenderer::popClip() { cairo_restore(cr_); }

void CairoRenderer::beginStencil(float alphaThreshold) {
  stencilThresholds_.push_back(alphaThreshold);
  // A group's pattern takes the matrix in force when the group was pushed. The identity keeps the
  // mask in canvas pixels, so popStencil can lay it over the content without a shift.
  cairo_identity_matrix(cr_);
  cairo_push_group_with_content(cr_, CAIRO_CONTENT_ALPHA);
}

void CairoRenderer::endStencil(bool inverted) {
  if (stencilThresholds_.empty()) return;
  stencilThresholds_.pop_back();
  cairo_identity_matrix(cr_);
  cairo_pattern_t* mask = cairo_pop_group(cr_);
  if (inverted) {
    // Starts from full cover and takes the shape away, so a mask alpha of 0.25 becomes 0.75 and
    // everything outside the shape is kept. The surface spans the whole canvas for that reason.
    cairo_surface_t* flipped =
        cairo_image_surface_create(CAIRO_FORMAT_A8, cairo_image_surface_get_width(surface_), height_);
    cairo_t* c = cairo_create(flipped);
    cairo_set_source_rgba(c, 0, 0, 0, 1);
    cairo_paint(c);
    cairo_set_operator(c, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source(c, mask);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_pattern_destroy(mask);
    mask = cairo_pattern_create_for_surface(flipped);
    cairo_surface_destroy(flipped);
  }
  stencilMasks_.push_back(mask);
  // What is drawn from here on collects in a group of its own until popStencil.
  cairo_push_group(cr_);
}

// Paints the collected content through the newest mask, so nested stencils close from the inside
// out. Partial cover fades the content: a mask alpha of 0.5 halves it. Without a finished stencil
// the call does nothing.
void CairoRenderer::popStencil() {
  if (stencilMasks_.empty()) return;
  cairo_identity_matrix(cr_);
  cairo_pattern_t* content = cairo_pop_group(cr_);
  cairo_set_source(cr_, content);
  cairo_mask(cr_, stencilMasks_.back());
  cairo_pattern_destroy(content);
  cairo_pattern_destroy(stencilMasks_.back());
  stencilMasks_.pop_back();
}

}  // namespace benchsnapshot
