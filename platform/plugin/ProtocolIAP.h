// The bridge's billing kind: the native half of a store plug-in. Requests go
// to the Java half by operation name; the Java half answers later, on a
// thread of its own, through the two entry points at the bottom, which hand
// the result to the listener set here.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/jni/Java.h"
#include "platform/plugin/PluginBridge.h"

namespace plat {
namespace plugin {

// One store detail entry per product, every value as text ("productId",
// "title", "price", "description", "type").
using ProductList = std::vector<StringMap>;

class PayResultListener {
 public:
  virtual ~PayResultListener() = default;
  // On the Java half's thread. Code 0 is a paid purchase.
  virtual void onPayResult(int code, const std::string& message, const std::string& purchaseData,
                           const std::string& signature) = 0;
  // On the Java half's thread. Code 0 carries the details.
  virtual void onRequestProductsResult(int code, const ProductList& products) = 0;
};

class ProtocolIAP : public PluginProtocol {
 public:
  enum PayResultCode { kPaySuccess = 0, kPayFail = 1, kPayCancel = 2, kPayTimeOut = 3 };
  enum ProductsResultCode { kRequestSuccess = 0, kRequestFail = 1, kRequestTimeout = 2 };

  // Java operation names.
  static constexpr const char* kSetDebugMode = "setDebugMode";
  static constexpr const char* kConfigDeveloperInfo = "configDeveloperInfo";
  static constexpr const char* kRequestProducts = "requestProducts";
  static constexpr const char* kPayForProduct = "payForProduct";
  static constexpr const char* kConsumeProduct = "consumeProduct";

  void setDebugMode(bool on) { callFuncWithParam(kSetDebugMode, {on}); }
  void configDeveloperInfo(const StringMap& info) { callFuncWithParam(kConfigDeveloperInfo, {info}); }
  void requestProducts(const StringList& productIds) {
    callFuncWithParam(kRequestProducts, {productIds});
  }
  void payForProduct(const std::string& productId, const std::string& payload) {
    callFuncWithParam(kPayForProduct, {productId, payload});
  }
  void consume(const std::string& purchaseData, const std::string& signature) {
    callFuncWithParam(kConsumeProduct, {purchaseData, signature});
  }

  // Waits for a result being delivered to the old listener, so that once
  // this returns the old one is never called again.
  void setResultListener(PayResultListener* listener);

  // The Java half's results (any thread).
  void onPayResult(int code, const std::string& message, const std::string& purchaseData,
                   const std::string& signature);
  void onRequestProductsResult(int code, const ProductList& products);

 private:
  // Held while a result is delivered; recursive, since a listener may set
  // the listener again.
  std::recursive_mutex listenerLock_;
  PayResultListener* listener_ = nullptr;
};

}  // namespace plugin
}  // namespace plat

extern "C" {
void Java_org_appshell_plugin_IAPWrapper_nativeOnPayResult(JNIEnv* env, jobject thiz,
                                                           jstring className, jint code,
                                                           jstring message, jstring purchaseData,
                                                           jstring signature);
// `products` is a JSON array of detail objects (null reads as none).
void Java_org_appshell_plugin_IAPWrapper_nativeOnRequestProductResult(JNIEnv* env, jobject thiz,
                                                                      jstring className, jint code,
                                                                      jobject products);
}
