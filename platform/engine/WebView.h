// The engine's native web view, with no browser behind it. loadURL records
// the page; a test plays the page's part: navigate(url) is a link the page
// follows (the should-start-loading handler decides whether it loads), and
// finishLoading / failLoading report the end of the current load. Drawn, it
// covers its box as a native view does: a blank white page from the first
// load, and, once a page has finished loading, its address as the page's
// heading in place of what a browser would show.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Node.h"

namespace plat {

class Label;

class WebView : public Node {
 public:
  using ShouldStartLoading = std::function<bool(WebView*, const std::string&)>;
  using LoadingCallback = std::function<void(WebView*, const std::string&)>;

  static WebView* create();
  ~WebView() override;
  bool init() override;

  void loadURL(const std::string& url);
  void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }
  bool getScalesPageToFit() const { return scalesPageToFit_; }
  void setOnShouldStartLoading(ShouldStartLoading cb) { shouldStart_ = std::move(cb); }
  void setOnDidFinishLoading(LoadingCallback cb) { didFinish_ = std::move(cb); }
  void setOnDidFailLoading(LoadingCallback cb) { didFail_ = std::move(cb); }

  // --- the page's side, for tests
  // A link on the page: true when the view loaded it.
  bool navigate(const std::string& url);
  void finishLoading();
  void failLoading();
  const std::string& currentUrl() const { return current_; }
  bool isLoading() const { return loading_; }
  // Every URL this view loaded, in order.
  const std::vector<std::string>& loadedUrls() const { return loaded_; }
  // The web views that exist now, oldest first.
  static std::vector<WebView*> liveViews();

  void draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) override;

 private:
  void onContentSizeChanged() override;

  bool scalesPageToFit_ = false;
  ShouldStartLoading shouldStart_;
  LoadingCallback didFinish_;
  LoadingCallback didFail_;
  std::string current_;
  bool loading_ = false;
  std::vector<std::string> loaded_;
  Label* heading_ = nullptr;  // a child
};

}  // namespace plat
