// Tells the install-tracking service that the app was installed and that a
// player signed in. Every notification goes to the app's Java install-referrer
// notifier, which does the network work. Beside it the tracker holds a native
// path that builds the signed query itself and sends it to the tracking
// endpoint through the engine's HTTP client; nothing in the app starts it.
//
// Install and login notifications come on the main thread, a referrer from
// the device bridge's attribution thread: one lock keeps the referral (and
// the native path's location) consistent between them.
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace plat {
namespace network {
class HttpResponse;
}
}  // namespace plat

namespace zorva {

class InstallTracker {
 public:
  enum RequestType { INSTALL_REQUEST = 0, LOGIN_REQUEST = 1 };

  static constexpr const char* kInstallNotifiedKey = "install_notified";
  static constexpr const char* kUserIdsKey = "userIds";
  static constexpr const char* kUserIdsPrefix = "globalPref";
  static constexpr const char* kStoreName = "PlayStore";
  static constexpr const char* kTrackerVersion = "2.0";
  static constexpr const char* kEndpointPath = "/it.php";
  // Settings shared with the tracking service (user-default store), with the
  // defaults that stand for the deployment's values.
  static constexpr const char* kEndpointHostKey = "install_tracking_host";
  static constexpr const char* kDefaultEndpointHost = "track.tivoka.example";
  static constexpr const char* kGuestTokenPrefixKey = "install_token_prefix";
  static constexpr const char* kDefaultGuestTokenPrefix = "kappa";
  static constexpr const char* kGuestTokenSuffixKey = "install_token_suffix";
  static constexpr const char* kDefaultGuestTokenSuffix = "sigma";

  // One per process, made on first use from any thread, never destroyed.
  static InstallTracker* getInstance();
  // Tests make trackers of their own; the endpoint host is read here.
  InstallTracker();
  ~InstallTracker();
  InstallTracker(const InstallTracker&) = delete;
  InstallTracker& operator=(const InstallTracker&) = delete;

  void notify_server(RequestType type, const std::string& text);
  bool is_install_notified() const;
  void set_install_notified(bool notified);
  void notify_install(RequestType type);
  void notify_login(RequestType type, const std::string& referral);
  void resetReferral();

  std::string generate_guest_token(const std::string& id) const;
  // The native path's signed query, and the endpoint address with it.
  std::string getAllParams(RequestType type, bool tokenFlag);
  std::string build_request(RequestType type);
  // Main thread: sends the native request once a location is known, else
  // asks for one first.
  void build_http_request();
  void location_callback(const std::string& latitude, const std::string& longitude);
  // The native path's response handlers (main thread); null: no response.
  void onInstallResponse(plat::network::HttpResponse* response);
  void onLoginResponse(plat::network::HttpResponse* response);

  void onInstallNotified();
  void onLoginNotified();
  void onInstallNotifyFailure();
  void onLoginNotifyFailure();

  // Adds an id to a named list of the saved JSON object; the object's other
  // lists are kept.
  void saveUserId(const std::string& userId, const std::string& listName);
  std::string getUserIds() const;

  // Which request the native path sends (install unless set).
  void set_request_type(RequestType type);
  std::string referral() const;
  const std::string& endpointUrl() const { return endpoint_; }

 private:
  static constexpr const char* kTag = "InstallTracking";

  const std::string endpoint_;
  // Guards every field below (recursive: the location answer may come
  // inside the request for it).
  mutable std::recursive_mutex mutex_;
  std::string latitude_;
  std::string longitude_;
  std::string referral_;
  RequestType requestType_ = INSTALL_REQUEST;
  bool locationRequested_ = false;
  // Answers that arrive after a tracker is gone find it through this.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zorva
