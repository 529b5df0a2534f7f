/*
 * Turns laid-out lines of text into a white image whose alpha holds the glyph coverage, using
 * FreeType. The single instance loads the regular and the bold face when it is built; measuring
 * and painting share those faces and set the pixel size and transform on them before loading
 * glyphs. Painting places the lines in a pixel grid with y down, sums coverage in a float buffer,
 * widens it for an outline and writes it out as alpha bytes. Because the face state is shared and
 * changed, calls must not overlap on several threads.
 */
#include "platform/engine/TextPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/SystemLog.h"
#include "platform/engine/Image.h"

namespace plat {

TextPainter* TextPainter::getInstance() {
  static TextPainter instance;
  return &instance;
}

std::string TextPainter::fontFolder() {
  const char* env = std::getenv("TIVOKA_FONT_DIR");
  // A variable that is unset and one set to nothing both give the default folder, so back() has a
  // character to read.
  std::string folder = env && *env ? env : "/usr/share/fonts/truetype/dejavu";
  if (folder.back() != '/') folder += '/';
  return folder;
}

TextPainter::TextPainter() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return;
  library_ = lib;
  for (bool bold : {false, true}) {
    std::string path = fontFolder() + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    FT_Face face = nullptr;
    // A face that fails to load leaves its pointer null and the loop goes on, so one missing font
    // does not cost the other.
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
      SystemLog::print(LOG_PRIO_WARN, "engine", "font %s missing: text is not drawn", path.c_str());
      continue;
    }
    (bold ? bold_ : regular_) = face;
  }
}

