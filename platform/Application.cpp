/*
 * Tracks the current application and records URLs instead of opening them. Constructing an
 * application makes it current, and a lazily built plain one answers while none is. The URL list
 * is shared by all instances and guarded by one mutex.
 */
#include "platform/Application.h"

#include "platform/Scheduler.h"
#include "platform/SystemLog.h"

namespace plat {

namespace {
Application* g_current = nullptr;

std::mutex& urlMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::string>& openedList() {
  static std::vector<std::string> urls;
  return urls;
}
}  // namespace

Application::Application() { g_current = this; }

Application::~Application() {
  // Destroying an older application leaves a newer one registered.
  if (g_current == this) g_current = nullptr;
}

Application* Application::getInstance() {
  if (g_current) return g_current;
  // Made once, without taking the place of an app constructed later.
  static Application* fallback = [] {
    Application* app = new Application();
    // The constructor has just registered the fallback; this undoes it.
    g_current = nullptr;
    return app;
  }();
  return fallback;
}

void Application::setAnimationInterval(float intervalSec) {
  Director::getInstance()->setAnimationInterval(intervalSec);
}

bool Application::run() {
  initGLContextAttrs();
  return applicationDidFinishLaunching();
}

bool Application::openURL(const std::string& url) {
  std::lock_guard<std::mutex> lock(urlMutex());
  openedList().push_back(url);
  return true;
}

std::vector<std::string> Application::openedUrls() const {
  // The copy is made under the lock, so callers can walk it freely.
  std::lock_guard<std::mutex> lock(urlMutex());
  return openedList();
}

void Application::reset() {
  std::lock_guard<std::mutex> lock(urlMutex());
  openedList().clear();
}

void engineAssert(bool condition, const char* message) {
  if (condition) return;
  // Execution continues in the caller after a failed condition.
  SystemLog::print(LOG_PRIO_ERROR, "assert", "Assert failed: %s", message ? message : "");
}

}  // namespace plat
