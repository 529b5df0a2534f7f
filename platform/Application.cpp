#include "platform/Application.h"

#include "platform/SystemLog.h"

namespace plat {

Application* Application::getInstance() {
  static Application instance;
  return &instance;
}

bool Application::openURL(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  opened_.push_back(url);
  return true;
}

std::vector<std::string> Application::openedUrls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return opened_;
}

void Application::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  opened_.clear();
}

void engineAssert(bool condition, const char* message) {
  if (condition) return;
  SystemLog::print(LOG_PRIO_ERROR, "assert", "Assert failed: %s", message ? message : "");
}

}  // namespace plat
