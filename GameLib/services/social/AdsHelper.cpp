#include "GameLib/services/social/AdsHelper.h"

#include <algorithm>
#include <utility>

#include "GameLib/services/foundation/Log.h"
#include "platform/Scheduler.h"

namespace zorva {

AdsHelper::AdsHelper(std::string pluginName)
    : pluginName_(std::move(pluginName)), self_(std::make_shared<AdsHelper*>(this)) {
  initPlugin();
}

AdsHelper::~AdsHelper() {
  *self_ = nullptr;
  if (plugin_ && plugin_->getAdsListener() == this) plugin_->setAdsListener(nullptr);
}

void AdsHelper::initPlugin() {
  if (plugin_) return;
  logDebug(kTag, "initPlugin protocol == NULL and pluginName is %s", pluginName_.c_str());
  ::plugin::registerProtocolKinds();
  auto* loaded = plat::plugin::PluginManager::getInstance()->loadPlugin(pluginName_);
  plugin_ = dynamic_cast<::plugin::ProtocolAds*>(loaded);
  if (plugin_) plugin_->setAdsListener(this);
}

void AdsHelper::call(const char* function, const std::vector<plat::plugin::Param>& params) {
  if (plugin_) plugin_->callFuncWithParam(function, params);
}

void AdsHelper::setBannerAdUnitId(const std::string& id) {
  if (!plugin_) return;
  logDebug(kTag, "setBannerAdUnitId protocol != NULL");
  call("setBannerAdUnitId", {id});
}

void AdsHelper::setInterestitialAdUnitId(const std::string& id) { call("setinterestialAdUnitId", {id}); }

void AdsHelper::setRectangleAdUnitId(const std::string& id) {
  if (!plugin_) return;
  logDebug(kTag, "setRectangleAdunitId protocol != NULL");
  call("setrectangleAdUnitId", {id});
}

void AdsHelper::cacheBannerAd() { call("cacheBannerAd"); }
void AdsHelper::showCachedBannerAd(const TextMap& map, int position, int x, int y) {
  call("showCachedBannerAd", {map, position, x, y});
}
void AdsHelper::showBannerAd(const TextMap& map, int position, int x, int y) {
  call("showBannerAd", {map, position, x, y});
}
void AdsHelper::showBannerAd() { call("showBannerAd"); }
void AdsHelper::closeBannerAd() { call("closeBannerAds"); }
void AdsHelper::hideBannerAd() { call("hideBannerAd"); }
void AdsHelper::cacheRectangleAd(int a, int b) { call("cacheRectangleAd", {a, b}); }
void AdsHelper::showCachedRectangleAd(int a, int b, int c, int d, const TextMap& map, int position, int x, int y) {
  call("showCachedRectangleAd", {a, b, c, d, map, position, x, y});
}
void AdsHelper::showRectangleAd(int a, int b, int c, int d, const TextMap& map, int position, int x, int y) {
  call("showRectangleAd", {a, b, c, d, map, position, x, y});
}
void AdsHelper::showRectangleAd() { call("showRectangleAd"); }
void AdsHelper::closeRectangleAd() { call("closeRectangleAds"); }
void AdsHelper::hideRectangleAd() { call("hideRectangleAd"); }
void AdsHelper::loadInterstitialAd(const std::string& unitId, const TextMap& map) {
  call("loadInterstitialAd", {unitId, map});
}
void AdsHelper::showInterstitialAd(const std::string& unitId) { call("showInterstialAd", {unitId}); }
void AdsHelper::showAllAd() { call("showAllAd"); }
void AdsHelper::hideAllAd() { call("hideAllAd"); }
void AdsHelper::closeAllAd() { call("closeAllAd"); }

void AdsHelper::addBannerTestDeviceId(const std::string& id) {
  logDebug(kTag, "addBannerTestDeviceId called");
  if (!plugin_) {
    logDebug(kTag, "setBannerAdUnitId first ");
    return;
  }
  call("addBannerTestDeviceId", {id});
}

void AdsHelper::addRectangleTestDeviceId(const std::string& id) {
  logDebug(kTag, "addRectangleTestDeviceId called ");
  if (!plugin_) {
    logDebug(kTag, "setRectabgleAdUnitId first ");
    return;
  }
  call("addRectangleTestDeviceId", {id});
}

void AdsHelper::addInterstialTestDeviceId(const std::string& id) {
  logDebug(kTag, "addInterstialTestDeviceId called ");
  if (!plugin_) {
    logDebug(kTag, "setInterstialAdUnitId first ");
    return;
  }
  call("addInterstialTestDeviceId", {id});
}

void AdsHelper::addListener(ZorvaAdsListener* listener) {
  if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
  listeners_.push_back(listener);
}

void AdsHelper::removeListener(ZorvaAdsListener* listener) {
  auto found = std::find(listeners_.begin(), listeners_.end(), listener);
  if (found != listeners_.end()) listeners_.erase(found);
}

void AdsHelper::onZorvaAdsResult(::plugin::AdTypeCode type, ::plugin::AdsResultCode code, const std::string& unitId,
                                 const std::string& message) {
  logDebug(kTag, "onZorvaAdsResult type is %d code is %d unitId is %s and msg is %s", static_cast<int>(type),
        static_cast<int>(code), unitId.c_str(), message.c_str());
  const int kind = static_cast<int>(code);
  if (kind != kReceived && kind != kShown && kind != kDismissed && kind != kShowError) return;
  std::weak_ptr<AdsHelper*> front = self_;
  const int adType = static_cast<int>(type);
  plat::Scheduler::getInstance()->performFunctionInMainThread([front, kind, adType, unitId, message] {
    auto held = front.lock();
    AdsHelper* self = held ? *held : nullptr;
    if (!self) return;
    switch (kind) {
      case kReceived: self->signalAdsReceived(adType, unitId, message); break;
      case kShown: self->signalAdsShown(adType, unitId, message); break;
      case kDismissed: self->signalAdsDismissed(adType, unitId, message); break;
      default: self->signalAdsShownError(adType, unitId, message); break;
    }
  });
}

template <class Tell>
void AdsHelper::fanOut(Tell tell) {
  const std::vector<ZorvaAdsListener*> copy = listeners_;
  for (ZorvaAdsListener* listener : copy) {
    // One removed by an earlier listener is not told.
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) tell(*listener);
  }
}

void AdsHelper::signalAdsReceived(int type, const std::string& unitId, const std::string& message) {
  fanOut([&](ZorvaAdsListener& l) { l.onAdReceived(type, unitId, message); });
}
void AdsHelper::signalAdsShown(int type, const std::string& unitId, const std::string& message) {
  fanOut([&](ZorvaAdsListener& l) { l.onAdShown(type, unitId, message); });
}
void AdsHelper::signalAdsDismissed(int type, const std::string& unitId, const std::string& message) {
  fanOut([&](ZorvaAdsListener& l) { l.onAdDismissed(type, unitId, message); });
}
void AdsHelper::signalAdsShownError(int type, const std::string& unitId, const std::string& message) {
  fanOut([&](ZorvaAdsListener& l) { l.onAdShowError(type, unitId, message); });
}

}  // namespace zorva
