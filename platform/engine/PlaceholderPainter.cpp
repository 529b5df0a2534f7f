// Placeholder pictures for the manifest's entries: panels with a border as
// thick as their nine-slice edges suggest, circles, plain fills, pointers, a short
// mark in the middle, soft glows, card backs and closed decks, and playing
// cards a person can read (rank and suit in two corners and a large suit in
// the middle, red or black).
#include <algorithm>
#include <cmath>

#include "platform/engine/AssetManifest.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/TextPainter.h"
#include "platform/engine/Rasteriser.h"

namespace plat {

namespace {

std::vector<Vec2> roundedRect(float x, float y, float w, float h, float r) {
  r = std::max(0.0f, std::min(r, std::min(w, h) / 2));
  std::vector<Vec2> pts;
  const int steps = 6;
  const Vec2 corners[4] = {Vec2(x + w - r, y + r), Vec2(x + w - r, y + h - r), Vec2(x + r, y + h - r),
                           Vec2(x + r, y + r)};
  const float starts[4] = {-1.5707963f, 0.0f, 1.5707963f, 3.1415926f};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= steps; ++i) {
      float a = starts[c] + 1.5707963f * i / steps;
      pts.push_back(Vec2(corners[c].x + r * std::cos(a), corners[c].y + r * std::sin(a)));
    }
  return pts;
}

std::vector<Vec2> ellipse(float cx, float cy, float rx, float ry) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 64; ++i) {
    float a = 6.2831853f * i / 64;
    pts.push_back(Vec2(cx + rx * std::cos(a), cy + ry * std::sin(a)));
  }
  return pts;
}

// One line of text centred on (cx, cy), at most `maxWidth` wide.
void text(Rasteriser& r, const std::string& s, float cx, float cy, float size, float maxWidth, bool bold,
          const Color4F& colour) {
  if (s.empty()) return;
  std::u32string cps = decodeUtf8(s);
  // The wider of the labels' fixed rule and the font's own glyphs, so the
  // text drawn into a picture stays inside it.
  float width = 0;
  for (char32_t c : cps) width += Label::advanceOf(c, size);
  width = std::max(width, TextPainter::getInstance()->naturalWidth(cps, size, bold));
  if (width > maxWidth && width > 0) {
    size *= maxWidth / width;
    width = maxWidth;
  }
  TextBlock block;
  block.fontSize = size;
  block.lineHeight = size * Label::kLineHeight;
  block.bold = bold;
  TextLine line;
  line.text = cps;
  line.width = width;
  line.origin = Vec2(cx - width / 2, cy - block.lineHeight / 2);
  block.lines.push_back(line);
  r.drawText(AffineTransform::IDENTITY, block, colour, 0, Color4F());
}

const Color4F kBackBlue(0.13f, 0.25f, 0.63f, 1);
// The card sheet's paper and ink.
const Color4F kPaper(Color4B(250, 250, 246, 255));
const Color4F kInk(Color4B(40, 40, 40, 255));

// A card back of w x h with its lower left corner at (x0, y0): paper with an
// ink edge, and inside it a field in `field` crossed by light stripes that
// stop at the field's sides.
void paintBack(Rasteriser& r, float x0, float y0, float w, float h, const Color4F& paper, const Color4F& ink,
               const Color4F& field) {
  r.drawPolygon(AffineTransform::IDENTITY, roundedRect(x0 + 0.5f, y0 + 0.5f, w - 1, h - 1, w / 12), paper, 2, ink);
  const float left = x0 + w * 0.08f, right = x0 + w * 0.92f, bottom = y0 + h * 0.06f, rise = h * 0.88f;
  r.drawPolygon(AffineTransform::IDENTITY, roundedRect(left, bottom, w * 0.84f, rise, w / 16), field, 2,
                Color4F(1, 1, 1, 1));
  for (float x = -h; x < w; x += w / 6) {
    // Each stripe climbs at 45 degrees; only its part over the field is drawn.
    const float from = std::max(0.0f, (left - (x0 + x)) / rise), to = std::min(1.0f, (right - (x0 + x)) / rise);
    if (to <= from) continue;
    r.drawSegment(AffineTransform::IDENTITY, Vec2(x0 + x + from * rise, bottom + from * rise),
                  Vec2(x0 + x + to * rise, bottom + to * rise), 1.5f, Color4F(0.4f, 0.55f, 0.95f, 1));
  }
  r.drawPolygon(AffineTransform::IDENTITY, roundedRect(left, bottom, w * 0.84f, rise, w / 16), Color4F(0, 0, 0, 0), 3,
                Color4F(1, 1, 1, 1));
}

