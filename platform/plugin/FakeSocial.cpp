#include "platform/plugin/FakeSocial.h"

#include <algorithm>
#include <cstdio>

#include "platform/Scheduler.h"
#include "platform/network/HttpClient.h"
#include "platform/plugin/ProtocolShare.h"
#include "platform/plugin/ProtocolUser.h"
#include "platform/plugin/SocialAgent.h"

namespace plat {
namespace plugin {

namespace {

using ResultEntry = void (*)(JNIEnv*, jobject, jstring, jint, jstring);

// The Java side hands a result to the main thread, where the entry runs.
void deliver(ResultEntry entry, const std::string& name, const PluginAnswer& answer) {
  Scheduler::getInstance()->performFunctionInMainThread([entry, name, answer] {
    jni::String className(name);
    std::optional<jni::String> message;
    if (answer.message) message.emplace(*answer.message);
    entry(jni::currentEnv(), nullptr, &className, answer.code, message ? &*message : nullptr);
  });
}

void deliverUserResult(const std::string& name, const PluginAnswer& answer) {
  deliver(&Java_org_appshell_plugin_UserWrapper_nativeOnActionResult, name, answer);
}

void deliverShareResult(const std::string& name, const PluginAnswer& answer) {
  deliver(&Java_org_appshell_plugin_ShareWrapper_nativeOnShareResult, name, answer);
}

std::string textParam(const std::vector<Param>& params, size_t index) {
  if (index >= params.size()) return std::string();
  const std::string* text = std::get_if<std::string>(&params[index]);
  return text ? *text : std::string();
}

std::vector<std::string> commaPieces(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return pieces;
}

// Adds the comma-separated permissions of `more` that `granted` lacks.
void grant(std::string& granted, const std::string& more) {
  std::vector<std::string> have = commaPieces(granted);
  for (const std::string& permission : commaPieces(more))
    if (std::find(have.begin(), have.end(), permission) == have.end()) have.push_back(permission);
  granted.clear();
  for (const std::string& permission : have) granted += (granted.empty() ? "" : ",") + permission;
}

std::string percentEncoded(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> PluginCall::texts() const {
  std::vector<std::string> out;
  for (const Param& param : params)
    if (const std::string* text = std::get_if<std::string>(&param)) out.push_back(*text);
  return out;
}

// ---------------------------------------------------------------- the social network

struct FakeSocialNetwork::State {
  mutable std::mutex mutex;
  std::string name;
  std::string graphBase;
  Account account;
  std::string granted;
  bool signedIn = false;
  bool refuse = false;
  bool unanswered = false;
  int requests = 0;
  std::map<std::string, std::deque<PluginAnswer>> scripted;
  std::vector<PluginCall> calls;
  std::vector<std::string> logins;
  std::vector<std::string> graph;

  // What the plug-in answers an operation; nullopt: nothing.
  std::optional<PluginAnswer> answerTo(const std::string& operation,
                                       const std::vector<Param>& params) {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back({operation, params});
    auto queued = scripted.find(operation);
    if (queued != scripted.end() && !queued->second.empty()) {
      PluginAnswer answer = queued->second.front();
      queued->second.pop_front();
      if (answer.code < 0) return std::nullopt;
      return answer;
    }
    if (operation == "fetchThirdPartyId") return PluginAnswer{10, account.thirdPartyId};
    if (operation == "requestForPermission") {
      grant(granted, textParam(params, 0));
      return PluginAnswer{17, std::nullopt};
    }
    if (operation == "gameRequest") {
      const std::string recipients = textParam(params, 1);
      std::string message = "req-" + std::to_string(++requests);
      if (!recipients.empty()) message += "," + recipients;
      return PluginAnswer{3, message};
    }
    if (operation == "share") return PluginAnswer{5, std::nullopt};
    if (operation == "getGender") return PluginAnswer{7, account.gender};
    if (operation == "appInvite") return PluginAnswer{8, std::nullopt};
    if (operation == "getRefferalCode") return PluginAnswer{12, account.referralCode};
    if (operation == "restoreSession") {
      // The stored account is "fb_" and the user id.
      std::string user = textParam(params, 0);
      if (user.rfind("fb_", 0) == 0) user = user.substr(3);
      account.userId = user;
      account.accessToken = textParam(params, 1);
      signedIn = !user.empty() && !account.accessToken.empty();
    }
    return std::nullopt;
  }
};

namespace {

class FakeSocialLibrary : public SocialAgent::Backend {
 public:
  explicit FakeSocialLibrary(std::shared_ptr<FakeSocialNetwork::State> state)
      : state_(std::move(state)) {}

  void login(const std::string& permissions, SocialAgent::Callback reply) override {
    bool refused;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->logins.push_back(permissions);
      if (state_->unanswered) return;
      refused = state_->refuse;
      if (!refused) {
        state_->signedIn = true;
        grant(state_->granted, permissions);
      }
    }
    if (refused)
      reply(SocialAgent::kFailed, "the user turned the sign-in down");
    else
      reply(SocialAgent::kSuccess, "signed in");
  }

  bool isLoggedIn() override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->signedIn;
  }
  std::string getAccessToken() override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->signedIn ? state_->account.accessToken : std::string();
  }
  std::string getUserId() override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->signedIn ? state_->account.userId : std::string();
  }
  void logout() override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->signedIn = false;
  }

