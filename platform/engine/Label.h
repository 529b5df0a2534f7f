// A text label. Its size follows a fixed rule rather than the font, so that
// layout numbers are the same on every machine:
//   - each code point advances 0.6 x the font size, East Asian wide ones and
//     emoji 1.2 x, control characters nothing;
//   - a line is 1.25 x the font size high;
//   - with a width limit the text wraps at spaces (a word longer than the
//     width breaks between code points); "\n" always breaks.
// Without dimensions the content size is the widest line by the number of
// lines; a dimension that is set replaces that side. The rasteriser draws
// the glyphs with DejaVu Sans (Bold when the font name says "Bold") spread
// over those boxes.
#pragma once

#include <string>

#include "platform/engine/Node.h"
#include "platform/engine/Renderer.h"

namespace plat {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
 public:
  static constexpr float kAdvance = 0.6f;
  static constexpr float kWideAdvance = 1.2f;
  static constexpr float kLineHeight = 1.25f;

  static Label* create();
  static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                     const Size& dimensions = Size::ZERO,
                                     TextHAlignment hAlignment = TextHAlignment::LEFT,
                                     TextVAlignment vAlignment = TextVAlignment::TOP);
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions = Size::ZERO,
                              TextHAlignment hAlignment = TextHAlignment::LEFT,
                              TextVAlignment vAlignment = TextVAlignment::TOP);
  bool init() override;

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setSystemFontName(const std::string& font);
  const std::string& getSystemFontName() const { return font_; }
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return fontSize_; }
  // The text's own colour (the node colour tints on top of it).
  void setTextColor(const Color4B& color) { textColor_ = color; }
  const Color4B& getTextColor() const { return textColor_; }
  void setDimensions(float width, float height);
  Size getDimensions() const { return dimensions_; }
  void setWidth(float width) { setDimensions(width, dimensions_.height); }
  void setMaxLineWidth(float width) { setDimensions(width, dimensions_.height); }
  void setAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
  void setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    relayout();
  }
  void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
  void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlign_, v); }
  TextHAlignment getHorizontalAlignment() const { return hAlign_; }
  TextVAlignment getVerticalAlignment() const { return vAlign_; }
  void enableOutline(const Color4B& color, int width) {
    outlineColor_ = color;
    outlineWidth_ = static_cast<float>(width);
  }
  void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2),
                    int blur = 0) {
    shadowColor_ = color;
    shadowOffset_ = offset;
    shadow_ = true;
  }
  void disableEffect() {
    outlineWidth_ = 0;
    shadow_ = false;
  }
  int getStringNumLines() const { return static_cast<int>(block_.lines.size()); }
  bool isBold() const;

  // Lines and their boxes as drawn.
  const TextBlock& getTextBlock() const { return block_; }
  void draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) override;

  // The fixed-rule width of one code point at a font size.
  static float advanceOf(char32_t codePoint, float fontSize);

 private:
  void relayout();

  std::string text_;
  std::string font_;
  float fontSize_ = 12.0f;
  Size dimensions_;
  TextHAlignment hAlign_ = TextHAlignment::LEFT;
  TextVAlignment vAlign_ = TextVAlignment::TOP;
  Color4B textColor_ = Color4B::WHITE;
  Color4B outlineColor_;
  float outlineWidth_ = 0;
  bool shadow_ = false;
  Color4B shadowColor_;
  Size shadowOffset_;
  TextBlock block_;
};

// UTF-8 to code points; a byte that does not start a valid sequence becomes
// U+FFFD.
std::u32string decodeUtf8(const std::string& text);

}  // namespace plat