TextPainter::~TextPainter() {
  // Faces go first, because closing the library also destroys the faces it still owns.
  if (regular_) FT_Done_Face(static_cast<FT_Face>(regular_));
  if (bold_) FT_Done_Face(static_cast<FT_Face>(bold_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Unlike measuring and painting, this does not fall back: with just the regular font loaded it
// says false for bold, though bold text is still drawn with regular glyphs.
bool TextPainter::available(bool bold) { return (bold ? bold_ : regular_) != nullptr; }

float TextPainter::naturalWidth(const std::u32string& text, float fontSize, bool bold) {
  FT_Face face = static_cast<FT_Face>(bold && bold_ ? bold_ : regular_);
  if (!face || fontSize <= 0) return 0;
  // Measured at a size large enough that rounding does not matter.
  constexpr unsigned kMeasurePixels = 100;
  FT_Set_Pixel_Sizes(face, 0, kMeasurePixels);
  FT_Set_Transform(face, nullptr, nullptr);
  float pen = 0;
  // Advances come in 1/64 pixel. A character that fails to load adds no width.
  for (char32_t c : text)
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) pen += face->glyph->advance.x / 64.0f;
  // Scales from the measuring size to the asked one: a pen of 650 at font size 20 gives 130.
  return pen * fontSize / kMeasurePixels;
}

// With no lines, box is left untouched. Without a face, box is still filled and the image comes
// back fully transparent.
Image* TextPainter::paint(const TextBlock& block, float scale, float outline, Rect* box) {
  if (block.lines.empty()) return nullptr;
  FT_Face face = static_cast<FT_Face>(block.bold && bold_ ? bold_ : regular_);
  // The lines' boxes, widened by the outline.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const TextLine& l : block.lines) {
    minX = std::min(minX, l.origin.x);
    maxX = std::max(maxX, l.origin.x + l.width);
    minY = std::min(minY, l.origin.y);
    maxY = std::max(maxY, l.origin.y + block.lineHeight);
  }
  // One spare point beyond the outline leaves room for soft glyph edges. A line at 0,0 that is 100
  // wide and 20 high, with outline 2, gets pad 3 and the box -3,-3,106,26.
  const float pad = outline + 1;
  *box = Rect(minX - pad, minY - pad, maxX - minX + 2 * pad, maxY - minY + 2 * pad);
  const int w = std::max(1, static_cast<int>(std::ceil(box->size.width * scale)));
  const int h = std::max(1, static_cast<int>(std::ceil(box->size.height * scale)));
  auto* image = new Image();
  if (!image->initWithSize(w, h, Color4B(255, 255, 255, 0)) || !face) return image;
  std::vector<float> alpha(static_cast<size_t>(w) * h, 0.0f);

  const unsigned pixelSize = std::max(1u, static_cast<unsigned>(std::lround(block.fontSize * scale)));
  FT_Set_Pixel_Sizes(face, 0, pixelSize);
  const float ascender = face->size->metrics.ascender / 64.0f;
  const float descender = face->size->metrics.descender / 64.0f;  // negative
  for (const TextLine& line : block.lines) {
    // Natural pen positions, then spread (or squeezed) over the line's
    // fixed width so the text fills the box the layout gave it.
    std::vector<float> pens;
    float pen = 0;
    // The line before left its narrowing transform on the face, which would shrink these advances
    // too.
    FT_Set_Transform(face, nullptr, nullptr);
    for (char32_t c : line.text) {
      pens.push_back(pen);
      if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) pen += face->glyph->advance.x / 64.0f;
    }
    const float target = line.width * scale;
    const float spread = pen > 0 ? target / pen : 1.0f;
    // Flips the axis: points grow upward but image rows grow downward, so the line's top is
    // measured from the box's top edge.
    const float lineTopPx = (maxY + pad - (line.origin.y + block.lineHeight)) * scale;
    // Centres the font's height in the line: 40 pixels with ascender 30 and descender -8 leave 2
    // over, so the baseline lies 1 + 30 = 31 below the line's top.
    const float baseline = lineTopPx + (block.lineHeight * scale - (ascender - descender)) / 2 + ascender;
    const float left = (line.origin.x - box->getMinX()) * scale;
    // A line squeezed into a narrower box gets narrower glyphs, which keep
    // their gaps, rather than glyphs drawn over each other.
    const float squeeze = std::min(1.0f, spread);
    FT_Matrix narrow = {static_cast<FT_Fixed>(std::lround(squeeze * 0x10000)), 0, 0, 0x10000};
    FT_Set_Transform(face, &narrow, nullptr);
    for (size_t i = 0; i < line.text.size(); ++i) {
      if (FT_Load_Char(face, line.text[i], FT_LOAD_RENDER) != 0) continue;
      FT_GlyphSlot g = face->glyph;
      // The transform narrows the advance as well, so the cell divides by squeeze to get the
      // natural one back. A natural 10 at spread 1.5 gives a cell of 15 with 2.5 free on either
      // side; at spread 0.5 both cell and advance are 5.
      const float advance = g->advance.x / 64.0f;
      // Centre each glyph in its spread cell.
      const float cell = advance / squeeze * spread;
      const int gx = static_cast<int>(std::lround(left + pens[i] * spread + (cell - advance) / 2)) + g->bitmap_left;
      const int gy = static_cast<int>(std::lround(baseline)) - g->bitmap_top;
      for (unsigned r = 0; r < g->bitmap.rows; ++r) {
        for (unsigned c = 0; c < g->bitmap.width; ++c) {
          int x = gx + static_cast<int>(c), y = gy + static_cast<int>(r);
          if (x < 0 || y < 0 || x >= w || y >= h) continue;
          float v = g->bitmap.buffer[r * g->bitmap.pitch + c] / 255.0f;
          float& a = alpha[static_cast<size_t>(y) * w + x];
          // Neighbouring glyphs can overlap; their coverage adds up but stops at 1.
          a = std::min(1.0f, a + v);
        }
      }
    }
  }
  FT_Set_Transform(face, nullptr, nullptr);
  if (outline > 0) {
    // Widen every glyph: the most covered pixel within the outline's reach.
    const int reach = std::max(1, static_cast<int>(std::lround(outline * scale)));
    // A second buffer is needed: widening in place would read pixels already widened and spread
    // them further.
    std::vector<float> wide(alpha.size(), 0.0f);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float best = 0;
        for (int dy = -reach; dy <= reach; ++dy)
          for (int dx = -reach; dx <= reach; ++dx) {
            // Keeps the reach a disc rather than a square: at reach 3 the offset 2,2 counts (8 is
            // within 9) and 3,1 does not (10).
            if (dx * dx + dy * dy > reach * reach) continue;
            int sx = x + dx, sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            best = std::max(best, alpha[static_cast<size_t>(sy) * w + sx]);
          }
        wide[static_cast<size_t>(y) * w + x] = best;
      }
    alpha.swap(wide);
  }
  uint8_t* px = image->getData();
  // Fills just the fourth byte of a pixel; the colour bytes stay white from initWithSize.
  for (size_t i = 0; i < alpha.size(); ++i) px[i * 4 + 3] = static_cast<uint8_t>(std::lround(alpha[i] * 255));
  return image;
}

}  // namespace plat
