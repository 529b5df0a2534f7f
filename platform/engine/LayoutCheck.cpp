#include "platform/engine/LayoutCheck.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <typeinfo>

#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Rasteriser.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TableView.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Widget.h"

namespace plat {
namespace {

// Boxes are compared with this much slack, so that text touching an edge
// (or a frame drawn flush with the screen) is no finding.
constexpr float kSlack = 1.0f;
// A cover hides what lies under it from this opacity on.
constexpr float kOpaque = 0.75f;

std::string className(const Node* node) {
  int status = 0;
  const char* mangled = typeid(*node).name();
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && readable ? readable.get() : mangled;
  if (name.rfind("plat::", 0) == 0) name = name.substr(6);
  return name;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '\n' ? ' ' : c;
  return out + "\"";
}

// Text is read at the design size: a font smaller than this many screen
// points (its scales included), whose capitals stand under 8 points high,
// is too small to read.
constexpr float kSmallestReadable = 11.0f;

float shownFontSize(const Label* label) {
  const AffineTransform t = label->getNodeToWorldTransform();
  return label->getTextBlock().fontSize * std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
}

// The name of the placeholder picture a sprite shows, or nothing.
std::string pictureOf(const Node* node) {
  if (const auto* item = dynamic_cast<const MenuItemSprite*>(node)) return pictureOf(item->getNormalImage());
  const Texture2D* texture = nullptr;
  if (const auto* sprite = dynamic_cast<const Sprite*>(node)) texture = sprite->getTexture();
  else if (const auto* slices = dynamic_cast<const Scale9Sprite*>(node)) texture = slices->getTexture();
  return texture && texture->getSpec() ? texture->getSpec()->name : std::string();
}

// A node as a person could point at it: a label by its text, else its class
// with its name, its tag or its first label, else the picture it shows.
std::string describe(const Node* node) {
  if (const auto* label = dynamic_cast<const Label*>(node)) return "label " + quoted(label->getString());
  std::string text = className(node);
  if (!node->getName().empty()) text += " " + quoted(node->getName());
  else if (node->getTag() != Node::INVALID_TAG) text += " #" + std::to_string(node->getTag());
  std::function<const Label*(const Node*)> firstLabel = [&](const Node* n) -> const Label* {
    for (const Node* child : n->getChildren()) {
      if (const auto* l = dynamic_cast<const Label*>(child); l && !l->getString().empty()) return l;
      if (const Label* deeper = firstLabel(child)) return deeper;
    }
    return nullptr;
  };
  if (const Label* inner = firstLabel(node)) text += " (" + quoted(inner->getString()) + ")";
  else if (node->getName().empty() && node->getTag() == Node::INVALID_TAG && !pictureOf(node).empty())
    text += " of " + quoted(pictureOf(node));
  return text;
}

Rect worldBox(const Node* node, const Rect& local) {
  return node->getNodeToWorldTransform().apply(local);
}

Rect ownBox(const Node* node) {
  const Size& size = node->getContentSize();
  return Rect(0, 0, size.width, size.height);
}

// Where the label's letters are, in its own space: each line's width and
// the font size's height (without the leading between lines).
Rect textBox(const Label* label) {
  const TextBlock& block = label->getTextBlock();
  Rect box;
  bool any = false;
  const float inset = (block.lineHeight - block.fontSize) / 2;
  for (const TextLine& line : block.lines) {
    if (line.width <= 0) continue;
    const Rect r(line.origin.x, line.origin.y + inset, line.width, block.fontSize);
    box = any ? box.unionWithRect(r) : r;
    any = true;
  }
  return box;
}

bool inside(const Rect& inner, const Rect& outer) {
  return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
         inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

bool overlap(const Rect& a, const Rect& b) {
  return std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX()) > kSlack &&
         std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY()) > kSlack;
}

float shownOpacity(const Node* node) { return node->getDisplayedOpacity() / 255.0f; }

// Whether the picture of `node` is opaque at the world point.
bool coversPoint(const Node* node, const Vec2& world) {
  const Vec2 local = node->convertToNodeSpace(world);
  const Size& size = node->getContentSize();
  if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return false;
  if (dynamic_cast<const LayerColor*>(node)) return true;
  const Texture2D* texture = nullptr;
  Rect part;
  bool stretched = false;
  if (const auto* sprite = dynamic_cast<const Sprite*>(node)) {
    texture = sprite->getTexture();
    part = sprite->getTextureRect();
  } else if (const auto* slices = dynamic_cast<const Scale9Sprite*>(node)) {
    texture = slices->getTexture();
    part = Rect(0, 0, slices->getOriginalSize().width, slices->getOriginalSize().height);
    stretched = true;
  }
  if (!texture || size.width <= 0 || size.height <= 0) return false;
  const Image& image = texture->getImage();
  if (image.isEmpty()) return false;
  // A nine-slice panel is judged by its middle, where it is stretched.
  const float u = stretched ? 0.5f : local.x / size.width;
  const float v = stretched ? 0.5f : 1.0f - local.y / size.height;
  const int x = std::clamp(static_cast<int>(part.origin.x + u * part.size.width), 0, image.getWidth() - 1);
  const int y = std::clamp(static_cast<int>(part.origin.y + v * part.size.height), 0, image.getHeight() - 1);
  return image.pixelAt(x, y).a >= 200;
}

bool covers(const Node* node, const Rect& world) {
  if (shownOpacity(node) < kOpaque) return false;
  const float dx = world.size.width / 4, dy = world.size.height / 4;
  for (const Vec2& p : {Vec2(world.getMidX(), world.getMidY()), Vec2(world.getMinX() + dx, world.getMinY() + dy),
                        Vec2(world.getMaxX() - dx, world.getMinY() + dy), Vec2(world.getMinX() + dx, world.getMaxY() - dy),
                        Vec2(world.getMaxX() - dx, world.getMaxY() - dy)})
    if (!coversPoint(node, p)) return false;
  return true;
}

// A parent whose box a person sees: a picture, a button or a coloured layer
// that shows (not an invisible container or hit area).
bool drawsBox(const Node* node) {
  const Size& size = node->getContentSize();
  if (size.width <= 0 || size.height <= 0 || dynamic_cast<const Scene*>(node) || shownOpacity(node) < 0.05f) return false;
  if (dynamic_cast<const LayerColor*>(node)) return true;
  const Texture2D* texture = nullptr;
  if (const auto* sprite = dynamic_cast<const Sprite*>(node)) texture = sprite->getTexture();
  else if (const auto* slices = dynamic_cast<const Scale9Sprite*>(node)) texture = slices->getTexture();
  else if (const auto* button = dynamic_cast<const Button*>(node))
    texture = button->getRendererNormal() ? button->getRendererNormal()->getTexture() : nullptr;
  else return false;
  if (!texture || texture->getImage().isEmpty()) return false;
  const Image& image = texture->getImage();
  return image.pixelAt(image.getWidth() / 2, image.getHeight() / 2).a > 0;
}

bool isCover(const Node* node) {
  return dynamic_cast<const LayerColor*>(node) || dynamic_cast<const Scale9Sprite*>(node) ||
         dynamic_cast<const Sprite*>(node);
}

bool isTouchable(const Node* node) {
  if (const auto* widget = dynamic_cast<const Widget*>(node)) return widget->isTouchEnabled() && widget->isEnabled();
  if (const auto* item = dynamic_cast<const MenuItem*>(node)) {
    const auto* menu = dynamic_cast<const Menu*>(node->getParent());
    return item->isEnabled() && menu && menu->isEnabled();
  }
  if (dynamic_cast<const Menu*>(node) || dynamic_cast<const Scene*>(node)) return false;
  for (const EventListener* listener : EventDispatcher::getInstance()->listenersForTarget(node))
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE && listener->isEnabled()) return true;
  return false;
}

