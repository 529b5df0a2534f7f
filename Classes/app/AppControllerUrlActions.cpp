// The URL-action dispatcher: what the parameters of a deep link ask the game
// to do, carried out once the game is ready for it, and the soft update's
// store link.
//
// Why-notes:
// - A false answer keeps the link pending: the hub tries again at its next
//   chance (a product list, invite information, the lobby on screen).
// - Pages open in the in-app web view only over https; outside the app only
//   https or the store's own scheme opens. Anything else is consumed without
//   effect (only that it was dropped is logged: an address may carry a token).
// - Coupon codes may be worth money: logs show them masked.
#include <map>
#include <string>

#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/lobby/SoftUpdateLayer.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/WebViewLayer.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/talk/base/urlencode.h"
#include "GameLib/tasks/lobby/ProductRecords.h"

namespace {

constexpr const char* kTag = "APPCONTROLLER";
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

bool AppController::processReceivedUrlWithActionKeyAndCallbackTypeAndInvokeType(
    const std::map<std::string, std::string>& keyValues, const std::string&, int, bool atTable) {
  if (keyValues.empty()) return true;
  const std::string* coupon = valueOf(keyValues, "redeem_coupon");

  // At a table only a coupon can run; anything else is dropped.
  if (atTable) {
    if (!coupon) return true;
    if (!isArgument(*coupon)) return false;
    hub::logDebug(kTag, "deep link at a table: coupon %s", masked(*coupon).c_str());
    redeemCouponCode(*coupon);
    return true;
  }

  if (const std::string* sku = valueOf(keyValues, "open_sku")) {
    if (!isArgument(*sku) || !m_productList) return false;
    const auto products = m_productList->getProducts();
    return !products.empty() && products.front() && !products.front()->title.empty();
  }
  if (coupon) {
    if (!isArgument(*coupon)) return false;
    hub::logDebug(kTag, "deep link: coupon %s", masked(*coupon).c_str());
    redeemCouponCode(*coupon);
    return true;
  }
  if (valueOf(keyValues, "open_product_store") || valueOf(keyValues, "open_offer_wall")) return m_productList != nullptr;
  if (const std::string* page = valueOf(keyValues, "open_webview_inside")) {
    if (!isArgument(*page)) return true;
    MainScene* lobby = hub::mainLayerAs<MainScene>();
    if (!lobby) return true;
    const std::string address = UrlDecodeString(*page);
    if (!WebViewLayer::isHttpsAddress(address)) {
      hub::logDebug(kTag, "a page link that is not https was not opened");
      return true;
    }
    if (WebViewLayer* web = WebViewLayer::createWebView()) {
      lobby->addChild(web, kWebViewTag, kWebViewTag);
      web->setURLToWebView(address);
      web->setTitleToWebView(kWebViewTitle);
    }
    return true;
  }
  if (const std::string* page = valueOf(keyValues, "open_webview_outside")) {
    if (!isArgument(*page)) return true;
    std::string address = *page;
    zorva::DeviceHelper::getInstance()->formatUrl(address);
    openUrlOutside(UrlDecodeString(address));
    return true;
  }
  if (valueOf(keyValues, "play_classic")) {
    hub::logDebug(kTag, "DEPPLINK FOR PLAY CLASSIC...1");
    if (!hub::mainLayerAs<MainScene>()) {
      hub::logDebug(kTag, "DEPPLINK FOR PLAY CLASSIC....3");
      return false;
    }
    hub::logDebug(kTag, "DEPPLINK FOR PLAY CLASSIC..2");
    getGameSuccess("classic");
    return true;
  }
  if (valueOf(keyValues, "open_share_dialog")) {
    if (!m_inviteInfo) return false;
    showInviteFeatureLayer();
    return true;
  }
  if (valueOf(keyValues, "rate_now")) {
    if (MainScene* lobby = hub::mainLayerAs<MainScene>()) lobby->showRateLayer();
    return true;
  }
  if (valueOf(keyValues, "play_private")) return true;
  if (valueOf(keyValues, "id")) {
    // Without soft-update information there is no store link to offer.
    if (!m_softUpdateInfo) return true;
    // The prompt attaches itself, once per screen.
    SoftUpdateLayer::createLayer({m_softUpdateInfo->deepLink, m_softUpdateInfo->url});
    return true;
  }
  return true;
}

void AppController::softUpdate() {
  if (!m_softUpdateInfo) return;
  zorva::DeviceHelper::getInstance()->formatUrl(m_softUpdateInfo->deepLink);
  openUrlOutside(m_softUpdateInfo->deepLink);
}

void AppController::clearDeepLinkURL() { m_deepLinkKeyValue.clear(); }
