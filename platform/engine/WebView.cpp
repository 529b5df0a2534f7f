#include "platform/engine/WebView.h"

#include <algorithm>

namespace plat {

namespace {
std::vector<WebView*>& live() {
  static std::vector<WebView*> views;
  return views;
}
}  // namespace

WebView* WebView::create() { return createNode<WebView>(); }

bool WebView::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  live().push_back(this);
  return true;
}

WebView::~WebView() {
  auto& views = live();
  views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void WebView::loadURL(const std::string& url) {
  current_ = url;
  loading_ = true;
  loaded_.push_back(url);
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
