// The front over the social network: the social plug-in "UserFacebook" for
// the network's dialogs (game requests, shares, app invites), the
// third-party id, the gender and the referral code, and the bridge's social
// agent for sign-in, the session's facts and Graph requests (the friend
// lists). One per process, main thread only: the bridge hands every plug-in
// result and agent answer to the main thread.
//
// Why-notes:
// - Completion callbacks are kept per kind of operation, replaced by the
//   next operation of that kind and not cleared after use; a plug-in result
//   calls the one kept at that moment. Without the plug-in, operations that
//   need it log "not able to initiate protocolUser" and keep no callback.
// - getThirdPartyId escapes a copy: the kept id stays as the plug-in gave
//   it, so every call returns the same text.
// - A friend-list fetch follows the "after" cursor page by page and delivers
//   once, when a page has no next cursor, does not parse, names a cursor
//   already followed or is the kMaxFriendPages-th. A new fetch of the same
//   list drops the older one: its later pages are ignored, its friends freed.
// - No log line carries the access token or a plug-in's or the agent's
//   message (they can hold tokens and ids).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/plugin/ProtocolUser.h"

class CFriend;

// The outcome of a game request.
struct Invite {
  bool isFailed = false;
  std::string message;  // the failure text; empty on success
  std::string requestId;
  std::vector<std::string> recipientIds;
};

class FacebookHandler : public plat::plugin::UserActionListener {
 public:
  using FriendList = std::vector<std::unique_ptr<CFriend>>;
  using FriendsCallback = std::function<void(FriendList friends)>;
  using InviteCallback = std::function<void(Invite invite)>;
  using BoolCallback = std::function<void(bool success)>;
  using LoginCallback = BoolCallback;
  using CodeCallback = std::function<void(const std::string& code)>;

  static constexpr const char* kPluginName = "UserFacebook";
  static constexpr const char* kTag = "FacebookHandler";
  static constexpr const char* kInvitableFriendsPath = "/me/invitable_friends";
  static constexpr const char* kGameFriendsPath = "/me/friends";
  static constexpr const char* kPageSize = "1000";
  static constexpr int kMaxFriendPages = 20;

  // The plug-in's result codes.
  enum ResultCode {
    kLoginSucceed = 0,
    kLoginFailed = 1,
    kLogoutSucceed = 2,
    kInviteSucceed = 3,
    kInviteFailed = 4,
    kShareSucceed = 5,
    kShareFailed = 6,
    kGender = 7,
    kAppInviteSucceed = 8,
    kAppInviteFailed = 9,
    kThirdPartyIdSucceed = 10,
    kThirdPartyIdFailed = 11,
    kReferralCodeSucceed = 12,
    kReferralCodeFailed = 13,
    kPermissionSucceed = 17,
    kPermissionFailed = 18,
  };

  // Made on first use: loads the plug-in and becomes its listener.
  static FacebookHandler* getInstance();
  // Unloads the plug-in and forgets the instance (tests; the game keeps it).
  static void destroyInstance();

  // --- plug-in calls ---
  void publishInstall();
  void activateApp();
  void deactivateApp();
  void fetchThirdPartyId();
  // The plug-in's granted permissions; none without the plug-in.
  std::vector<std::string> getGrantedPermissions();
  // Answers true at once when every permission is granted already.
  void requestForPermission(const std::string& permissions, BoolCallback callback);
  void restoreSession(const std::string& userId, const std::string& accessToken);
  // "gameRequest" with the message, the comma-separated recipients and the flag.
  void inviteFriendHelper(const std::string& message, const std::string& recipients,
                          InviteCallback callback, bool flag);
  void share(const std::string& text1, const std::string& text2, const std::string& text3,
             BoolCallback callback);
  // The gender once the plug-in has told it (asked while unknown); else empty.
  std::string getGender();
  void appRequest(BoolCallback callback, const std::string& inviteText,
                  const std::string& secondText);
  void getRefferalCode(CodeCallback callback);

  // --- the session (through the agent) ---
  void login(const std::string& permissions, LoginCallback callback);
  // Signs in, then fetches the third-party id before calling back.
  void loginWithThirdPartyId(const std::string& permissions, LoginCallback callback);
  // A session with a token and a user id.
  bool isLoggedIn();
  bool isPermissionGranted(const std::string& permissions);
  void logout();
  // Empty without a session.
  std::string getAccessToken();
  std::string getUserId();
  std::string getThirdPartyId();

  // --- game requests ---
  void inviteFriend(const std::string& message, const std::string& recipients,
                    InviteCallback callback, bool flag);
  void inviteFriend(const std::string& message, const std::vector<std::string>& recipients,
                    InviteCallback callback, bool flag);

  // --- friend lists (every page, one callback) ---
  void getInvitableFriends(FriendsCallback callback);
  void getGameFriends(FriendsCallback callback);
  // The token is not used: the agent signs its own requests.
  void getInvitableFriends(const std::string& token, FriendsCallback callback);
  void getGameFriends(const std::string& token, FriendsCallback callback);
  // One page after the cursor (empty: the first).
  void getInvitableFriends(const std::string& after);
  void getGameFriends(const std::string& after);
  // One page's answer for the running fetch.
  void onInvitableFriendsRetrieved(int code, const std::string& answer);
  void onGameFriendsRetrieved(int code, const std::string& answer);

  // The plug-in's results.
  void onActionResult(plat::plugin::ProtocolUser* plugin, int code,
                      const std::optional<std::string>& message) override;

 private:
  struct FriendFetch {
    const char* path;
    bool withPictures;
    uint64_t generation = 0;
    int pages = 0;
    std::set<std::string> cursors;
    FriendList friends;
    FriendsCallback callback;
  };

  FacebookHandler();
  ~FacebookHandler() override;
  // False (and the error line) without the plug-in.
  bool havePlugin();
  void call(const char* operation, const std::vector<plat::plugin::Param>& params = {});
  void startFetch(FriendFetch& fetch, FriendsCallback callback);
  void requestPage(FriendFetch& fetch, const std::string& after);
  void onPage(FriendFetch& fetch, const std::string& answer);
  void finishFetch(FriendFetch& fetch);
  void callLogin(bool success);
  static void callIf(const BoolCallback& callback, bool value);

  plat::plugin::ProtocolUser* protocolUser = nullptr;
  std::string m_gender;
  std::string m_thirdPartyId;
  InviteCallback m_inviteCallback;
  BoolCallback m_shareCallback;
  BoolCallback m_appInviteCallback;
  LoginCallback m_loginCallback;
  BoolCallback m_permissionCallback;
  CodeCallback m_referralCodeCallback;
  FriendFetch m_invitable{kInvitableFriendsPath, true, 0, 0, {}, {}, {}};
  FriendFetch m_game{kGameFriendsPath, false, 0, 0, {}, {}, {}};
  // Answers queued for an instance that is gone find this expired.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
