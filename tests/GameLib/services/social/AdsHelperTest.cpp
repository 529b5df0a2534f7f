// The ads front: each operation's plug-in function and parameters, the
// plug-in's events passed to the listeners (codes 0, 1, 2 and 6 only, on
// the main thread, over a copy of the list), and a front without a plug-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/social/AdsHelper.h"
#include "platform/plugin/PluginBridge.h"
#include "tests/GameLib/services/social/SocialTestSupport.h"

namespace {

using plat::plugin::Param;
using Strings = std::vector<std::string>;

// Runs zorva::AdsHelper against a fake plug-in, in both directions. Calls on the helper land in
// the operations that FakeAdsPlugin registers, each of which writes one text line into calls.
// Results go the other way: report() enters through the exported JNI function, the event waits in
// a queue, and Recorder listeners hear of it once runQueued() has run. This one name ties the
// registration, the helper and the reports together, so the three have to agree on it.
constexpr const char* kPluginName = "AdsFake";

// Tries the variant's types one by one. Text is quoted, so the text '2' and the number 2 give
// different lines; a map with k set to v becomes {k=v;}.
std::string describe(const Param& param) {
  if (auto* text = std::get_if<std::string>(&param)) return "'" + *text + "'";
  if (auto* flag = std::get_if<bool>(&param)) return *flag ? "true" : "false";
  if (auto* number = std::get_if<int>(&param)) return std::to_string(*number);
  if (auto* map = std::get_if<plat::plugin::StringMap>(&param)) {
    std::string out = "{";
    for (const auto& [key, value] : *map) out += key + "=" + value + ";";
    return out + "}";
  }
  // A parameter of a type not tried above ends here, and its contents do not show in the recorded
  // line.
  return "[list]";
}

// The ads plug-in's Java half: records each named call with its parameters.
class FakeAdsPlugin {
 public:
  // The operations capture this, so the fake must stay alive and at the same address for as long
  // as the manager can call them.
  FakeAdsPlugin() {
    plat::plugin::JavaPlugin java;
    java.typeCode = plat::plugin::kPluginAds;
    // These are the plug-in's own spellings, odd ones included, and they serve as lookup keys. A
    // call under a name that is not in this list leaves no line in calls.
    for (const char* name :
         {"setBannerAdUnitId", "setinterestialAdUnitId", "setrectangleAdUnitId", "cacheBannerAd", "showCachedBannerAd",
          "showBannerAd", "closeBannerAds", "hideBannerAd", "cacheRectangleAd", "showCachedRectangleAd",
          "showRectangleAd", "closeRectangleAds", "hideRectangleAd", "loadInterstitialAd", "showInterstialAd",
          "showAllAd", "hideAllAd", "closeAllAd", "addBannerTestDeviceId", "addRectangleTestDeviceId",
          "addInterstialTestDeviceId"}) {
      const std::string function = name;
      java.operations[function] = [this, function](const std::vector<Param>& params) {
        std::string line = function + "(";
        // The separator goes before each parameter but the first: 300 and 250 give
        // cacheRectangleAd(300, 250), and no parameters give cacheBannerAd().
        for (size_t i = 0; i < params.size(); ++i) line += (i ? ", " : "") + describe(params[i]);
        calls.push_back(line + ")");
      };
    }
    plat::plugin::PluginManager::getInstance()->registerJavaPlugin(kPluginName, java);
  }
  Strings calls;
};

// Several recorders may write into one list, which shows the order in which they were told. The
// list is not owned and must outlive the recorder.
class Recorder : public zorva::ZorvaAdsListener {
 public:
  explicit Recorder(std::string name, Strings* seen) : name_(std::move(name)), seen_(seen) {}
  void onAdReceived(int type, const std::string& unit, const std::string& message) override { note("received", type, unit, message); }
  void onAdShown(int type, const std::string& unit, const std::string& message) override { note("shown", type, unit, message); }
  void onAdDismissed(int type, const std::string& unit, const std::string& message) override { note("dismissed", type, unit, message); }
  void onAdShowError(int type, const std::string& unit, const std::string& message) override { note("error", type, unit, message); }
  // Runs after the line is written, so a listener that removes itself here has still left its
  // line.
  std::function<void()> onEvent;