  void api(const std::string& path, SocialAgent::HttpMethod, const StringMap& params,
           SocialAgent::Callback reply) override {
    std::string query;
    for (const auto& [key, value] : params)
      query += (query.empty() ? "?" : "&") + percentEncoded(key) + "=" + percentEncoded(value);
    std::string base, token;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->graph.push_back(path + query);
      base = state_->graphBase;
      token = state_->signedIn ? state_->account.accessToken : std::string();
    }
    if (base.empty()) {
      reply(SocialAgent::kFailed, "{\"error\":{\"message\":\"no Graph server\"}}");
      return;
    }
    auto request = std::make_shared<network::HttpRequest>();
    request->setUrl(base + path + query);
    if (!token.empty()) request->setHeaders({"Authorization: Bearer " + token});
    request->setResponseCallback([reply](network::HttpClient*, network::HttpResponse* response) {
      const std::vector<char>& data = response->getResponseData();
      std::string body(data.begin(), data.end());
      if (body.empty() && !response->isSucceed())
        body = "{\"error\":{\"message\":\"the request failed\"}}";
      reply(response->isSucceed() ? SocialAgent::kSuccess : SocialAgent::kFailed, body);
    });
    network::HttpClient::getInstance()->send(request);
  }

 private:
  std::shared_ptr<FakeSocialNetwork::State> state_;
};

}  // namespace

FakeSocialNetwork::FakeSocialNetwork(std::string graphBaseUrl, const std::string& name)
    : state_(std::make_shared<State>()) {
  state_->name = name;
  state_->graphBase = std::move(graphBaseUrl);
  JavaPlugin java;
  java.typeCode = kPluginUser;
  std::weak_ptr<State> weak = state_;
  for (const char* operation :
       {"publishInstall", "activateApp", "deactivateApp", "fetchThirdPartyId",
        "requestForPermission", "restoreSession", "gameRequest", "share", "getGender",
        "appInvite", "getRefferalCode"}) {
    const std::string op = operation;
    java.operations[op] = [weak, op](const std::vector<Param>& params) {
      auto state = weak.lock();
      if (!state) return;
      if (std::optional<PluginAnswer> answer = state->answerTo(op, params))
        deliverUserResult(state->name, *answer);
    };
  }
  java.textOperations["getPermissionList"] = [weak](const std::vector<Param>& params) {
    auto state = weak.lock();
    if (!state) return std::string();
    std::lock_guard<std::mutex> lock(state->mutex);
    state->calls.push_back({"getPermissionList", params});
    return state->granted;
  };
  PluginManager::getInstance()->registerJavaPlugin(name, std::move(java));
  library_ = std::make_shared<FakeSocialLibrary>(state_);
  SocialAgent::getInstance()->setBackend(library_);
}

FakeSocialNetwork::~FakeSocialNetwork() { SocialAgent::getInstance()->removeBackend(library_.get()); }

void FakeSocialNetwork::setAccount(const Account& account) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->account = account;
}

void FakeSocialNetwork::setGrantedPermissions(const std::string& permissions) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->granted = permissions;
}

void FakeSocialNetwork::setSignedIn(bool signedIn) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->signedIn = signedIn;
}

void FakeSocialNetwork::refuseLogin(bool refuse) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->refuse = refuse;
}

void FakeSocialNetwork::leaveLoginsUnanswered(bool unanswered) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->unanswered = unanswered;
}

void FakeSocialNetwork::scriptAnswer(const std::string& operation, PluginAnswer answer) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->scripted[operation].push_back(std::move(answer));
}

std::vector<PluginCall> FakeSocialNetwork::calls(const std::string& operation) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  std::vector<PluginCall> out;
  for (const PluginCall& call : state_->calls)
    if (operation.empty() || call.operation == operation) out.push_back(call);
  return out;
}

std::vector<std::string> FakeSocialNetwork::logins() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->logins;
}

std::vector<std::string> FakeSocialNetwork::graphRequests() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->graph;
}

// ---------------------------------------------------------------- the share sheet

struct FakeSharePlugin::State {
  mutable std::mutex mutex;
  std::string name;
  std::deque<PluginAnswer> next;
  std::vector<PluginCall> calls;
};

FakeSharePlugin::FakeSharePlugin(const std::string& name) : state_(std::make_shared<State>()) {
  state_->name = name;
  JavaPlugin java;
  java.typeCode = kPluginShare;
  std::weak_ptr<State> weak = state_;
  for (const char* operation :
       {"share", "shareWithShortMessage", "shareWithApplicationList", "shareViaWhatsApp",
        "shareViaMail", "shareViaTwitter", "fillOnlyTextSharingApps"}) {
    const std::string op = operation;
    java.operations[op] = [weak, op](const std::vector<Param>& params) {
      auto state = weak.lock();
      if (!state) return;
      std::optional<PluginAnswer> answer;
      {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->calls.push_back({op, params});
        if (!state->next.empty()) {
          answer = state->next.front();
          state->next.pop_front();
        }
      }
      if (answer) deliverShareResult(state->name, *answer);
    };
  }
  PluginManager::getInstance()->registerJavaPlugin(name, std::move(java));
}

void FakeSharePlugin::answerNext(PluginAnswer answer) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->next.push_back(std::move(answer));
}

void FakeSharePlugin::deliver(PluginAnswer answer) { deliverShareResult(state_->name, answer); }

std::vector<PluginCall> FakeSharePlugin::calls(const std::string& operation) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  std::vector<PluginCall> out;
  for (const PluginCall& call : state_->calls)
    if (operation.empty() || call.operation == operation) out.push_back(call);
  return out;
}

}  // namespace plugin
}  // namespace plat
