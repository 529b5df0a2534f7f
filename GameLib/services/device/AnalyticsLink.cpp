#include "GameLib/services/device/AnalyticsLink.h"

#include <mutex>
#include <utility>
#include <vector>

namespace zorva {
namespace {
struct Notice {
  AnalyticsFront::RequestType type;
  std::string text;
};
std::recursive_mutex& frontMutex() {
  static std::recursive_mutex m;
  return m;
}
AnalyticsFront* g_front = nullptr;
std::vector<Notice>& pendingNotices() {
  static std::vector<Notice> notices;
  return notices;
}
}  // namespace

void setAnalyticsFront(AnalyticsFront* front) {
  std::lock_guard<std::recursive_mutex> lock(frontMutex());
  g_front = front;
  if (!g_front) return;
  std::vector<Notice> pending;
  pending.swap(pendingNotices());
  for (const auto& notice : pending) g_front->notifyServer(notice.type, notice.text);
}

void notifyAnalyticsServer(AnalyticsFront::RequestType type, const std::string& text) {
  // Held across the call so the front cannot be removed while it runs.
  std::lock_guard<std::recursive_mutex> lock(frontMutex());
  if (g_front)
    g_front->notifyServer(type, text);
  else
    pendingNotices().push_back(Notice{type, text});
}

}  // namespace zorva
