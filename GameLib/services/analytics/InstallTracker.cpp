#include "GameLib/services/analytics/InstallTracker.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <utility>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/JavaCall.h"
#include "GameLib/services/device/LocationManager.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/foundation/MD5.h"
#include "GameLib/services/foundation/SharedPreference.h"
#include "GameLib/talk/base/urlencode.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/network/HttpClient.h"
#include "platform/UserDefault.h"
#include "platform/jni/InstallReferrerNotifier.h"

namespace zorva {
namespace {

const char* const kPlatform = "android";

using Lock = std::lock_guard<std::recursive_mutex>;

// The sign-in kind: 0 none, 1 guest, 2 the social platform, 3 Google.
int loginKind() {
  return CJabber::isJabberInitialised() ? CJabber::getInstance()->getLoginType() : 0;
}

std::string loginKindWord() {
  return CJabber::isJabberInitialised() ? CJabber::getInstance()->getLoginTypeValue() : "none";
}

bool signedIn() { return CJabber::isJabberInitialised() && CJabber::getInstance()->IsLoggedIn(); }

std::string setting(const char* key, const char* fallback) {
  return plat::UserDefault::getInstance()->getStringForKey(key, fallback);
}

std::string encoded(const std::string& text) { return UrlEncodeString(text); }

}  // namespace

InstallTracker* InstallTracker::getInstance() {
  static InstallTracker* const instance = new InstallTracker();  // never destroyed
  return instance;
}

InstallTracker::InstallTracker()
    : endpoint_("https://" + setting(kEndpointHostKey, kDefaultEndpointHost) + kEndpointPath) {}

InstallTracker::~InstallTracker() { *alive_ = false; }

// ---------------------------------------------------------------- Java path

void InstallTracker::notify_server(RequestType type, const std::string& text) {
  if (type != INSTALL_REQUEST) {
    notify_login(type, text);
    return;
  }
  if (!is_install_notified()) notify_install(type);
}

bool InstallTracker::is_install_notified() const {
  return plat::UserDefault::getInstance()->getBoolForKey(kInstallNotifiedKey, false);
}

void InstallTracker::set_install_notified(bool notified) {
  auto* store = plat::UserDefault::getInstance();
  store->setBoolForKey(kInstallNotifiedKey, notified);
  store->flush();
}

void InstallTracker::notify_install(RequestType) {
  java::call(plat::jni::kInstallReferrerNotifierClass, "notifyInstall",
             plat::jni::kNotifyInstallSignature, {std::string(kStoreName), std::string(), std::string(kTrackerVersion)});
}

void InstallTracker::notify_login(RequestType, const std::string& referral) {
  // Held across the call: a referrer that arrives meanwhile waits for the
  // next login instead of being emptied unsent.
  Lock lock(mutex_);
  if (!referral.empty()) referral_ = referral;
  DeviceHelper* device = DeviceHelper::getInstance();
  if (!device->IsNetworkAvailable() || !signedIn()) return;
  const int kind = loginKind();
  const std::string token = kind == 2 || kind == 3 ? device->getToken() : std::string();
  java::call(plat::jni::kInstallReferrerNotifierClass, "notifyLogin", plat::jni::kNotifyLoginSignature,
             {std::string(kStoreName), device->getUserID(), token, loginKindWord(), std::string(),
              std::string(kTrackerVersion), referral_});
  referral_.clear();
}

void InstallTracker::resetReferral() {
  Lock lock(mutex_);
  referral_.clear();
}

std::string InstallTracker::referral() const {
  Lock lock(mutex_);
  return referral_;
}

void InstallTracker::onInstallNotified() {
  set_install_notified(true);
  resetReferral();
}
void InstallTracker::onLoginNotified() { resetReferral(); }
void InstallTracker::onInstallNotifyFailure() { resetReferral(); }
void InstallTracker::onLoginNotifyFailure() { resetReferral(); }

// ---------------------------------------------------------------- native path

std::string InstallTracker::generate_guest_token(const std::string& id) const {
  if (id.empty()) return std::string();
  return md5(setting(kGuestTokenPrefixKey, kDefaultGuestTokenPrefix) + id +
             setting(kGuestTokenSuffixKey, kDefaultGuestTokenSuffix));
}

std::string InstallTracker::getAllParams(RequestType type, bool tokenFlag) {
  Lock lock(mutex_);
  DeviceHelper* device = DeviceHelper::getInstance();
  const bool login = type != INSTALL_REQUEST;
  const std::string androidId = device->getAndroidId();
  const std::string user = login ? device->getUserID() : std::string();

  std::string tokenPair = "&fbToken=&guestToken=";
  std::string requestToken;
  if (login && tokenFlag) {
    switch (loginKind()) {
      case 0:
      case 1:
        requestToken = generate_guest_token(user);
        tokenPair = "&fbToken=&guestToken=" + encoded(requestToken);
        break;
      case 2:
        requestToken = device->getToken();
        tokenPair = "&fbToken=" + encoded(requestToken) + "&guestToken=";
        break;
      case 3:
        requestToken = device->getToken();
        break;
      default:
        tokenPair.clear();
        break;
    }
  }

  std::string query = "deviceId=" + encoded(device->getNormalizedDeviceId());
  query += "&dev_id_2=" + encoded(androidId);
  query += "&dev_id_type=" + encoded(device->getDeviceIdType());
  query += "&allPermissions=";
  query += "&referral=" + encoded(referral_);
  query += "&app=" + encoded(device->getAppName());
  query += "&user=" + encoded(user);
  query += tokenPair;
  query += "&operator=" + encoded(device->getOperator());
  query += "&token=" + encoded(requestToken);
  query += "&token_type=" + encoded(loginKindWord());
  query += "&platform=" + encoded(kPlatform);
  query += "&source=" + encoded(device->getAppSource());
  query += "&version=" + encoded(device->getAppVersion());
  query += "&device_model=" + encoded(device->getDeviceModel());
  query += "&device_oem=" + encoded(device->getDeviceOEM());
  query += "&device_osver=" + encoded(device->getDeviceOsVer());
  query += "&ntype=" + encoded(device->getNetworkType());
  query += "&advid=" + encoded(device->getAdvertisingId());
  if (!latitude_.empty() && !longitude_.empty())
    query += "&lat=" + encoded(latitude_) + "&long=" + encoded(longitude_);
  query += "&user_ids=";
  query += "&installed_apps=";
  query += "&it_version=" + encoded(kTrackerVersion);
  // Signed over the encoded query and the raw Android id, as the service checks it.
  query += "&sig=" + encoded(md5(query + androidId));
  return query;
}

std::string InstallTracker::build_request(RequestType type) {
  return endpoint_ + "?" + getAllParams(type, true);
}

void InstallTracker::set_request_type(RequestType type) {
  Lock lock(mutex_);
  requestType_ = type;
}

void InstallTracker::build_http_request() {
  Lock lock(mutex_);
  std::weak_ptr<bool> alive = alive_;
  if (!latitude_.empty() && !longitude_.empty()) {
    auto request = std::make_shared<plat::network::HttpRequest>();
    request->setUrl(build_request(requestType_));
    request->setRequestType(plat::network::HttpRequest::Type::GET);
    const bool install = requestType_ == INSTALL_REQUEST;
    request->setResponseCallback([this, alive, install](plat::network::HttpClient*,
                                                         plat::network::HttpResponse* response) {
      if (!alive.lock()) return;
      if (install)
        onInstallResponse(response);
      else
        onLoginResponse(response);
    });
    plat::network::HttpClient::getInstance()->send(request);
    return;
  }
  if (locationRequested_) return;
  locationRequested_ = true;
  // The answer may come inside this call; an empty coordinate then sends
  // nothing, since the mark is still set.
  LocationManager::getInstance()->getLocation(
      [this, alive](bool, std::string latitude, std::string longitude) {
        if (alive.lock()) location_callback(latitude, longitude);
      },
      false);
}

void InstallTracker::location_callback(const std::string& latitude, const std::string& longitude) {
  Lock lock(mutex_);
  latitude_ = latitude;
  longitude_ = longitude;
  build_http_request();
  locationRequested_ = false;
}

void InstallTracker::onInstallResponse(plat::network::HttpResponse* response) {
  if (!response) {
    resetReferral();
    Log::getInstance()->writeLog(Log::LOG_ERROR, kTag, "Server install notification: Response NULL");
    return;
  }
  // Only an answer the service gave with 200 confirms the install.
  if (response->isSucceed() && response->getResponseCode() == 200) set_install_notified(true);
  resetReferral();
  Log::getInstance()->writeLog(Log::LOG_DEBUG, kTag, "Server install notified : %ld",
                               response->getResponseCode());
}

void InstallTracker::onLoginResponse(plat::network::HttpResponse* response) {
  resetReferral();
  if (response)
    Log::getInstance()->writeLog(Log::LOG_DEBUG, kTag, "Login notified with status : %ld",
                                 response->getResponseCode());
}

// ---------------------------------------------------------------- saved ids

void InstallTracker::saveUserId(const std::string& userId, const std::string& listName) {
  SharedPreference* prefs = SharedPreference::getInstance();
  const std::string stored = prefs->getStringForKey(kUserIdsKey, kUserIdsPrefix);
  rapidjson::Document doc;
  doc.Parse(stored.c_str(), stored.size());
  if (doc.HasParseError() || !doc.IsObject()) doc.SetObject();
  auto& allocator = doc.GetAllocator();
  rapidjson::Value id(userId.c_str(), static_cast<rapidjson::SizeType>(userId.size()), allocator);

  auto list = doc.FindMember(rapidjson::Value(listName.c_str(), static_cast<rapidjson::SizeType>(listName.size())));
  if (list != doc.MemberEnd() && list->value.IsArray()) {
    for (const auto& element : list->value.GetArray()) {
      if (element.IsString() &&
          std::string(element.GetString(), element.GetStringLength()) == userId)
        return;  // already saved: nothing is written
    }
    list->value.PushBack(id, allocator);
  } else {
    rapidjson::Value fresh(rapidjson::kArrayType);
    fresh.PushBack(id, allocator);
    if (list != doc.MemberEnd())
      list->value = fresh;
    else
      doc.AddMember(rapidjson::Value(listName.c_str(), static_cast<rapidjson::SizeType>(listName.size()), allocator),
                    fresh, allocator);
  }
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  doc.Accept(writer);
  prefs->setStringForKey(kUserIdsKey, std::string(text.GetString(), text.GetSize()), kUserIdsPrefix);
  plat::UserDefault::getInstance()->flush();
}

std::string InstallTracker::getUserIds() const {
  return SharedPreference::getInstance()->getStringForKey(kUserIdsKey, kUserIdsPrefix);
}

}  // namespace zorva
