// Links: the pending deep link, the URL actions, the soft update's store
// link, links from pages, and the support mail.
//
// Why-notes:
// - A false answer keeps the link pending: the hub tries again at its next
//   chance (a product list, invite information, the lobby on screen).
// - Pages open in the in-app web view only over https; outside the app only
//   https or the store's own scheme opens. Anything else is consumed without
//   effect (only that it was dropped is logged: an address may carry a token).
// - Coupon codes may be worth money: logs show them masked.
#include "Classes/app/Links.h"

#include "Classes/app/HubInternal.h"
#include "Classes/app/HubNames.h"
#include "Classes/app/MainApp.h"
#include "Classes/app/Messages.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/lobby/SoftUpdateLayer.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/WebViewLayer.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/GameHelper.h"
#include "GameLib/talk/base/urlencode.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
#include "GameLib/tasks/lobby/ProductRecords.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/MainThread.h"
#include "platform/UserDefault.h"

namespace {

constexpr const char* kTag = "APPCONTROLLER";
constexpr const char* kSupportSubject = "Zorva Tivoka : Support";
constexpr const char* kWebViewTitle = "Tivoka";

// A value that names something: neither empty nor the bare flag "true".
bool isArgument(const std::string& value) { return !value.empty() && value != "true"; }

const std::string* valueOf(const std::map<std::string, std::string>& keyValues, const char* key) {
  auto found = keyValues.find(key);
  return found != keyValues.end() ? &found->second : nullptr;
}

// The first two characters, the rest as stars.
std::string masked(const std::string& code) {
  const size_t shown = code.size() > 2 ? 2 : 0;
  return code.substr(0, shown) + std::string(code.size() - shown, '*');
}

}  // namespace

void Links::runPending(bool atTable) {
  TIVOKA_MAIN_THREAD_ONLY();
  hub::logDebug(kTag, "SIZE OF m_deepLinkKeyValue..%i", static_cast<int>(m_deepLinkKeyValue.size()));
  if (m_deepLinkKeyValue.empty()) return;
  hub::logDebug(kTag, "SIZE OF m_deepLinkKeyValue.found");
  const bool signedIn = CJabber::isJabberInitialised() && CJabber::getInstance()->IsLoggedIn();
  if (!signedIn || host_.IsApplicationRunningInBackground()) return;
  const std::map<std::string, std::string> link = m_deepLinkKeyValue;
  if (!run(link, atTable)) return;
  // A link that arrived while this one ran stays for the next call.
  if (m_deepLinkKeyValue == link) m_deepLinkKeyValue.clear();
}

bool Links::run(const KeyValues& keyValues, bool atTable) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (keyValues.empty()) return true;
  const std::string* coupon = valueOf(keyValues, "redeem_coupon");

  // At a table only a coupon can run; anything else is dropped.
  if (atTable) {
    if (!coupon) return true;
    if (!isArgument(*coupon)) return false;
    hub::logDebug(kTag, "deep link at a table: coupon %s", masked(*coupon).c_str());
    host_.redeemCouponCode(*coupon);
    return true;
  }

  if (const std::string* sku = valueOf(keyValues, "open_sku")) {
    if (!isArgument(*sku) || !host_.getProductList()) return false;
    const auto products = host_.getProductList()->getProducts();
    return !products.empty() && products.front() && !products.front()->title.empty();
  }
  if (coupon) {
    if (!isArgument(*coupon)) return false;
    hub::logDebug(kTag, "deep link: coupon %s", masked(*coupon).c_str());
    host_.redeemCouponCode(*coupon);
    return true;
  }
  if (valueOf(keyValues, "open_product_store") || valueOf(keyValues, "open_offer_wall"))
    return host_.getProductList() != nullptr;
  if (const std::string* page = valueOf(keyValues, "open_webview_inside")) {
    if (!isArgument(*page)) return true;
    MainScene* lobby = screens::shown<MainScene>();
    if (!lobby) return true;
    const std::string address = UrlDecodeString(*page);
    if (!WebViewLayer::isHttpsAddress(address)) {
      hub::logDebug(kTag, "a page link that is not https was not opened");
      return true;
    }
    if (WebViewLayer* web = WebViewLayer::createWebView()) {
      web->handPort(hub::kitOf(host_.lobbyPorts()));
      lobby->addChild(web, hubnames::kWebViewTag, hubnames::kWebViewTag);
      web->setURLToWebView(address);
      web->setTitleToWebView(kWebViewTitle);
    }
    return true;
  }
  if (const std::string* page = valueOf(keyValues, "open_webview_outside")) {
    if (!isArgument(*page)) return true;
    std::string address = *page;
    zorva::DeviceHelper::getInstance()->formatUrl(address);
    Messages::openOutside(UrlDecodeString(address));
    return true;
  }
  if (valueOf(keyValues, "play_classic")) {
    hub::logDebug(kTag, "DEPPLINK FOR PLAY CLASSIC...1");
    if (!screens::shown<MainScene>()) {
      hub::logDebug(kTag, "DEPPLINK FOR PLAY CLASSIC....3");
      return false;
    }
    hub::logDebug(kTag, "DEPPLINK FOR PLAY CLASSIC..2");
    host_.getGameSuccess("classic");
    return true;
  }
  if (valueOf(keyValues, "open_share_dialog")) {
    if (!host_.getInviteInfo()) return false;
    host_.showInviteFeatureLayer();
    return true;
  }
  if (valueOf(keyValues, "rate_now")) {
    if (MainScene* lobby = screens::shown<MainScene>()) lobby->showRateLayer();
    return true;
  }
  if (valueOf(keyValues, "play_private")) return true;
  if (valueOf(keyValues, "id")) {
    // Without soft-update information there is no store link to offer.
    if (!m_softUpdateInfo) return true;
    // The prompt attaches itself, once per screen.
    SoftUpdateLayer::createLayer(host_.lobbyPorts(), {m_softUpdateInfo->deepLink, m_softUpdateInfo->url});
    return true;
  }
  return true;
}

