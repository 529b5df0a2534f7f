// Native protocol kinds for the app's Java plug-ins, and the entry points
// through which those plug-ins report results. Every entry point runs its
// listener on the Java thread that delivered the result; a listener that
// touches game state hands the result to the main thread itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/jni/Java.h"
#include "platform/plugin/PluginBridge.h"

namespace plugin {

using plat::plugin::PluginProtocol;

// Result codes travel from Java as plain integers.
enum AdsResultCode : int {};
enum AdTypeCode : int {};
enum VoiceCommandResultCode : int {};

class ProtocolAds;

class AdsListener {
 public:
  virtual ~AdsListener() = default;
  virtual void onAdsResult(AdsResultCode code, const std::string& message) = 0;
  virtual void onZorvaAdsResult(AdTypeCode type, AdsResultCode code, const std::string& message,
                                const std::string& extra) = 0;
  virtual void onPlayerGetPoints(ProtocolAds* ads, int points) = 0;
};

class ProtocolAds : public PluginProtocol {
 public:
  void setAdsListener(AdsListener* listener) { m_listener = listener; }
  AdsListener* getAdsListener() const { return m_listener; }
  void closeAds(const std::map<std::string, std::string>& info);

 private:
  AdsListener* m_listener = nullptr;
};

class NearbyListener {
 public:
  virtual ~NearbyListener() = default;
  virtual void onSubscribeResult(const std::string& a, const std::string& b,
                                 const std::string& c) = 0;
  virtual void onNearbyConnectSuccess() = 0;
  virtual void onNearbyConnectDenied() = 0;
  virtual void onPublishSuccess() = 0;
  virtual void onSubscribeSuccess() = 0;
  virtual void onStopPublishSuccess() = 0;
  virtual void onStopSubscribeSuccess() = 0;
  virtual void onStopConnectionSuccess() = 0;
  virtual void onPublisherLost(const std::string& a, const std::string& b,
                               const std::string& c) = 0;
};

class ProtocolNearby : public PluginProtocol {
 public:
  void setListener(NearbyListener* listener) { m_listener = listener; }
  NearbyListener* getListener() const { return m_listener; }

 private:
  NearbyListener* m_listener = nullptr;
};

class ProtocolGenericListener {
 public:
  virtual ~ProtocolGenericListener() = default;
  virtual void onActionResult(bool success, const std::string& first,
                              const std::string& second) = 0;
};

class ProtocolGeneric : public PluginProtocol {
 public:
  using Callback = std::function<void(bool, const std::string&, const std::string&)>;
  ProtocolGenericListener* m_listener = nullptr;
  Callback m_callback;
};

class SpeachToTextListener {
 public:
  virtual ~SpeachToTextListener() = default;
  virtual void onSpeachToTextResult(std::vector<std::string> results,
                                    VoiceCommandResultCode code) = 0;
};

class ProtocolVoiceCommand : public PluginProtocol {
 public:
  void setResultListener(SpeachToTextListener* listener) { m_listener = listener; }
  void speachToTextArray(std::string*) {}
  void onSpeachToTextResult(const std::vector<std::string>& results, VoiceCommandResultCode code);

 private:
  SpeachToTextListener* m_listener = nullptr;
};

class ProtocolAmazonUser : public PluginProtocol {
 public:
  using Callback = std::function<void(bool success, const std::string& value)>;
  void setLoginListener(Callback listener) { m_loginListener = std::move(listener); }
  void setFetchDetailsListener(Callback listener) { m_fetchDetailsListener = std::move(listener); }
  void setAccessTokenListener(Callback listener) { m_accessTokenListener = std::move(listener); }
  void onAmazonLoginSuccess(bool success, const std::string& value);
  void onAmazonAccessTokenSuccess(bool success, const std::string& value);
  void onAmazonFetchDetailsSuccess(bool success, const std::string& value);

 private:
  Callback m_loginListener;
  Callback m_fetchDetailsListener;
  Callback m_accessTokenListener;
};

// Teaches the bridge these kinds (codes 0 and 6 to 9). Safe to call again.
void registerProtocolKinds();

}  // namespace plugin

extern "C" {
void Java_org_appshell_plugin_AdsWrapper_nativeOnZorvaAdsResult(JNIEnv* env, jobject thiz,
                                                                 jstring className, jint adType,
                                                                 jint code, jstring message,
                                                                 jstring extra);
void Java_org_appshell_plugin_NearbyManager_nativeOnSubscribeResult(JNIEnv* env, jobject thiz,
                                                                    jstring className, jstring a,
                                                                    jstring b, jstring c);
void Java_org_appshell_plugin_NearbyManager_nativeOnPublisherLost(JNIEnv* env, jobject thiz,
                                                                  jstring className, jstring a,
                                                                  jstring b, jstring c);
void Java_org_appshell_plugin_NearbyManager_nativeOnNearbyConnectSuccess(JNIEnv* env,
                                                                         jobject thiz,
                                                                         jstring className);
void Java_org_appshell_plugin_NearbyManager_nativeOnNearbyConnectDenied(JNIEnv* env, jobject thiz,
                                                                        jstring className);
void Java_org_appshell_plugin_NearbyManager_nativeOnPublishSuccess(JNIEnv* env, jobject thiz,
                                                                   jstring className);
void Java_org_appshell_plugin_NearbyManager_nativeOnSubcribeSuccess(JNIEnv* env, jobject thiz,
                                                                    jstring className);
void Java_org_appshell_plugin_NearbyManager_nativeOnStopPublishSuccess(JNIEnv* env, jobject thiz,
                                                                       jstring className);
void Java_org_appshell_plugin_NearbyManager_nativeOnStopSubscribeSuccess(JNIEnv* env,
                                                                         jobject thiz,
                                                                         jstring className);
void Java_org_appshell_plugin_NearbyManager_nativeOnStopConnectionSuccess(JNIEnv* env,
                                                                          jobject thiz,
                                                                          jstring className);
void Java_org_appshell_plugin_LocationRetriever_nativeOnLocationUpdated(JNIEnv* env, jobject thiz,
                                                                        jstring className,
                                                                        jboolean success,
                                                                        jstring latitude,
                                                                        jstring longitude);
void Java_org_appshell_plugin_TrivanolaSpeachRecognization_nativeOnSpeachToTextReceived(
    JNIEnv* env, jobject thiz, jstring className, jobject results, jint code);
void Java_org_appshell_plugin_AmazonLogin_nativeOnAmazonLogin(JNIEnv* env, jobject thiz,
                                                              jstring className, jboolean success,
                                                              jstring value);
void Java_org_appshell_plugin_AmazonLogin_onAmazonAccessTokenSuccess(JNIEnv* env, jobject thiz,
                                                                     jstring className,
                                                                     jboolean success,
                                                                     jstring value);
void Java_org_appshell_plugin_AmazonLogin_nativeOnAmazonFetchDetails(JNIEnv* env, jobject thiz,
                                                                     jstring className,
                                                                     jboolean success,
                                                                     jstring value);
}
