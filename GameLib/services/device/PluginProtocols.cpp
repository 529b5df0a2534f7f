#include "GameLib/services/device/PluginProtocols.h"

#include <memory>

#include "GameLib/services/device/JavaCall.h"

namespace plugin {
namespace {

std::string textOf(jstring s) { return zorva::java::toStdString(s); }

// The native object registered for a Java class name, when it is of kind T.
template <typename T>
T* pluginFor(jstring className, const char* entry) {
  std::string name = textOf(className);
  auto* found =
      dynamic_cast<T*>(plat::plugin::PluginManager::getInstance()->getPluginPtr(name));
  plat::plugin::outputLog("PluginCallback", "%s: plugin %p (%s)", entry,
                          static_cast<void*>(found), name.c_str());
  return found;
}

template <typename T>
std::function<std::unique_ptr<PluginProtocol>()> make() {
  return [] { return std::unique_ptr<PluginProtocol>(new T()); };
}

void withNearby(jstring className, const char* entry,
                const std::function<void(NearbyListener&)>& fn) {
  auto* nearby = pluginFor<ProtocolNearby>(className, entry);
  if (nearby && nearby->getListener()) fn(*nearby->getListener());
}

}  // namespace

void ProtocolAds::closeAds(const std::map<std::string, std::string>& info) {
  plat::plugin::outputLog("ProtocolAds", "Class name : %s", getPluginName().c_str());
  callFuncWithParam("closeAds", {info});
}

void ProtocolVoiceCommand::onSpeachToTextResult(const std::vector<std::string>& results,
                                                VoiceCommandResultCode code) {
  plat::plugin::outputLog("ProtocolVoiceCommand", "speech result: %zu texts, code %d",
                          results.size(), static_cast<int>(code));
  if (m_listener) m_listener->onSpeachToTextResult(results, code);
}

void ProtocolAmazonUser::onAmazonLoginSuccess(bool success, const std::string& value) {
  if (m_loginListener) m_loginListener(success, value);
}

void ProtocolAmazonUser::onAmazonAccessTokenSuccess(bool success, const std::string& value) {
  if (m_accessTokenListener) m_accessTokenListener(success, value);
}

void ProtocolAmazonUser::onAmazonFetchDetailsSuccess(bool success, const std::string& value) {
  if (m_fetchDetailsListener) m_fetchDetailsListener(success, value);
}

void registerProtocolKinds() {
  auto* manager = plat::plugin::PluginManager::getInstance();
  manager->setProtocolFactory(plat::plugin::kPluginAds, make<ProtocolAds>());
  manager->setProtocolFactory(plat::plugin::kPluginNearby, make<ProtocolNearby>());
  manager->setProtocolFactory(plat::plugin::kPluginGeneric, make<ProtocolGeneric>());
  manager->setProtocolFactory(plat::plugin::kPluginVoiceCommand, make<ProtocolVoiceCommand>());
  manager->setProtocolFactory(plat::plugin::kPluginAmazonUser, make<ProtocolAmazonUser>());
}

}  // namespace plugin

using namespace plugin;

extern "C" void Java_org_appshell_plugin_AdsWrapper_nativeOnZorvaAdsResult(
    JNIEnv*, jobject, jstring className, jint adType, jint code, jstring message, jstring extra) {
  auto* ads = pluginFor<ProtocolAds>(className, "nativeOnZorvaAdsResult");
  if (ads && ads->getAdsListener())
    ads->getAdsListener()->onZorvaAdsResult(static_cast<AdTypeCode>(adType),
                                            static_cast<AdsResultCode>(code), textOf(message),
                                            textOf(extra));
}

extern "C" void Java_org_appshell_plugin_NearbyManager_nativeOnSubscribeResult(
    JNIEnv*, jobject, jstring className, jstring a, jstring b, jstring c) {
  withNearby(className, "nativeOnSubscribeResult", [&](NearbyListener& l) {
    l.onSubscribeResult(textOf(a), textOf(b), textOf(c));
  });
}

extern "C" void Java_org_appshell_plugin_NearbyManager_nativeOnPublisherLost(
    JNIEnv*, jobject, jstring className, jstring a, jstring b, jstring c) {
  withNearby(className, "nativeOnPublisherLost", [&](NearbyListener& l) {
    l.onPublisherLost(textOf(a), textOf(b), textOf(c));
  });
}

