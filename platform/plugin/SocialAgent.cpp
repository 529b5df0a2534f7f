/*
 * Passes social requests on to whichever backend is installed, and brings the answers back to the
 * main thread. Each call takes its own reference to the backend first; with none, queries give
 * false or empty text and requests fail through the same queued path as a real answer.
 */
#include "platform/plugin/SocialAgent.h"

#include "platform/Scheduler.h"

namespace plat {
namespace plugin {

SocialAgent* SocialAgent::getInstance() {
  static SocialAgent instance;
  return &instance;
}

void SocialAgent::setBackend(std::shared_ptr<Backend> backend) {
  std::lock_guard<std::mutex> lock(mutex_);
  backend_ = std::move(backend);
}

void SocialAgent::removeBackend(const Backend* backend) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Comparing first keeps a late removal by an old backend's owner from dropping its successor.
  if (backend_.get() == backend) backend_.reset();
}

std::shared_ptr<SocialAgent::Backend> SocialAgent::backend() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The copy keeps the backend alive through the caller's call, which runs without the lock, even
  // if another thread replaces it meanwhile.
  return backend_;
}

SocialAgent::Callback SocialAgent::onMainThread(Callback callback) {
  return [callback](int code, const std::string& message) {
    if (!callback) return;
    // The message is captured by value, since the backend's reference may be gone when the queue
    // runs.
    Scheduler::getInstance()->performFunctionInMainThread(
        [callback, code, message] { callback(code, message); });
  };
}

void SocialAgent::login(const std::string& permissions, Callback callback) {
  if (auto sdk = backend())
    sdk->login(permissions, onMainThread(std::move(callback)));
  else
    onMainThread(std::move(callback))(kFailed, "no social library");
}

bool SocialAgent::isLoggedIn() {
  auto sdk = backend();
  return sdk && sdk->isLoggedIn();
}

std::string SocialAgent::getAccessToken() {
  auto sdk = backend();
  return sdk ? sdk->getAccessToken() : std::string();
}

std::string SocialAgent::getUserID() {
  auto sdk = backend();
  return sdk ? sdk->getUserId() : std::string();
}

void SocialAgent::logout() {
  if (auto sdk = backend()) sdk->logout();
}

void SocialAgent::api(const std::string& path, HttpMethod method, const StringMap& params,
                      Callback callback) {
  if (auto sdk = backend())
    sdk->api(path, method, params, onMainThread(std::move(callback)));
  else
    onMainThread(std::move(callback))(kFailed, "no social library");
}

}  // namespace plugin
}  // namespace plat
