// Glyphs for labels, from FreeType with DejaVu Sans (Bold for bold fonts).
// The fonts are found in $TIVOKA_FONT_DIR, else where fonts-dejavu-core
// puts them. Without the fonts text is not drawn (layout is unaffected).
#pragma once

#include <string>

#include "platform/engine/Renderer.h"
#include "platform/engine/Types.h"

namespace plat {

class Image;

class TextPainter {
 public:
  static TextPainter* getInstance();
  static std::string fontFolder();
  bool available(bool bold);
  // The block drawn white with glyph coverage as alpha, `scale` pixels per
  // point, over the block's box; `box` receives that box in the label's
  // space. `outline` widens every glyph by that many points. Null for an
  // empty block. The caller owns the returned reference.
  Image* paint(const TextBlock& block, float scale, float outline, Rect* box);
  // The width the font's own glyphs take for the text at a font size (in
  // points); 0 without the font.
  float naturalWidth(const std::u32string& text, float fontSize, bool bold);

 private:
  TextPainter();
  ~TextPainter();
  void* library_ = nullptr;  // FT_Library
  void* regular_ = nullptr;  // FT_Face
  void* bold_ = nullptr;
};

}  // namespace plat
