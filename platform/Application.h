// Stand-in for the engine's application object: what the core asks of the
// operating system through it. Nothing leaves the process here; requests are
// recorded for tests and the headless host.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace plat {

class Application {
 public:
  static Application* getInstance();

  // Hands a URL to the system's handler; here it is only recorded.
  bool openURL(const std::string& url);
  std::vector<std::string> openedUrls() const;
  void reset();

 private:
  Application() = default;
  mutable std::mutex mutex_;
  std::vector<std::string> opened_;
};

// The engine's assertion log: a failed condition is reported, never fatal.
void engineAssert(bool condition, const char* message);

}  // namespace plat