// A glow: the colour at full strength in the middle of the ellipse that
// fills the picture, fading as (1 - d^2)^2 with d the distance from the
// middle as a share of the ellipse's radius, to nothing at its rim.
Image* paintGlow(const PictureSpec& spec) {
  auto* image = new Image();  // one reference for the caller, as toImage hands over
  image->initWithSize(spec.width, spec.height, Color4B(0, 0, 0, 0));
  const float rx = spec.width / 2.0f, ry = spec.height / 2.0f;
  for (int y = 0; y < spec.height; ++y) {
    for (int x = 0; x < spec.width; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - rx) / rx, dy = (static_cast<float>(y) + 0.5f - ry) / ry;
      const float d2 = dx * dx + dy * dy;
      if (d2 >= 1) continue;
      const float strength = (1 - d2) * (1 - d2);
      image->setPixel(x, y, Color4B(spec.colour.r, spec.colour.g, spec.colour.b,
                                    static_cast<uint8_t>(std::lround(spec.colour.a * strength))));
    }
  }
  return image;
}

void paintCard(Rasteriser& r, const PictureSpec& s) {
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  const Color4F paper(s.colour), ink(s.border);
  if (s.cardValue == 14) {
    paintBack(r, 0, 0, w, h, paper, ink, kBackBlue);
    return;
  }
  r.drawPolygon(AffineTransform::IDENTITY, roundedRect(0.5f, 0.5f, w - 1, h - 1, w / 12), paper, 2, ink);
  if (s.cardValue == 0) {
    text(r, "JOKER", w / 2, h / 2, w * 0.22f, w * 0.85f, true, Color4F(0.55f, 0.1f, 0.6f, 1));
    text(r, "\u2605", w / 2, h * 0.72f, w * 0.4f, w, false, Color4F(0.55f, 0.1f, 0.6f, 1));
    return;
  }
  static const char* ranks[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  static const char* suits[] = {"", "\u2663", "\u2666", "\u2665", "\u2660"};
  const bool red = s.cardSuit == 2 || s.cardSuit == 3;
  const Color4F colour = red ? Color4F(0.82f, 0.08f, 0.1f, 1) : Color4F(0.05f, 0.05f, 0.05f, 1);
  const std::string rank = ranks[std::max(1, std::min(13, s.cardValue))];
  const std::string suit = suits[std::max(1, std::min(4, s.cardSuit))];
  const float rankSize = w * 0.3f, corner = w * 0.2f;
  // Top left and bottom right, both upright so a shrunk card still reads.
  text(r, rank, corner, h - rankSize * 0.62f, rankSize, w * 0.36f, true, colour);
  text(r, suit, corner, h - rankSize * 1.45f, rankSize * 0.8f, w * 0.36f, false, colour);
  text(r, rank, w - corner, rankSize * 1.45f, rankSize, w * 0.36f, true, colour);
  text(r, suit, w - corner, rankSize * 0.62f, rankSize * 0.8f, w * 0.36f, false, colour);
  text(r, suit, w / 2, h / 2, w * 0.55f, w * 0.6f, false, colour);
}

// A padlock in `ink` over the picture's middle: a shackle arching over a
// body with a keyhole in `hole`; an open one's shackle stands lifted, its
// left leg free of the body.
void paintLock(Rasteriser& r, float w, float h, const Color4F& ink, const Color4F& hole, bool open) {
  const float side = std::min(w, h);
  const float cx = w / 2, bodyBottom = h / 2 - side * 0.28f, bodyTop = h / 2 + side * 0.04f;
  const float bodyHalf = side * 0.24f, shackleHalf = side * 0.15f, stroke = std::max(1.0f, side * 0.06f);
  const float lift = open ? side * 0.1f : 0.0f;
  const float shackleTop = bodyTop + side * 0.2f + lift;
  std::vector<Vec2> arc;
  for (int i = 0; i <= 12; ++i) {
    const float a = 3.1415926f * static_cast<float>(i) / 12;
    arc.push_back(Vec2(cx + shackleHalf * std::cos(a), shackleTop - shackleHalf + shackleHalf * std::sin(a)));
  }
  r.drawSegment(AffineTransform::IDENTITY, Vec2(cx + shackleHalf, bodyTop), arc.front(), stroke, ink);
  for (size_t i = 1; i < arc.size(); ++i) r.drawSegment(AffineTransform::IDENTITY, arc[i - 1], arc[i], stroke, ink);
  r.drawSegment(AffineTransform::IDENTITY, arc.back(), Vec2(cx - shackleHalf, bodyTop + lift), stroke, ink);
  r.drawPolygon(AffineTransform::IDENTITY,
                roundedRect(cx - bodyHalf, bodyBottom, 2 * bodyHalf, bodyTop - bodyBottom, side * 0.05f), ink, 0, ink);
  const float holeY = (bodyBottom + bodyTop) / 2;
  r.drawPolygon(AffineTransform::IDENTITY, ellipse(cx, holeY + side * 0.03f, side * 0.05f, side * 0.05f), hole, 0, hole);
  r.drawSegment(AffineTransform::IDENTITY, Vec2(cx, holeY + side * 0.03f), Vec2(cx, holeY - side * 0.07f),
                side * 0.025f, hole);
}

}  // namespace

