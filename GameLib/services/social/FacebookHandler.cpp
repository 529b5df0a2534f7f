#include "GameLib/services/social/FacebookHandler.h"

#include <utility>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/Scheduler.h"
#include "platform/plugin/PluginBridge.h"

namespace {

FacebookHandler* g_instance = nullptr;
std::mutex g_instanceMutex;

class ProtocolUser : public plat::plugin::PluginProtocol {};

template <class Fn>
void onMainThread(Fn fn) {
  plat::Scheduler::getInstance()->performFunctionInMainThread(std::move(fn));
}

}  // namespace

FacebookHandler* FacebookHandler::getInstance() {
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  if (!g_instance) g_instance = new FacebookHandler();
  return g_instance;
}

void FacebookHandler::destroyInstance() {
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  delete g_instance;
  g_instance = nullptr;
}

bool FacebookHandler::call(const std::string& operation, const std::string& argument) {
  plat::plugin::PluginManager* bridge = plat::plugin::PluginManager::getInstance();
  bridge->setProtocolFactory(plat::plugin::kPluginUser,
                             [] { return std::unique_ptr<plat::plugin::PluginProtocol>(new ProtocolUser()); });
  plat::plugin::PluginProtocol* plugin = bridge->loadPlugin(kPluginName);
  if (!plugin) {
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, "FacebookHandler",
                                        "not able to initiate protocolUser");
    return false;
  }
  std::vector<plat::plugin::Param> params;
  if (!argument.empty()) params.emplace_back(argument);
  return plugin->callFuncWithParam(operation, params);
}

void FacebookHandler::activateApp() { call("activateApp"); }
void FacebookHandler::deactivateApp() { call("deactivateApp"); }

void FacebookHandler::login(const std::string& permissions, LoginCallback callback) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (callback) loginCallbacks_.push_back(callback);
  }
  if (!call("login", permissions)) onLoginResult(false, "", "", "");
}

void FacebookHandler::logout() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    accessToken_.clear();
    userId_.clear();
    thirdPartyId_.clear();
  }
  call("logout");
}

std::string FacebookHandler::getAccessToken() {
  std::lock_guard<std::mutex> lock(mutex_);
  return accessToken_;
}

std::string FacebookHandler::getThirdPartyId() {
  std::lock_guard<std::mutex> lock(mutex_);
  return thirdPartyId_;
}

std::string FacebookHandler::getUserId() {
  std::lock_guard<std::mutex> lock(mutex_);
  return userId_;
}

void FacebookHandler::getInvitableFriends(FriendsCallback callback) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (callback) friendsCallbacks_.push_back(callback);
  }
  if (call("getInvitableFriends") || !callback) return;
  std::lock_guard<std::mutex> lock(mutex_);
  friendsCallbacks_.pop_back();  // no plug-in: no answer will come
}

void FacebookHandler::getRefferalCode(CodeCallback callback) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (callback) codeCallbacks_.push_back(callback);
  }
  if (call("getRefferalCode") || !callback) return;
  std::lock_guard<std::mutex> lock(mutex_);
  codeCallbacks_.pop_back();  // no plug-in: no answer will come
}

void FacebookHandler::onLoginResult(bool success, const std::string& accessToken,
                                    const std::string& userId, const std::string& thirdPartyId) {
  FacebookHandler* self = getInstance();
  std::vector<LoginCallback> callbacks;
  {
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (success) {
      self->accessToken_ = accessToken;
      self->userId_ = userId;
      self->thirdPartyId_ = thirdPartyId;
    }
    callbacks.swap(self->loginCallbacks_);
  }
  onMainThread([callbacks, success] {
    for (const LoginCallback& callback : callbacks) callback(success);
  });
}

void FacebookHandler::onInvitableFriends(const std::vector<FriendEntry>& friends) {
  FacebookHandler* self = getInstance();
  std::vector<FriendsCallback> callbacks;
  {
    std::lock_guard<std::mutex> lock(self->mutex_);
    callbacks.swap(self->friendsCallbacks_);
  }
  onMainThread([callbacks, friends] {
    for (const FriendsCallback& callback : callbacks) {
      std::vector<std::unique_ptr<CFriend>> list;
      for (const FriendEntry& f : friends)
        list.push_back(std::make_unique<CFriend>(f.name, f.id, f.jid, f.status));
      callback(std::move(list));
    }
  });
}

void FacebookHandler::onReferralCode(const std::string& code) {
  FacebookHandler* self = getInstance();
  std::vector<CodeCallback> callbacks;
  {
    std::lock_guard<std::mutex> lock(self->mutex_);
    callbacks.swap(self->codeCallbacks_);
  }
  onMainThread([callbacks, code] {
    for (const CodeCallback& callback : callbacks) callback(code);
  });
}