 private:
  void note(const char* what, int type, const std::string& unit, const std::string& message) {
    // Listener, event, type, unit and message, as in "a received 9 unit0 m".
    seen_->push_back(name_ + " " + what + " " + std::to_string(type) + " " + unit + " " + message);
    if (onEvent) onEvent();
  }
  std::string name_;
  Strings* seen_;
};

// The plug-in's report, as its Java thread delivers it.
void report(int type, int code, const std::string& unit, const std::string& message) {
  // These strings live only until this function returns, while the event is handled later from the
  // queue. The native side must therefore take the texts out during the call.
  plat::jni::String name(kPluginName);
  plat::jni::String first(unit);
  plat::jni::String second(message);
  Java_org_appshell_plugin_AdsWrapper_nativeOnZorvaAdsResult(plat::jni::currentEnv(), nullptr, &name, type, code,
                                                             &first, &second);
}

class AdsHelperTest : public socialtest::SocialTest {};

TEST_F(AdsHelperTest, EachOperationCallsItsPluginFunction) {
  FakeAdsPlugin fake;
  zorva::AdsHelper ads(kPluginName);
  ASSERT_TRUE(ads.hasPlugin());
  const zorva::AdsHelper::TextMap map = {{"k", "v"}};
  ads.setBannerAdUnitId("b1");
  ads.setInterestitialAdUnitId("i1");
  ads.setRectangleAdUnitId("r1");
  ads.cacheBannerAd();
  // The numbers differ from call to call, so a swapped parameter or a mixed-up overload shows in
  // the recorded line.
  ads.showCachedBannerAd(map, 2, 10, 20);
  ads.showBannerAd(map, 3, 11, 21);
  // The overload without arguments must pass an empty parameter list, not default values.
  ads.showBannerAd();
  ads.closeBannerAd();
  ads.hideBannerAd();
  ads.cacheRectangleAd(300, 250);
  ads.showCachedRectangleAd(1, 2, 3, 4, map, 5, 6, 7);
  ads.showRectangleAd(8, 9, 10, 11, map, 12, 13, 14);
  ads.showRectangleAd();
  ads.closeRectangleAd();
  ads.hideRectangleAd();
  ads.loadInterstitialAd("i2", map);
  ads.showInterstitialAd("i2");
  ads.showAllAd();
  ads.hideAllAd();
  ads.closeAllAd();
  ads.addBannerTestDeviceId("d1");
  ads.addRectangleTestDeviceId("d2");
  ads.addInterstialTestDeviceId("d3");
  // Comparing the whole list checks the order too, and that nothing extra was called. Some names
  // differ between the two sides: closeBannerAd reaches closeBannerAds, and showInterstitialAd
  // reaches showInterstialAd.
  EXPECT_EQ(fake.calls, (Strings{"setBannerAdUnitId('b1')",
                                 "setinterestialAdUnitId('i1')",
                                 "setrectangleAdUnitId('r1')",
                                 "cacheBannerAd()",
                                 "showCachedBannerAd({k=v;}, 2, 10, 20)",
                                 "showBannerAd({k=v;}, 3, 11, 21)",
                                 "showBannerAd()",
                                 "closeBannerAds()",
                                 "hideBannerAd()",
                                 "cacheRectangleAd(300, 250)",
                                 "showCachedRectangleAd(1, 2, 3, 4, {k=v;}, 5, 6, 7)",
                                 "showRectangleAd(8, 9, 10, 11, {k=v;}, 12, 13, 14)",
                                 "showRectangleAd()",
                                 "closeRectangleAds()",
                                 "hideRectangleAd()",
                                 "loadInterstitialAd('i2', {k=v;})",
                                 "showInterstialAd('i2')",
                                 "showAllAd()",
                                 "hideAllAd()",
                                 "closeAllAd()",
                                 "addBannerTestDeviceId('d1')",
                                 "addRectangleTestDeviceId('d2')",
                                 "addInterstialTestDeviceId('d3')"}));
}

TEST_F(AdsHelperTest, OnlyCodesZeroOneTwoAndSixReachTheListenersOnTheMainThread) {
  FakeAdsPlugin fake;
  zorva::AdsHelper ads(kPluginName);
  Strings seen;
  Recorder first("a", &seen);
  Recorder second("b", &seen);
  ads.addListener(&first);
  ads.addListener(&second);
  ads.addListener(&first);  // no duplicate
  ads.addListener(nullptr);
  // Nine codes go in and four pass, so two listeners give eight lines. The unit carries the code,
  // which shows that "error" came from 6; the type 9 is handed on unchanged.
  for (int code : {0, 1, 2, 3, 4, 5, 6, 7, -1}) report(9, code, "unit" + std::to_string(code), "m");
  EXPECT_TRUE(seen.empty()) << "events wait for the main thread";
  runQueued();
  EXPECT_EQ(seen, (Strings{"a received 9 unit0 m", "b received 9 unit0 m", "a shown 9 unit1 m", "b shown 9 unit1 m",
                           "a dismissed 9 unit2 m", "b dismissed 9 unit2 m", "a error 9 unit6 m",
                           "b error 9 unit6 m"}));

  // A listener that removes itself and the next one while it is told.
  seen.clear();
  // The second listener is in the copied list when the event starts, yet it must not be told, so a
  // listener's registration has to be checked again just before its turn.
  first.onEvent = [&] {
    ads.removeListener(&first);
    ads.removeListener(&second);
  };
  report(1, 0, "u", "x");
  runQueued();
  EXPECT_EQ(seen, (Strings{"a received 1 u x"}));
  report(1, 0, "u", "x");
  runQueued();
  // The list was not cleared, so the one line is from the event before; this event found no
  // listener.
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(AdsHelperTest, AnEventAfterTheFrontWentReachesNobody) {
  FakeAdsPlugin fake;
  Strings seen;
  Recorder listener("a", &seen);
  {
    zorva::AdsHelper ads(kPluginName);
    ads.addListener(&listener);
    // Code 1 would be told as "shown", but it is still queued when the helper goes at the end of
    // this block. The listener outlives the helper, so a line would show up if the event got
    // through.
    report(1, 1, "u", "late");
  }
  runQueued();
  EXPECT_TRUE(seen.empty());
}

TEST_F(AdsHelperTest, WithoutAPluginOnlyTheDebugLines) {
  // The log is a shared instance, so its mask is put back at the end. The checks in between are
  // EXPECTs, which do not leave the test early and skip that step.
  const uint32_t mask = zorva::Log::getInstance()->getLogMask();
  zorva::Log::getInstance()->setLogMask(0xffffffffu);
  // The mask has to be open before this line, because the first expected log line comes from
  // setting up the plug-in.
  zorva::AdsHelper ads("NoSuchAds");
  EXPECT_FALSE(ads.hasPlugin());
  ads.setBannerAdUnitId("b1");
  ads.showAllAd();
  ads.addBannerTestDeviceId("d1");
  ads.addRectangleTestDeviceId("d2");
  ads.addInterstialTestDeviceId("d3");
  // One line from the set-up and two from each of the three test-device calls make seven.
  // setBannerAdUnitId and showAllAd add none. The texts are compared exactly, with their spellings
  // and trailing spaces.
  EXPECT_EQ(logLines(zorva::AdsHelper::kTag),
            (Strings{"initPlugin protocol == NULL and pluginName is NoSuchAds", "addBannerTestDeviceId called",
                     "setBannerAdUnitId first ", "addRectangleTestDeviceId called ", "setRectabgleAdUnitId first ",
                     "addInterstialTestDeviceId called ", "setInterstialAdUnitId first "}));
  zorva::Log::getInstance()->setLogMask(mask);
}

}  // namespace
