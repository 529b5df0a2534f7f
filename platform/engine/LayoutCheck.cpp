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

// A node as a person could point at it: a label by its text, else its class
// with its name, its tag or its first label.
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

// Draws the tree and, at each watched label's text, compares every pixel
// its letters cover with the canvas beneath at that moment: what was drawn
// before the label (its own shadow and outline included), not what a
// dimming overlay drawn later does to both. A label drawn more than once
// (a shadow, an outline, then the letters) keeps the last, the letters.
// True for the labels too faint to read.
std::map<const Label*, bool> faintLabels(Node* root, const Size& screenSize,
                                         const std::vector<std::pair<const Label*, Rect>>& watched) {
  std::map<const Label*, bool> faint;
  if (watched.empty()) return faint;
  std::map<const TextBlock*, std::pair<const Label*, Rect>> byBlock;
  for (const auto& [label, shown] : watched) byBlock[&label->getTextBlock()] = {label, shown};
  Rasteriser canvas(static_cast<int>(std::lround(screenSize.width)), static_cast<int>(std::lround(screenSize.height)));
  canvas.watchText([&](const TextBlock& block, const AffineTransform& t, const Image& glyphs, const Rect& box,
                       const Color4F& color) {
    auto it = byBlock.find(&block);
    if (it == byBlock.end() || glyphs.isEmpty()) return;
    const Rect& shown = it->second.second;  // in the world, cut by the clip in force
    const AffineTransform toPixels = canvas.toCanvasPixels(t);
    const float stepX = box.size.width / static_cast<float>(glyphs.getWidth());
    const float stepY = box.size.height / static_cast<float>(glyphs.getHeight());
    const double textL = luminance(color.r, color.g, color.b);
    long letters = 0, readable = 0;
    for (int gy = 0; gy < glyphs.getHeight(); ++gy) {
      for (int gx = 0; gx < glyphs.getWidth(); ++gx) {
        if (glyphs.pixelAt(gx, gy).a < 128) continue;
        const Vec2 local(box.getMinX() + (static_cast<float>(gx) + 0.5f) * stepX,
                         box.getMaxY() - (static_cast<float>(gy) + 0.5f) * stepY);
        const Vec2 world = t.apply(local);
        if (!shown.containsPoint(world)) continue;
        const Vec2 pixel = toPixels.apply(local);
        const Color4B under = canvas.pixelAt(static_cast<int>(std::floor(pixel.x)), static_cast<int>(std::floor(pixel.y)));
        const double br = under.r / 255.0, bg = under.g / 255.0, bb = under.b / 255.0;
        // A see-through text colour shows partly the canvas beneath.
        const double a = std::clamp(static_cast<double>(color.a), 0.0, 1.0);
        const double lettersL = a >= 1.0 ? textL
                                         : luminance(color.r * a + br * (1 - a), color.g * a + bg * (1 - a),
                                                     color.b * a + bb * (1 - a));
        ++letters;
        if (contrast(lettersL, luminance(br, bg, bb)) >= kMinContrast) ++readable;
      }
    }
    if (letters > 0) faint[it->second.first] = static_cast<double>(readable) < kReadableShare * static_cast<double>(letters);
  });
  canvas.drawNode(root);
  return faint;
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
  auto within = [](const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->getParent())
      if (n == ancestor) return true;
    return false;
  };
  auto hiddenFrom = [&](size_t at, const Rect& box, const Node* self) {
    for (size_t later = at; later < order.size(); ++later) {
      const Node* cover = order[later].node;
      if (dynamic_cast<const Label*>(cover) || within(cover, self) || !overlap(order[later].box, box)) continue;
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

  // Text drawn over other text is an overlap, said once as such.
  std::vector<std::pair<const Label*, Rect>> watched;
  for (size_t at : seen) {
    const bool overlaps = std::any_of(seen.begin(), seen.end(), [&](size_t other) {
      return other != at && overlap(order[at].box, order[other].box);
    });
    if (!overlaps) watched.emplace_back(static_cast<const Label*>(order[at].node), order[at].box);
  }
  const std::map<const Label*, bool> faint = faintLabels(root, screenSize, watched);
  for (size_t at : seen) {
    const auto* label = static_cast<const Label*>(order[at].node);
    const Rect& text = order[at].box;
    const std::string name = describe(label);
    const Size dims = label->getDimensions();
    if ((dims.width > 0 || dims.height > 0) && !inside(textBox(label), ownBox(label)))
      findings.push_back(name + " runs outside its own box");
    const Node* parent = label->getParent();
    if (parent && parent != root && drawsBox(parent) && !inside(text, worldBox(parent, ownBox(parent))))
      findings.push_back(name + " runs outside " + describe(parent));
    if (!inside(text, screen)) findings.push_back(name + " runs off the screen");
    if (auto it = faint.find(label); it != faint.end() && it->second)
      findings.push_back(name + " has too little contrast with what lies behind it");
  }
  for (size_t i = 0; i < seen.size(); ++i)
    for (size_t j = i + 1; j < seen.size(); ++j)
      if (overlap(order[seen[i]].box, order[seen[j]].box))
        findings.push_back(describe(order[seen[i]].node) + " and " + describe(order[seen[j]].node) + " overlap");
  for (const Drawn& touchable : reachable) {
    const Node* node = touchable.node;
    const Rect& box = touchable.box;
    if (box.size.width <= 0 || box.size.height <= 0) continue;
    if (!overlap(box, screen)) findings.push_back("touchable " + describe(node) + " lies off the screen");
    else if (!inside(box, screen)) findings.push_back("touchable " + describe(node) + " lies partly off the screen");
  }
  return findings;
}

std::vector<std::string> checkRunningSceneLayout() {
  Director* director = Director::getInstance();
  return checkLayout(director->getRunningScene(), director->getVisibleSize());
}

}  // namespace plat