void Links::takeSoftUpdate(const SoftUpdateInfo& info) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_softUpdateInfo = std::make_unique<SoftUpdateInfo>(info);
  m_deepLinkKeyValue = zorva::DeviceHelper::getInstance()->getKeyValueFromUrl(m_softUpdateInfo->deepLink);
  runPending(false);
}

void Links::softUpdate() {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!m_softUpdateInfo) return;
  zorva::DeviceHelper::getInstance()->formatUrl(m_softUpdateInfo->deepLink);
  Messages::openOutside(m_softUpdateInfo->deepLink);
}

bool Links::takePageLink(const std::string& url) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (url.find(WebViewLayer::closeAddress()) != std::string::npos) return true;
  if (!GameHelper::getInstance()->isDeepLinkUrl(url)) return false;
  hub::logDebug("APPCONTROLLER", "url string is.1..%i", 1);
  KeyValues keyValues = zorva::DeviceHelper::getInstance()->getKeyValueFromUrl(url);
  // Only the keys: a value may be a coupon code.
  hub::logDebug("APPCONTROLLER", "____ Url String Map Values ____");
  for (const auto& entry : keyValues) hub::logDebug("APPCONTROLLER", "key %s", entry.first.c_str());
  m_deepLinkKeyValue = std::move(keyValues);
  runPending(false);
  return true;
}

void Links::mailSupport() const {
  TIVOKA_MAIN_THREAD_ONLY();
  GameHelper::getInstance()->WriteEmailTo(supportAddress(), kSupportSubject, supportMailBody());
}

std::string Links::supportAddress() const {
  TIVOKA_MAIN_THREAD_ONLY();
  const GameStuffStruct* configuration = host_.getGameStuffStruct();
  if (configuration && !configuration->help.empty()) return configuration->help;
  return plat::UserDefault::getInstance()->getStringForKey(hubnames::kSupportAddressKey,
                                                              hubnames::kDefaultSupportAddress);
}

std::string Links::supportMailBody() const {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::UserDefault* settings = plat::UserDefault::getInstance();
  std::string loginId;
  std::string loginType;
  std::string socialId;
  if (settings->getStringForKey("LoginKey") == "Facebook") {
    loginId = settings->getStringForKey("FB_AccountUserIdIdKey");
    loginType = "FACEBOOK";
  } else {
    loginId = settings->getStringForKey("GuestLoginKey");
    if (!loginId.empty()) loginType = "GUEST";
    socialId = settings->getStringForKey("FB_AccountUserIdIdKey");
  }
  zorva::DeviceHelper* device = zorva::DeviceHelper::getInstance();

  std::string body;
  auto line = [&body](const std::string& text) { body += text + "\n"; };
  line("********** DO NOT DELETE **********");
  line("Device id : " + (g_mainApp ? g_mainApp->GetDeviceId() : std::string()));
  if (!loginId.empty()) {
    const CFriend* mine = host_.getMineInfo();
    line("User id : " + (mine ? mine->GetJid().BareJid().Str() : std::string()));
    line("Login Type: " + loginType);
  }
  if (!socialId.empty()) line("FB id: " + socialId);
  line("Version : " + device->getAppVersion());
  line("Platform : " + GameHelper::getInstance()->getPlatform());
  line("OS Version : " + device->getDeviceOsVer());
  line("Device Model : " + device->getDeviceModel() + ", " + device->getDeviceOEM());
  line("AVG  : " + host_.getVersionForLua(settings->getStringForKey("lua_url")));
  line("***********************************");
  line("");
  return body;
}
