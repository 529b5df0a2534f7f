// The front over an ads plug-in loaded by name: ad unit ids, caching,
// showing, hiding and closing banner, rectangle and interstitial ads, test
// devices, and the plug-in's ad events passed on to registered listeners.
// Nothing in the game creates one yet; the front fixes the plug-in's
// function names and parameters.
//
// Why-notes:
// - The plug-in reports on its Java thread; events go to the listeners on
//   the main thread, and only while the front still exists.
// - Fan-outs walk a copy of the listener list, so a listener may remove
//   itself (or another) while it is told.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/device/PluginProtocols.h"

namespace zorva {

class ZorvaAdsListener {
 public:
  virtual void onAdReceived(int type, const std::string& unitId, const std::string& message) = 0;
  virtual void onAdShown(int type, const std::string& unitId, const std::string& message) = 0;
  virtual void onAdDismissed(int type, const std::string& unitId, const std::string& message) = 0;
  virtual void onAdShowError(int type, const std::string& unitId, const std::string& message) = 0;

 protected:
  ~ZorvaAdsListener() = default;
};

class SignalAdsReceiver {
 public:
  virtual ~SignalAdsReceiver() = default;
  virtual void signalAdsReceived(int type, const std::string& unitId, const std::string& message) = 0;
  virtual void signalAdsShown(int type, const std::string& unitId, const std::string& message) = 0;
  virtual void signalAdsDismissed(int type, const std::string& unitId, const std::string& message) = 0;
  virtual void signalAdsShownError(int type, const std::string& unitId, const std::string& message) = 0;
};

class AdsHelper : public ::plugin::AdsListener, public SignalAdsReceiver {
 public:
  using TextMap = std::map<std::string, std::string>;
  static constexpr const char* kTag = "AdsHelper";
  // The plug-in's event codes that reach the listeners.
  static constexpr int kReceived = 0;
  static constexpr int kShown = 1;
  static constexpr int kDismissed = 2;
  static constexpr int kShowError = 6;

  explicit AdsHelper(std::string pluginName);
  ~AdsHelper() override;
  AdsHelper(const AdsHelper&) = delete;
  AdsHelper& operator=(const AdsHelper&) = delete;

  void initPlugin();
  bool hasPlugin() const { return plugin_ != nullptr; }

  void setBannerAdUnitId(const std::string& id);
  void setInterestitialAdUnitId(const std::string& id);
  void setRectangleAdUnitId(const std::string& id);
  void cacheBannerAd();
  void showCachedBannerAd(const TextMap& map, int position, int x, int y);
  void showBannerAd(const TextMap& map, int position, int x, int y);
  void showBannerAd();
  void closeBannerAd();
  void hideBannerAd();
  void cacheRectangleAd(int a, int b);
  void showCachedRectangleAd(int a, int b, int c, int d, const TextMap& map, int position, int x, int y);
  void showRectangleAd(int a, int b, int c, int d, const TextMap& map, int position, int x, int y);
  void showRectangleAd();
  void closeRectangleAd();
  void hideRectangleAd();
  void loadInterstitialAd(const std::string& unitId, const TextMap& map);
  void showInterstitialAd(const std::string& unitId);
  void showAllAd();
  void hideAllAd();
  void closeAllAd();
  void addBannerTestDeviceId(const std::string& id);
  void addRectangleTestDeviceId(const std::string& id);
  void addInterstialTestDeviceId(const std::string& id);

  void addListener(ZorvaAdsListener* listener);
  void removeListener(ZorvaAdsListener* listener);

  // The plug-in's results (on its thread).
  void onAdsResult(::plugin::AdsResultCode code, const std::string& message) override {}
  void onZorvaAdsResult(::plugin::AdTypeCode type, ::plugin::AdsResultCode code, const std::string& unitId,
                        const std::string& message) override;
  void onPlayerGetPoints(::plugin::ProtocolAds* ads, int points) override {}

  // The events as the listeners get them (main thread).
  void signalAdsReceived(int type, const std::string& unitId, const std::string& message) override;
  void signalAdsShown(int type, const std::string& unitId, const std::string& message) override;
  void signalAdsDismissed(int type, const std::string& unitId, const std::string& message) override;
  void signalAdsShownError(int type, const std::string& unitId, const std::string& message) override;

 private:
  void call(const char* function, const std::vector<plat::plugin::Param>& params = {});
  // Runs `tell` for every listener of a copy of the list.
  template <class Tell>
  void fanOut(Tell tell);

  std::string pluginName_;
  ::plugin::ProtocolAds* plugin_ = nullptr;  // the bridge's
  std::vector<ZorvaAdsListener*> listeners_;  // not owned
  std::shared_ptr<AdsHelper*> self_;          // events posted to the main thread find it here
};

}  // namespace zorva
