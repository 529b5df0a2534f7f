// The bridge's social agent: sign-in with a permission list, the session's
// facts (is there one, its access token, the user's id), sign-out, and
// requests to the social network's Graph API. On a device the social
// network's own library does the work; here it is a backend that tests and
// the host install. Every answer reaches its callback on the main thread,
// through the perform-in-main-thread queue, whichever thread the backend
// answers on. Without a backend there is no session, and sign-in and
// requests fail.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/plugin/PluginBridge.h"

namespace plat {
namespace plugin {

class SocialAgent {
 public:
  // A result code (0 for success) and a message or answer text.
  using Callback = std::function<void(int code, const std::string& message)>;
  enum class HttpMethod { kGet, kPost, kDelete };
  static constexpr int kSuccess = 0;
  static constexpr int kFailed = 1;

  class Backend {
   public:
    virtual ~Backend() = default;
    // Each request is answered once, through `reply`, from any thread.
    virtual void login(const std::string& permissions, Callback reply) = 0;
    virtual bool isLoggedIn() = 0;
    virtual std::string getAccessToken() = 0;
    virtual std::string getUserId() = 0;
    virtual void logout() = 0;
    virtual void api(const std::string& path, HttpMethod method, const StringMap& params,
                     Callback reply) = 0;
  };

  static SocialAgent* getInstance();
  // Null removes it.
  void setBackend(std::shared_ptr<Backend> backend);
  // Removes `backend` only while it is the installed one.
  void removeBackend(const Backend* backend);

  void login(const std::string& permissions, Callback callback);
  bool isLoggedIn();
  std::string getAccessToken();
  std::string getUserID();
  void logout();
  void api(const std::string& path, HttpMethod method, const StringMap& params, Callback callback);

 private:
  SocialAgent() = default;
  std::shared_ptr<Backend> backend();
  // A callback the backend may call from any thread, once; it runs
  // `callback` on the main thread.
  static Callback onMainThread(Callback callback);

  std::mutex mutex_;
  std::shared_ptr<Backend> backend_;
};

}  // namespace plugin
}  // namespace plat
