// Stand-in for the engine's application base. The app derives from it and
// gets the launch, background and foreground callbacks; the headless host
// (or a test) calls run() and the two life-cycle entries. Requests to the
// operating system (opening a URL) are only recorded.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace plat {

class Application {
 public:
  // The application the app constructed (the latest still alive), else a
  // built-in one that does nothing.
  static Application* getInstance();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  virtual bool applicationDidFinishLaunching() { return true; }
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}
  // Asked before the GL view exists (the engine reads GLView's attributes).
  virtual void initGLContextAttrs() {}
  virtual void setAnimationInterval(float intervalSec);

  // Launching: the context attributes, then applicationDidFinishLaunching.
  // Returns what that returned.
  bool run();
  // What the platform calls when the app goes to the background and back.
  void enterBackground() { applicationDidEnterBackground(); }
  void enterForeground() { applicationWillEnterForeground(); }

  // Hands a URL to the system's handler; here it is only recorded.
  bool openURL(const std::string& url);
  std::vector<std::string> openedUrls() const;
  void reset();

 protected:
  Application();
};

// The engine's assertion log: a failed condition is reported, never fatal.
void engineAssert(bool condition, const char* message);

}  // namespace plat
