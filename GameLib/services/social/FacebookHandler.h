// The social plug-in front, as far as the hub needs it so far: sign-in and
// sign-out through the social plug-in ("UserFacebook" on the engine's plug-in
// bridge), the signed-in user's token and ids, the app's active state, the
// install referral code and the invitable friends. The plug-in's Java half
// reports through the result entries below, from any thread; every callback
// runs on the main thread. Without the plug-in, nothing is asked: a login
// fails at once and the other requests are only logged.
//
// The access token is kept in memory only and never logged; the hub stores it
// in the protected store.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CFriend;

class FacebookHandler {
 public:
  static constexpr const char* kPluginName = "UserFacebook";

  using LoginCallback = std::function<void(bool success)>;
  using CodeCallback = std::function<void(const std::string& code)>;
  using FriendsCallback = std::function<void(std::vector<std::unique_ptr<CFriend>> friends)>;

  static FacebookHandler* getInstance();
  // Tests: the next getInstance starts afresh.
  static void destroyInstance();

  void activateApp();
  void deactivateApp();
  void login(const std::string& permissions, LoginCallback callback);
  void logout();
  std::string getAccessToken();
  std::string getThirdPartyId();
  std::string getUserId();
  void getInvitableFriends(FriendsCallback callback);
  void getRefferalCode(CodeCallback callback);

  // --- the plug-in's results (any thread) ---
  static void onLoginResult(bool success, const std::string& accessToken, const std::string& userId,
                            const std::string& thirdPartyId);
  // Friends as (name, friend id, JID text, status).
  struct FriendEntry {
    std::string name, id, jid, status;
  };
  static void onInvitableFriends(const std::vector<FriendEntry>& friends);
  static void onReferralCode(const std::string& code);

 private:
  FacebookHandler() = default;
  // The plug-in's operation; false (and a log line) when there is no plug-in.
  bool call(const std::string& operation, const std::string& argument = std::string());

  std::mutex mutex_;
  std::string accessToken_;
  std::string userId_;
  std::string thirdPartyId_;
  std::vector<LoginCallback> loginCallbacks_;
  std::vector<FriendsCallback> friendsCallbacks_;
  std::vector<CodeCallback> codeCallbacks_;
};
