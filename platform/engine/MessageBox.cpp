/*
 * Logs each message box and keeps it in a list guarded by one mutex, so several threads may add,
 * read and clear.
 */
#include "platform/engine/MessageBox.h"

#include <mutex>

#include "platform/SystemLog.h"

namespace plat {

namespace {

std::mutex g_mutex;
std::vector<ShownMessageBox> g_shown;

}  // namespace

void MessageBox(const std::string& message, const std::string& title) {
  SystemLog::print(LOG_PRIO_INFO, "engine", "message box: %s | %s", title.c_str(), message.c_str());
  std::lock_guard<std::mutex> lock(g_mutex);
  g_shown.push_back({message, title});
}

std::vector<ShownMessageBox> shownMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Copied while the lock is held, so the caller's list stays unchanged afterwards.
  return g_shown;
}

void forgetMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_shown.clear();
}

}  // namespace plat