extern "C" void Java_org_appshell_plugin_NearbyManager_nativeOnNearbyConnectSuccess(
    JNIEnv*, jobject, jstring className) {
  withNearby(className, "nativeOnNearbyConnectSuccess",
             [](NearbyListener& l) { l.onNearbyConnectSuccess(); });
}

extern "C" void Java_org_appshell_plugin_NearbyManager_nativeOnNearbyConnectDenied(
    JNIEnv*, jobject, jstring className) {
  withNearby(className, "nativeOnNearbyConnectDenied",
             [](NearbyListener& l) { l.onNearbyConnectDenied(); });
}

extern "C" void Java_org_appshell_plugin_NearbyManager_nativeOnPublishSuccess(
    JNIEnv*, jobject, jstring className) {
  withNearby(className, "nativeOnPublishSuccess", [](NearbyListener& l) { l.onPublishSuccess(); });
}

extern "C" void Java_org_appshell_plugin_NearbyManager_nativeOnSubcribeSuccess(
    JNIEnv*, jobject, jstring className) {
  withNearby(className, "nativeOnSubcribeSuccess",
             [](NearbyListener& l) { l.onSubscribeSuccess(); });
}

extern "C" void Java_org_appshell_plugin_NearbyManager_nativeOnStopPublishSuccess(
    JNIEnv*, jobject, jstring className) {
  withNearby(className, "nativeOnStopPublishSuccess",
             [](NearbyListener& l) { l.onStopPublishSuccess(); });
}

extern "C" void Java_org_appshell_plugin_NearbyManager_nativeOnStopSubscribeSuccess(
    JNIEnv*, jobject, jstring className) {
  withNearby(className, "nativeOnStopSubscribeSuccess",
             [](NearbyListener& l) { l.onStopSubscribeSuccess(); });
}

extern "C" void Java_org_appshell_plugin_NearbyManager_nativeOnStopConnectionSuccess(
    JNIEnv*, jobject, jstring className) {
  withNearby(className, "nativeOnStopConnectionSuccess",
             [](NearbyListener& l) { l.onStopConnectionSuccess(); });
}

extern "C" void Java_org_appshell_plugin_LocationRetriever_nativeOnLocationUpdated(
    JNIEnv*, jobject, jstring className, jboolean success, jstring latitude, jstring longitude) {
  auto* generic = pluginFor<ProtocolGeneric>(className, "nativeOnLocationUpdated");
  if (!generic) return;
  if (generic->m_listener)
    generic->m_listener->onActionResult(success != 0, textOf(latitude), textOf(longitude));
  else if (generic->m_callback)
    generic->m_callback(success != 0, textOf(latitude), textOf(longitude));
  else
    plat::plugin::outputLog("PluginCallback", "Listener of plugin %s not set correctly",
                            generic->getPluginName().c_str());
}

extern "C" void Java_org_appshell_plugin_TrivanolaSpeachRecognization_nativeOnSpeachToTextReceived(
    JNIEnv*, jobject, jstring className, jobject results, jint code) {
  auto* voice = pluginFor<ProtocolVoiceCommand>(className, "nativeOnSpeachToTextReceived");
  if (!voice) return;
  auto* array = dynamic_cast<plat::jni::StringArray*>(results);
  voice->onSpeachToTextResult(array ? array->items : std::vector<std::string>(),
                              static_cast<VoiceCommandResultCode>(code));
}

extern "C" void Java_org_appshell_plugin_AmazonLogin_nativeOnAmazonLogin(JNIEnv*, jobject,
                                                                         jstring className,
                                                                         jboolean success,
                                                                         jstring value) {
  if (auto* user = pluginFor<ProtocolAmazonUser>(className, "nativeOnAmazonLogin"))
    user->onAmazonLoginSuccess(success != 0, textOf(value));
}

extern "C" void Java_org_appshell_plugin_AmazonLogin_onAmazonAccessTokenSuccess(
    JNIEnv*, jobject, jstring className, jboolean success, jstring value) {
  if (auto* user = pluginFor<ProtocolAmazonUser>(className, "onAmazonAccessTokenSuccess"))
    user->onAmazonAccessTokenSuccess(success != 0, textOf(value));
}

extern "C" void Java_org_appshell_plugin_AmazonLogin_nativeOnAmazonFetchDetails(
    JNIEnv*, jobject, jstring className, jboolean success, jstring value) {
  if (auto* user = pluginFor<ProtocolAmazonUser>(className, "nativeOnAmazonFetchDetails"))
    user->onAmazonFetchDetailsSuccess(success != 0, textOf(value));
}
