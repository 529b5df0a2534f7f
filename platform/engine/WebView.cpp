/*
 * Keeps the state of a page load without loading anything: each load replaces the current address
 * and hides the heading, and a report of its end clears the loading flag before the callback runs.
 * Views enter a shared list in init and leave it in the destructor.
 */
#include "platform/engine/WebView.h"

#include <algorithm>

#include "platform/engine/Label.h"
#include "platform/engine/Renderer.h"

namespace plat {

namespace {
// The stand-in page's heading: dark text in the upper left corner.
constexpr float kHeadingSize = 16;
constexpr float kHeadingInset = 16;
const Color4B kHeadingColour(40, 40, 40, 255);

// Plain pointers that hold no reference, so listing a view does not keep it alive.
std::vector<WebView*>& live() {
  static std::vector<WebView*> views;
  return views;
}
}  // namespace

WebView* WebView::create() { return createNode<WebView>(); }

bool WebView::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  heading_ = Label::createWithSystemFont("", "helvetica.ttf", kHeadingSize);
  heading_->setAnchorPoint(Vec2(0, 1));
  heading_->setTextColor(kHeadingColour);
  heading_->setVisible(false);
  addChild(heading_);
  live().push_back(this);
  return true;
}

void WebView::onContentSizeChanged() {
  heading_->setPosition(kHeadingInset, getContentSize().height - kHeadingInset);
  // On a box 20 wide, 20 - 32 gives -12, which is held at 0.
  heading_->setDimensions(std::max(0.0f, getContentSize().width - 2 * kHeadingInset), 0);
}

void WebView::draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) {
  // loaded_ is never emptied, so the white page stays after a failed load.
  if (loaded_.empty()) return;
  const Size& size = getContentSize();
  renderer.fillRect(transform, Rect(0, 0, size.width, size.height), Color4F(Color3B::WHITE, state.opacity));
}

WebView::~WebView() {
  auto& views = live();
  views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void WebView::loadURL(const std::string& url) {
  current_ = url;
  loading_ = true;
  loaded_.push_back(url);
  heading_->setVisible(false);
}

bool WebView::navigate(const std::string& url) {
  RefPtr<WebView> keep(this);
  if (shouldStart_ && !shouldStart_(this, url)) return false;
  loadURL(url);
  return true;
}

void WebView::finishLoading() {
  if (!loading_) return;
  loading_ = false;
  // Shown before didFinish_ runs, so a handler that calls loadURL leaves the heading hidden for
  // the new page.
  heading_->setString(current_);
  heading_->setVisible(true);
  RefPtr<WebView> keep(this);
  if (didFinish_) didFinish_(this, current_);
}

void WebView::failLoading() {
  if (!loading_) return;
  loading_ = false;
  RefPtr<WebView> keep(this);
  if (didFail_) didFail_(this, current_);
}

std::vector<WebView*> WebView::liveViews() { return live(); }

}  // namespace plat
