/*
 * Lays out a label's text by fixed character widths and draws the result. Setting the text, font
 * size, dimensions or alignment runs relayout, which decodes the UTF-8, splits it at newlines,
 * wraps each paragraph, stores the placed lines in block_ and sets the content size. draw works
 * from block_ and adds colours, outline and shadow, so changing those needs no new layout.
 */
#include "platform/engine/Label.h"

#include <algorithm>

namespace plat {

namespace {

bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

float widthOf(const std::u32string& s, float size) {
  float w = 0;
  for (char32_t c : s) w += Label::advanceOf(c, size);
  return w;
}

std::u32string trimRight(std::u32string s) {
  while (!s.empty() && s.back() == U' ') s.pop_back();
  return s;
}

// Greedy wrapping of one paragraph at spaces.
void wrapParagraph(const std::u32string& para, float maxWidth, float size,
                   std::vector<std::u32string>& out) {
  if (maxWidth <= 0) {
    out.push_back(para);
    return;
  }
  std::u32string line;
  size_t i = 0;
  while (i < para.size()) {
    // The next word with the spaces before it.
    size_t j = i;
    while (j < para.size() && para[j] == U' ') ++j;
    size_t k = j;
    while (k < para.size() && para[k] != U' ') ++k;
    std::u32string spaces = para.substr(i, j - i);
    std::u32string word = para.substr(j, k - j);
    // Trailing spaces do not count, and the small slack keeps float rounding from wrapping a line
    // that just fits. At size 10 a letter is 6 wide, so "ab cd" needs 30: it stays whole at a
    // limit of 30, and at 29 "cd" moves to the next line.
    if (widthOf(trimRight(line + spaces + word), size) <= maxWidth + 1e-3f) {
      line += spaces + word;
    } else if (!trimRight(line).empty() && widthOf(word, size) <= maxWidth + 1e-3f) {
      out.push_back(trimRight(line));
      // The spaces before the word are dropped at the break, so the new line starts with the word
      // itself.
      line = word;
    } else {
      // The word alone is too wide: break it between code points.
      if (!trimRight(line).empty()) {
        out.push_back(trimRight(line));
        line.clear();
      }
      for (char32_t c : word) {
        // An empty line takes any code point, so one wider than the limit still gets a line and
        // the loop moves on. The last piece stays in line, where the next word may join it.
        if (!line.empty() && widthOf(line, size) + Label::advanceOf(c, size) > maxWidth + 1e-3f) {
          out.push_back(line);
          line.clear();
        }
        line += c;
      }
    }
    i = k;
  }
  // Also runs for an empty paragraph, so a blank line between two newlines keeps its height.
  out.push_back(trimRight(line));
}

}  // namespace

std::u32string decodeUtf8(const std::string& text) {
  std::u32string out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  while (i < n) {
    unsigned char c = s[i];
    // The high bits of the first byte give the sequence length; 0 marks a byte that cannot start
    // one. E4 BD A0 has length 3 and yields U+4F60.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Refuses overlong forms, surrogates and values above U+10FFFF. C0 80 would decode to 0, which
    // is below 0x80, so its two bytes become two U+FFFD.
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
               cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      // Steps over one byte rather than the announced length, so a valid character right after a
      // broken start is kept.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

float Label::advanceOf(char32_t c, float fontSize) {
  if (c < 0x20 || c == 0x7F) return 0.0f;
  return (isWide(c) ? kWideAdvance : kAdvance) * fontSize;
}

Label* Label::create() { return createNode<Label>(); }

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
  Label* label = create();
  // The fields are set directly, without their setters, so that the one setString at the end lays
  // the text out with all of them in place.
  label->font_ = font;
  label->fontSize_ = fontSize;
  label->dimensions_ = dimensions;
  label->hAlign_ = hAlignment;
  label->vAlign_ = vAlignment;
  label->setString(text);
  return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment) {
  return createWithSystemFont(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setCascadeOpacityEnabled(true);
  relayout();
  return true;
}

void Label::setString(const std::string& text) {
  text_ = text;
  relayout();
}

void Label::setSystemFontName(const std::string& font) { font_ = font; }

void Label::setSystemFontSize(float size) {
  fontSize_ = size;
  relayout();
}

void Label::setDimensions(float width, float height) {
  // Negative sides become 0, which relayout takes as no limit on that side.
  dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
  relayout();
}

// Just these two spellings count; a name with "BOLD" is not bold.
bool Label::isBold() const { return font_.find("Bold") != std::string::npos || font_.find("bold") != std::string::npos; }

void Label::relayout() {
  const float lineHeight = kLineHeight * fontSize_;
  std::vector<std::u32string> lines;
  // An empty text has no lines at all, whereas "a\n" has two, the second one empty.
  if (!text_.empty()) {
    std::u32string all = decodeUtf8(text_);
    size_t start = 0;
    while (true) {
      size_t nl = all.find(U'\n', start);
      std::u32string para = all.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
      wrapParagraph(para, dimensions_.width, fontSize_, lines);
      if (nl == std::u32string::npos) break;
      start = nl + 1;
    }
  }
  float widest = 0;
  for (const auto& l : lines) widest = std::max(widest, widthOf(l, fontSize_));
  const float textHeight = lineHeight * static_cast<float>(lines.size());
  Size box(dimensions_.width > 0 ? dimensions_.width : widest,
           dimensions_.height > 0 ? dimensions_.height : textHeight);

  block_ = TextBlock();
  block_.fontSize = fontSize_;
  block_.lineHeight = lineHeight;
  block_.bold = isBold();
  // Height of the text's upper edge above the bottom of the box. Text 50 high in a box of 100 gets
  // 100 for TOP, 75 for CENTER and 50 for BOTTOM.
  float top = box.height;
  if (vAlign_ == TextVAlignment::CENTER) top = (box.height + textHeight) / 2;
  if (vAlign_ == TextVAlignment::BOTTOM) top = textHeight;
  for (size_t i = 0; i < lines.size(); ++i) {
    TextLine line;
    line.text = lines[i];
    line.width = widthOf(lines[i], fontSize_);
    float x = 0;
    if (hAlign_ == TextHAlignment::CENTER) x = (box.width - line.width) / 2;
    if (hAlign_ == TextHAlignment::RIGHT) x = box.width - line.width;
    // The origin is the lower left corner of the line's box. At size 20 a line is 25 high, so with
    // top at 100 the first two lines sit at 75 and 50.
    line.origin = Vec2(x, top - lineHeight * static_cast<float>(i + 1));
    block_.lines.push_back(std::move(line));
  }
  setContentSize(box);
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) {
  if (block_.lines.empty()) return;
  auto tinted = [&](const Color4B& c) {
    return Color4F(c.r / 255.0f * state.color.r / 255.0f, c.g / 255.0f * state.color.g / 255.0f,
                   c.b / 255.0f * state.color.b / 255.0f, c.a / 255.0f * state.opacity);
  };
  // Drawn before the text so that it lies underneath, and with outline width 0.
  if (shadow_) {
    AffineTransform shifted = transform.concat(
        AffineTransform{1, 0, 0, 1, shadowOffset_.width, shadowOffset_.height});
    renderer.drawText(shifted, block_, tinted(shadowColor_), 0, Color4F());
  }
  renderer.drawText(transform, block_, tinted(textColor_), outlineWidth_, tinted(outlineColor_));
}

}  // namespace plat