Image* paintPlaceholder(const PictureSpec& spec) {
  if (spec.shape == PictureSpec::Shape::GLOW) return paintGlow(spec);
  Rasteriser r(spec.width, spec.height, Color4F(0, 0, 0, 0));
  const float w = static_cast<float>(spec.width), h = static_cast<float>(spec.height);
  const Color4F fill(spec.colour), border(spec.border);
  const float edge = std::min({spec.insets.left, spec.insets.right, spec.insets.top, spec.insets.bottom});
  const float borderWidth = std::max(1.0f, std::min(6.0f, edge * 0.25f));
  // The margin and the corner's round stay within the nine-slice edges.
  const float m = spec.sideMargin;
  const float corner = std::max(2.0f, std::min(edge * 0.6f, edge - m));
  switch (spec.shape) {
    case PictureSpec::Shape::CARD:
      paintCard(r, spec);
      break;
    case PictureSpec::Shape::GLOW:  // painted above, pixel by pixel
      break;
    case PictureSpec::Shape::CARD_BACK:
      paintBack(r, 0, 0, w, h, kPaper, kInk, fill);
      break;
    case PictureSpec::Shape::DECK: {
      // Three backs, each a step up and to the left of the one beneath.
      const float step = std::max(2.0f, std::round(w * 0.06f));
      for (int i = 2; i >= 0; --i)
        paintBack(r, step * static_cast<float>(i), step * static_cast<float>(2 - i), w - 2 * step, h - 2 * step, kPaper,
                  kInk, fill);
      break;
    }
    case PictureSpec::Shape::PLAIN:
      r.fillRect(AffineTransform::IDENTITY, Rect(0, 0, w, h), fill);
      break;
    case PictureSpec::Shape::ARROW_UP:
      r.drawPolygon(AffineTransform::IDENTITY, {Vec2(0, 0), Vec2(w, 0), Vec2(w / 2, h)}, fill, 0, border);
      break;
    case PictureSpec::Shape::ARROW_DOWN:
      r.drawPolygon(AffineTransform::IDENTITY, {Vec2(0, h), Vec2(w / 2, 0), Vec2(w, h)}, fill, 0, border);
      break;
    case PictureSpec::Shape::ARROW_RIGHT:
      r.drawPolygon(AffineTransform::IDENTITY, {Vec2(0, 0), Vec2(w, h / 2), Vec2(0, h)}, fill, 0, border);
      break;
    case PictureSpec::Shape::CIRCLE:
      r.drawPolygon(AffineTransform::IDENTITY, ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1), fill, 2, border);
      break;
    case PictureSpec::Shape::PANEL:
      r.drawPolygon(AffineTransform::IDENTITY,
                    roundedRect(m + borderWidth / 2, borderWidth / 2, w - 2 * m - borderWidth, h - borderWidth,
                                corner),
                    fill, borderWidth, border);
      break;
  }
  if (spec.lockMark != PictureSpec::Lock::NONE) paintLock(r, w, h, border, fill, spec.lockMark == PictureSpec::Lock::OPEN);
  else if (!spec.text.empty())
    text(r, spec.text, w / 2, h * spec.markAt, std::min(w, h) * 0.5f, w * 0.8f, true, border);
  return r.toImage();
}

}  // namespace plat
