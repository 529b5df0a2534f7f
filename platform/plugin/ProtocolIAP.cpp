#include "platform/plugin/ProtocolIAP.h"

#include <memory>

namespace plat {
namespace plugin {

void ProtocolIAP::setResultListener(PayResultListener* listener) {
  std::lock_guard<std::recursive_mutex> lock(listenerLock_);
  listener_ = listener;
}

void ProtocolIAP::onPayResult(int code, const std::string& message,
                              const std::string& purchaseData, const std::string& signature) {
  // The purchase data and the signature never reach the bridge's log.
  outputLog("ProtocolIAP", "pay result %d of %s", code, getPluginName().c_str());
  std::lock_guard<std::recursive_mutex> lock(listenerLock_);
  if (listener_) listener_->onPayResult(code, message, purchaseData, signature);
}

void ProtocolIAP::onRequestProductsResult(int code, const ProductList& products) {
  outputLog("ProtocolIAP", "products result %d: %zu entries", code, products.size());
  std::lock_guard<std::recursive_mutex> lock(listenerLock_);
  if (listener_) listener_->onRequestProductsResult(code, products);
}

namespace {

std::shared_ptr<ProtocolIAP> billingPlugin(jstring className) {
  return pluginOfKind<ProtocolIAP>(jni::Env::toStdString(className));
}

}  // namespace

}  // namespace plugin
}  // namespace plat

extern "C" void Java_org_appshell_plugin_IAPWrapper_nativeOnPayResult(
    JNIEnv*, jobject, jstring className, jint code, jstring message, jstring purchaseData,
    jstring signature) {
  if (auto iap = plat::plugin::billingPlugin(className))
    iap->onPayResult(code, plat::jni::Env::toStdString(message),
                     plat::jni::Env::toStdString(purchaseData),
                     plat::jni::Env::toStdString(signature));
}

extern "C" void Java_org_appshell_plugin_IAPWrapper_nativeOnRequestProductResult(
    JNIEnv*, jobject, jstring className, jint code, jobject products) {
  auto iap = plat::plugin::billingPlugin(className);
  if (!iap) return;
  auto* list = dynamic_cast<plat::jni::JsonArray*>(products);
  iap->onRequestProductsResult(code, list ? list->items : plat::plugin::ProductList());
}