// A button as a person sees one: a menu item or a button widget (not a
// list or a layer that takes touches).
bool isButton(const Node* node) { return dynamic_cast<const MenuItem*>(node) || dynamic_cast<const Button*>(node); }

struct Drawn {
  const Node* node;
  Rect box;   // world
  Rect clip;  // world: the screen, or the scrolling view it shows through
};

// A scrolling view shows its content only inside its own box.
bool clips(const Node* node) { return dynamic_cast<const ScrollView*>(node) || dynamic_cast<const TableView*>(node); }

Rect intersection(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
  const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
  return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Text needs this contrast with what lies behind its letters (the ratio of
// relative luminances, each plus 0.05, as the web's accessibility rules
// measure it) ...
constexpr double kMinContrast = 4.5;
// ... over at least this share of the pixels its letters cover, so that a
// thin frame line crossing a word does not count against it.
constexpr double kReadableShare = 0.9;

double channelLuminance(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(double r, double g, double b) {
  return 0.2126 * channelLuminance(r) + 0.7152 * channelLuminance(g) + 0.0722 * channelLuminance(b);
}

double contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

// A picture owns the canvas pixels it draws at least this opaque (of 255):
// through a lighter layer the edges of the pictures beneath still show.
constexpr int kOwningAlpha = 230;
// Another picture under or over a label counts from this share of the
// pixels its letters cover, so that the soft rim of a rounded corner
// brushing a letter is no finding.
constexpr double kPictureShare = 0.04;

// The tree drawn as the screen draws it, into the canvas and, call by call,
// into a second transparent canvas that tells which pixels each picture
// covers: each canvas pixel keeps the number of the node whose picture last
// covered it, nodes numbered in the order they draw (-1: none yet).
class Drawing : public Renderer {
 public:
  Drawing(int width, int height)
      : canvas_(width, height),
        probe_(width, height, Color4F(0, 0, 0, 0)),
        owners_(static_cast<size_t>(width) * static_cast<size_t>(height), -1) {}

  Rasteriser& canvas() { return canvas_; }
  int pixelIndex(int x, int y) const {
    if (x < 0 || y < 0 || x >= canvas_.width() || y >= canvas_.height()) return -1;
    return y * canvas_.width() + x;
  }
  int ownerAt(int pixel) const { return owners_[static_cast<size_t>(pixel)]; }
  const Node* nodeNumbered(int number) const { return number < 0 ? nullptr : nodes_[static_cast<size_t>(number)]; }
  int numberOf(const Node* node) const {
    auto it = numbers_.find(node);
    return it == numbers_.end() ? -1 : it->second;
  }

  // The nodes whose pictures drew on the screen's outermost pixels.
  std::vector<const Node*> nodesAtEdge() const {
    std::vector<const Node*> nodes;
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (atEdge_[i]) nodes.push_back(nodes_[i]);
    return nodes;
  }

  void drawingNode(const Node* node) override {
    current_ = static_cast<int>(nodes_.size());
    nodes_.push_back(node);
    atEdge_.push_back(false);
    numbers_[node] = current_;
  }
  void fillRect(const AffineTransform& t, const Rect& rect, const Color4F& color) override {
    picture(t, corners(rect), 0, [&](Renderer& r) { r.fillRect(t, rect, color); });
  }
  void fillGradient(const AffineTransform& t, const Rect& rect, const Color4F& from, const Color4F& to,
                    const Vec2& direction) override {
    picture(t, corners(rect), 0, [&](Renderer& r) { r.fillGradient(t, rect, from, to, direction); });
  }
  void drawImage(const AffineTransform& t, const Image& image, const Rect& source, const Rect& dest,
                 const Color4F& tint, bool flipX, bool flipY) override {
    picture(t, corners(dest), 0, [&](Renderer& r) { r.drawImage(t, image, source, dest, tint, flipX, flipY); });
  }
  void drawNineSlice(const AffineTransform& t, const Image& image, const Rect& source, const Insets& insets,
                     const Rect& dest, const Color4F& tint) override {
    picture(t, corners(dest), 0, [&](Renderer& r) { r.drawNineSlice(t, image, source, insets, dest, tint); });
  }
  void drawPolygon(const AffineTransform& t, const std::vector<Vec2>& points, const Color4F& fill,
                   float borderWidth, const Color4F& border) override {
    picture(t, points, borderWidth, [&](Renderer& r) { r.drawPolygon(t, points, fill, borderWidth, border); });
  }
  void drawSegment(const AffineTransform& t, const Vec2& from, const Vec2& to, float radius,
                   const Color4F& color) override {
    picture(t, {from, to}, radius, [&](Renderer& r) { r.drawSegment(t, from, to, radius, color); });
  }
  // Letters own no pixels: a label over a label is a finding of its own.
  void drawText(const AffineTransform& t, const TextBlock& block, const Color4F& color, float outlineWidth,
                const Color4F& outline) override {
    canvas_.drawText(t, block, color, outlineWidth, outline);
  }
  void pushClip(const AffineTransform& t, const std::vector<Vec2>& polygon) override {
    canvas_.pushClip(t, polygon);
    probe_.pushClip(t, polygon);
  }
  void popClip() override {
    canvas_.popClip();
    probe_.popClip();
  }
  void beginStencil(float alphaThreshold) override {
    canvas_.beginStencil(alphaThreshold);
    probe_.beginStencil(alphaThreshold);
    ++stencils_;
  }
  void endStencil(bool inverted) override {
    canvas_.endStencil(inverted);
    probe_.endStencil(inverted);
    --stencils_;
  }
  void popStencil() override {
    canvas_.popStencil();
    probe_.popStencil();
  }

 private:
  static std::vector<Vec2> corners(const Rect& r) {
    return {Vec2(r.getMinX(), r.getMinY()), Vec2(r.getMaxX(), r.getMinY()), Vec2(r.getMaxX(), r.getMaxY()),
            Vec2(r.getMinX(), r.getMaxY())};
  }

  // Draws the call on the canvas and, alone on a cleared box of the probe,
  // learns the pixels it covers. What a stencil draws shows nowhere.
  template <class Call>
  void picture(const AffineTransform& t, const std::vector<Vec2>& points, float margin, Call call) {
    call(canvas_);
    if (stencils_ > 0 || points.empty()) {
      call(probe_);
      return;
    }
    const AffineTransform toPixels = canvas_.toCanvasPixels(t);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vec2& p : points) {
      const Vec2 q = toPixels.apply(p);
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    const float grow = margin * std::sqrt(std::fabs(toPixels.a * toPixels.d - toPixels.b * toPixels.c)) + 2;
    const int px0 = std::max(0, static_cast<int>(std::floor(x0 - grow)));
    const int py0 = std::max(0, static_cast<int>(std::floor(y0 - grow)));
    const int px1 = std::min(canvas_.width(), static_cast<int>(std::ceil(x1 + grow)) + 1);
    const int py1 = std::min(canvas_.height(), static_cast<int>(std::ceil(y1 + grow)) + 1);
    if (px0 >= px1 || py0 >= py1) return;
    probe_.clearPixels(px0, py0, px1, py1);
    call(probe_);
    const int right = canvas_.width() - 1, top = canvas_.height() - 1;
    for (int y = py0; y < py1; ++y) {
      int* row = owners_.data() + static_cast<size_t>(y) * static_cast<size_t>(canvas_.width());
      const bool edgeRow = y == 0 || y == top;
      for (int x = px0; x < px1; ++x) {
        const uint8_t alpha = probe_.alphaAt(x, y);
        if (alpha >= kOwningAlpha) row[x] = current_;
        if (alpha >= 128 && current_ >= 0 && (edgeRow || x == 0 || x == right))
          atEdge_[static_cast<size_t>(current_)] = true;
      }
    }
  }

  Rasteriser canvas_;
  Rasteriser probe_;
  std::vector<int> owners_;
  std::vector<const Node*> nodes_;
  std::vector<bool> atEdge_;
  std::map<const Node*, int> numbers_;
  int current_ = -1;
  int stencils_ = 0;
};

// What drawing the scene shows of a label's letters.
struct Letters {
  // Wholly under pictures drawn after it (a picture the simple look at
  // covers does not know, such as a native view): seen by nobody.
  bool hidden = false;
  bool faint = false;
  // Pictures whose edges run under the letters, and pictures drawn after
  // the label that cover some of them.
  std::vector<const Node*> edgesBeneath;
  std::vector<const Node*> coveredBy;
};

// What drawing the scene shows.
struct Look {
  std::map<const Label*, Letters> letters;
  // The nodes whose pictures reach the screen's edge.
  std::vector<const Node*> atEdge;
};

bool isWithin(const Node* node, const Node* ancestor) {
  for (const Node* n = node; n; n = n->getParent())
    if (n == ancestor) return true;
  return false;
}

// Draws the tree and, at each watched label's text, takes every pixel its
// letters cover with the canvas beneath at that moment: what was drawn
// before the label (its own shadow and outline included), not what a
// dimming overlay drawn later does to both. A label drawn more than once
// (a shadow, an outline, then the letters) keeps the last, the letters.
// The contrast is judged for the labels `judged` says.
Look lookAtScene(Node* root, const Size& screenSize, const std::vector<std::pair<const Label*, Rect>>& watched,
                 const std::function<bool(const Label*)>& judged) {
  Look look;
  std::map<const Label*, Letters>& seen = look.letters;
  struct Taken {
    const Label* label = nullptr;
    Rect shown;
    long letters = 0, readable = 0;
    std::vector<int> pixels;        // canvas pixels under the letters
    std::vector<int> ownersBefore;  // who owned each when the letters came
  };
  std::map<const TextBlock*, Taken> byBlock;
  for (const auto& [label, shown] : watched) {
    Taken& taken = byBlock[&label->getTextBlock()];
    taken.label = label;
    taken.shown = shown;
  }
  Drawing drawing(static_cast<int>(std::lround(screenSize.width)), static_cast<int>(std::lround(screenSize.height)));
  Rasteriser& canvas = drawing.canvas();
  canvas.watchText([&](const TextBlock& block, const AffineTransform& t, const Image& glyphs, const Rect& box,
                       const Color4F& color) {
    auto it = byBlock.find(&block);
    if (it == byBlock.end() || glyphs.isEmpty()) return;
    Taken& taken = it->second;
    const bool judging = judged(taken.label);
    taken.letters = taken.readable = 0;
    taken.pixels.clear();
    taken.ownersBefore.clear();
    const AffineTransform toPixels = canvas.toCanvasPixels(t);
    const float stepX = box.size.width / static_cast<float>(glyphs.getWidth());
    const float stepY = box.size.height / static_cast<float>(glyphs.getHeight());
    const double textL = luminance(color.r, color.g, color.b);
    for (int gy = 0; gy < glyphs.getHeight(); ++gy) {
      for (int gx = 0; gx < glyphs.getWidth(); ++gx) {
        if (glyphs.pixelAt(gx, gy).a < 128) continue;
        const Vec2 local(box.getMinX() + (static_cast<float>(gx) + 0.5f) * stepX,
                         box.getMaxY() - (static_cast<float>(gy) + 0.5f) * stepY);
        const Vec2 world = t.apply(local);
        if (!taken.shown.containsPoint(world)) continue;
        const Vec2 pixel = toPixels.apply(local);
        const int px = static_cast<int>(std::floor(pixel.x)), py = static_cast<int>(std::floor(pixel.y));
        const int at = drawing.pixelIndex(px, py);
        if (at < 0) continue;
        taken.pixels.push_back(at);
        taken.ownersBefore.push_back(drawing.ownerAt(at));
        if (!judging) continue;
        const Color4B under = canvas.pixelAt(px, py);
        const double br = under.r / 255.0, bg = under.g / 255.0, bb = under.b / 255.0;
        // A see-through text colour shows partly the canvas beneath.
        const double a = std::clamp(static_cast<double>(color.a), 0.0, 1.0);
        const double lettersL = a >= 1.0 ? textL
                                         : luminance(color.r * a + br * (1 - a), color.g * a + bg * (1 - a),
                                                     color.b * a + bb * (1 - a));
        ++taken.letters;
        if (contrast(lettersL, luminance(br, bg, bb)) >= kMinContrast) ++taken.readable;
      }
    }
  });
  visitWhereItSits(root, drawing);
  look.atEdge = drawing.nodesAtEdge();

  for (const auto& [block, taken] : byBlock) {
    Letters& letters = seen[taken.label];
    if (taken.letters > 0)
      letters.faint = static_cast<double>(taken.readable) < kReadableShare * static_cast<double>(taken.letters);
    if (taken.pixels.empty()) continue;
    const double least = kPictureShare * static_cast<double>(taken.pixels.size());
    // The label's own ground: the ancestor it is drawn on, else the picture
    // under most of its letters.
    std::map<int, long> beneath;
    for (int owner : taken.ownersBefore) ++beneath[owner];
    int ground = -2;
    long most = -1;
    for (const auto& [owner, count] : beneath) {
      const bool own = isWithin(taken.label, drawing.nodeNumbered(owner));
      const bool groundOwn = ground >= 0 && isWithin(taken.label, drawing.nodeNumbered(ground));
      if (static_cast<double>(count) < least) continue;
      if ((own && !groundOwn) || (own == groundOwn && count > most)) ground = owner, most = count;
    }
    // Where the letters cross from the ground to another picture, the edge
    // is that of whichever of the two was drawn later.
    for (const auto& [owner, count] : beneath) {
      if (owner == ground || static_cast<double>(count) < least) continue;
      const Node* edge = drawing.nodeNumbered(std::max(owner, ground));
      if (!edge || isWithin(taken.label, edge)) continue;
      if (std::find(letters.edgesBeneath.begin(), letters.edgesBeneath.end(), edge) == letters.edgesBeneath.end())
        letters.edgesBeneath.push_back(edge);
    }
    const int self = drawing.numberOf(taken.label);
    std::map<int, long> over;
    long covered = 0;
    for (int at : taken.pixels)
      if (const int owner = drawing.ownerAt(at); owner > self && !isWithin(drawing.nodeNumbered(owner), taken.label))
        ++over[owner], ++covered;
    if (static_cast<double>(covered) > static_cast<double>(taken.pixels.size()) - least) {
      letters.hidden = true;
      continue;
    }
    for (const auto& [owner, count] : over) {
      const Node* cover = drawing.nodeNumbered(owner);
      if (static_cast<double>(count) >= least) letters.coveredBy.push_back(cover);
    }
  }
  return look;
}

}  // namespace

std::vector<std::string> checkLayout(Node* root, const Size& screenSize) {
  std::vector<std::string> findings;
  if (!root) return findings;
  const Rect screen(0, 0, screenSize.width, screenSize.height);
  std::vector<Drawn> order;  // everything that draws, in drawing order
  std::vector<size_t> labels;
  std::vector<Drawn> touchables;
  std::vector<size_t> touchableAt;  // where in `order` each was met
  std::function<void(const Node*, const Rect&)> visit = [&](const Node* node, const Rect& outerClip) {
    if (!node->isVisible()) return;
    const Rect clip = clips(node) ? intersection(outerClip, worldBox(node, ownBox(node))) : outerClip;
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(children[i], clip);
    if (const auto* label = dynamic_cast<const Label*>(node)) {
      if (!label->getString().empty() && label->getTextBlock().lines.size() > 0 && shownOpacity(label) > 0.05f) {
        labels.push_back(order.size());
        order.push_back({node, worldBox(node, textBox(label)), outerClip});
      }
    } else if (isCover(node)) {
      order.push_back({node, worldBox(node, ownBox(node)), outerClip});
    }
    if (isTouchable(node)) {
      touchables.push_back({node, worldBox(node, ownBox(node)), outerClip});
      touchableAt.push_back(order.size());
    }
    for (; i < children.size(); ++i) visit(children[i], clip);
  };
  visit(root, screen);
  // What a scrolling view hides beyond its edges is not seen (nor touched
  // there); what it shows is cut at its edges.
  auto shown = [&](Drawn& d) {
    if (d.clip.size.width >= screen.size.width && d.clip.size.height >= screen.size.height) return true;
    if (!overlap(d.box, d.clip)) return false;
    d.box = intersection(d.box, d.clip);
    return true;
  };
  labels.erase(std::remove_if(labels.begin(), labels.end(), [&](size_t at) { return !shown(order[at]); }),
               labels.end());
  // A label wholly off the screen is seen by nobody.
  labels.erase(std::remove_if(labels.begin(), labels.end(), [&](size_t at) { return !overlap(order[at].box, screen); }),
               labels.end());

  // What a later opaque picture or overlay covers is neither seen nor
  // touched (a popup's overlay takes the touches).
  auto hiddenFrom = [&](size_t at, const Rect& box, const Node* self) {
    for (size_t later = at; later < order.size(); ++later) {
      const Node* cover = order[later].node;
      if (dynamic_cast<const Label*>(cover) || isWithin(cover, self) || !overlap(order[later].box, box)) continue;
      if (covers(cover, box)) return true;
    }
    return false;
  };
  std::vector<size_t> seen;
  for (size_t at : labels)
    if (!hiddenFrom(at + 1, order[at].box, order[at].node)) seen.push_back(at);
  std::vector<Drawn> reachable;
  for (size_t i = 0; i < touchables.size(); ++i) {
    Drawn d = touchables[i];
    if (!shown(d)) continue;
    const Rect onScreen = intersection(d.box, screen);
    if (onScreen.size.width > 0 && onScreen.size.height > 0 && hiddenFrom(touchableAt[i], onScreen, d.node)) continue;
    reachable.push_back(d);
  }

  // Text drawn over other text is an overlap, said once as such: its
  // contrast is not judged.
  std::vector<std::pair<const Label*, Rect>> watched;
  std::vector<const Label*> overlapping;
  for (size_t at : seen) {
    const auto* label = static_cast<const Label*>(order[at].node);
    watched.emplace_back(label, order[at].box);
    if (std::any_of(seen.begin(), seen.end(),
                    [&](size_t other) { return other != at && overlap(order[at].box, order[other].box); }))
      overlapping.push_back(label);
  }
  const Look look = lookAtScene(root, screenSize, watched, [&](const Label* label) {
    return std::find(overlapping.begin(), overlapping.end(), label) == overlapping.end();
  });
  const std::map<const Label*, Letters>& letters = look.letters;
  seen.erase(std::remove_if(seen.begin(), seen.end(),
                            [&](size_t at) {
                              auto it = letters.find(static_cast<const Label*>(order[at].node));
                              return it != letters.end() && it->second.hidden;
                            }),
             seen.end());
  for (size_t at : seen) {
    const auto* label = static_cast<const Label*>(order[at].node);
    const Rect& text = order[at].box;
    const std::string name = describe(label);
    const Size dims = label->getDimensions();
    bool outside = false;  // the pictures it runs onto are said with it
    if ((dims.width > 0 || dims.height > 0) && !inside(textBox(label), ownBox(label)))
      findings.push_back(name + " runs outside its own box");
    const Node* parent = label->getParent();
    if (parent && parent != root && drawsBox(parent) && !inside(text, worldBox(parent, ownBox(parent)))) {
      findings.push_back(name + " runs outside " + describe(parent));
      outside = true;
    }
    if (!inside(text, screen)) {
      findings.push_back(name + " runs off the screen");
      outside = true;
    }
    if (shownFontSize(label) < kSmallestReadable) findings.push_back(name + " is too small to read");
    auto it = letters.find(label);
    if (it == letters.end()) continue;
    if (it->second.faint) findings.push_back(name + " has too little contrast with what lies behind it");
    if (!outside)
      for (const Node* edge : it->second.edgesBeneath)
        findings.push_back(name + " crosses the edge of " + describe(edge));
    for (const Node* cover : it->second.coveredBy) findings.push_back(name + " lies partly under " + describe(cover));
  }
  for (size_t i = 0; i < seen.size(); ++i)
    for (size_t j = i + 1; j < seen.size(); ++j)
      if (overlap(order[seen[i]].box, order[seen[j]].box))
        findings.push_back(describe(order[seen[i]].node) + " and " + describe(order[seen[j]].node) + " overlap");
  for (const Drawn& touchable : reachable) {
    const Node* node = touchable.node;
    const Rect& box = touchable.box;
    if (box.size.width <= 0 || box.size.height <= 0) continue;
    if (!overlap(box, screen)) {
      findings.push_back("touchable " + describe(node) + " lies off the screen");
    } else if (!inside(box, screen)) {
      findings.push_back("touchable " + describe(node) + " lies partly off the screen");
    } else if (isButton(node) && std::any_of(look.atEdge.begin(), look.atEdge.end(),
                                             [&](const Node* drawn) { return isWithin(drawn, node); })) {
      // Its box keeps inside, but what it draws meets the edge.
      findings.push_back("touchable " + describe(node) + " is cut by the screen's edge");
    }
  }
  return findings;
}

std::vector<std::string> checkRunningSceneLayout() {
  Director* director = Director::getInstance();
  return checkLayout(director->getRunningScene(), director->getVisibleSize());
}

}  // namespace plat
