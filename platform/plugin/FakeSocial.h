// The social network and the system's share sheet as tests and the headless
// host play them.
//
// FakeSocialNetwork is the Java half of the social plug-in and the library
// behind the bridge's social agent. Plug-in operations are recorded and
// answered with their result codes through the bridge's entry point, queued
// to the main thread as the Java side hands results over. Graph requests are
// real HTTPS GETs over the engine's HTTP client to a base address (a
// loopback peer in tests), with the access token in an Authorization header,
// never in the address.
//
// FakeSharePlugin is the Java half of the sharing plug-in: it records every
// operation and answers with the result codes it is given.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/plugin/PluginBridge.h"
#include "platform/plugin/SocialAgent.h"

namespace plat {
namespace plugin {

struct PluginCall {
  std::string operation;
  std::vector<Param> params;
  // The parameters that are texts, in order.
  std::vector<std::string> texts() const;
};

struct PluginAnswer {
  int code = 0;
  std::optional<std::string> message;  // none: the plug-in sends no message
};

class FakeSocialNetwork {
 public:
  static constexpr const char* kPluginName = "UserFacebook";

  // What a sign-in yields and what the plug-in reports.
  struct Account {
    std::string userId = "1001";
    std::string accessToken = "fake-social-token";
    std::string thirdPartyId = "Ab_C1";
    std::string gender = "female";
    std::string referralCode = "REF-1";
  };

  // Registers the Java half under `name` and becomes the agent's library.
  explicit FakeSocialNetwork(std::string graphBaseUrl = std::string(),
                             const std::string& name = kPluginName);
  // Leaves the agent without a library unless a newer fake replaced it (the
  // bridge forgets the Java half when it is reset).
  ~FakeSocialNetwork();
  FakeSocialNetwork(const FakeSocialNetwork&) = delete;
  FakeSocialNetwork& operator=(const FakeSocialNetwork&) = delete;

  void setAccount(const Account& account);
  // Comma-separated; a sign-in or a granted request adds what it asked for.
  void setGrantedPermissions(const std::string& permissions);
  // A session exists already (as after an earlier sign-in), or not.
  void setSignedIn(bool signedIn);
  void refuseLogin(bool refuse);
  // Sign-ins get no answer at all (the user stays in the network's dialog).
  void leaveLoginsUnanswered(bool unanswered);
  // The answers to the next calls of `operation`, in order; afterwards the
  // defaults (see the source). A code below 0 answers nothing.
  void scriptAnswer(const std::string& operation, PluginAnswer answer);

  std::vector<PluginCall> calls(const std::string& operation = std::string()) const;
  // The permission texts of the agent's sign-ins, in order.
  std::vector<std::string> logins() const;
  // Path and query of every Graph request, in order.
  std::vector<std::string> graphRequests() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::shared_ptr<SocialAgent::Backend> library_;
};

class FakeSharePlugin {
 public:
  static constexpr const char* kPluginName = "ShareVia";

  explicit FakeSharePlugin(const std::string& name = kPluginName);
  FakeSharePlugin(const FakeSharePlugin&) = delete;
  FakeSharePlugin& operator=(const FakeSharePlugin&) = delete;

  // The answer to the next share operation (by default none: the sheet
  // stays open).
  void answerNext(PluginAnswer answer);
  // A result that arrives on its own (the sheet closed later).
  void deliver(PluginAnswer answer);
  std::vector<PluginCall> calls(const std::string& operation = std::string()) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace plugin
}  // namespace plat
