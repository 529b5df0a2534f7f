// The one front over the store's billing plug-in: loads and configures it,
// asks it for product details, starts and consumes purchases, and hands its
// results to every registered listener.
//
// Threads: every call is made on the main thread. The plug-in answers on a
// thread of its own; each answer is handed to the main thread first, and the
// listeners are called there, so they never race the calls above. Only the
// paid-purchase keeper runs on the plug-in's thread, before the hand-over:
// a purchase the player has paid for must not hang on the main thread
// getting to it (the app may be killed first, or nobody may be listening).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "GameLib/tasks/lobby/ProductRecords.h"
#include "platform/plugin/ProtocolIAP.h"

namespace zorva {

// Everything by value: each listener gets its own copies.
class InAppPurchaseListener {
 public:
  virtual void OnGetProductsSuccess(std::vector<ProductInfoStruct> products) = 0;
  virtual void OnGetProductsError(std::string error) = 0;
  // The purchase data is the store's purchase record, a JSON text whose
  // "productId" names the product.
  virtual void OnPurchaseSuccess(std::string purchaseData, std::string signature) = 0;
  virtual void OnPurchaseError(std::string error) = 0;
  virtual void OnConsumeSuccess(std::string text) = 0;
  virtual void OnConsumeError(std::string text) = 0;

 protected:
  // Listeners are never deleted through this interface.
  ~InAppPurchaseListener() = default;
};

class IAPurchaser : public plat::plugin::PayResultListener {
 public:
  static constexpr const char* kPluginName = "IAPGooglePlay";

  static IAPurchaser* GetInstance();
  // Unloads the plug-in; answers still on their way are dropped.
  static void Destruct();

  // The store's public key goes to the plug-in as "AppKey"; it is never logged.
  void Load(const std::string& key);
  // Loads and configures the plug-in once.
  void loadHelper(const std::map<std::string, std::string>& developerInfo);
  bool isLoaded() const { return m_plugin != nullptr; }

  void RequestForProducts(const std::vector<std::string>& productIds);
  void PurchaseProduct(const std::string& productId, const std::string& payload);
  void ConsumeProduct(const std::string& purchaseData, const std::string& signature);

  // Told of every paid purchase on the thread the plug-in delivers on, before
  // anything else is done with it; it must be safe to call from there.
  using PaidPurchaseKeeper =
      std::function<void(const std::string& purchaseData, const std::string& signature)>;
  void setPaidPurchaseKeeper(PaidPurchaseKeeper keeper);

  // Null and listed listeners are ignored.
  void AddInAppListener(InAppPurchaseListener* listener);
  // Removes the first occurrence.
  void RemoveInAppListener(InAppPurchaseListener* listener);
  size_t listenerCount() const { return m_listeners.size(); }

  // Call every listener's operation in list order (main thread).
  void SignalProductsList(const std::vector<ProductInfoStruct>& products);
  void SignalProductsListError(const std::string& error);
  void SignalProductPurchased(const std::string& purchaseData, const std::string& signature);
  void SignalProductPurchaseError(const std::string& error);
  void SignalProductConsumed(const std::string& text);
  void SignalProductConsumeError(const std::string& text);

  // The plug-in's thread: both hand the result over to the main thread (a
  // paid purchase once the keeper has it).
  void onPayResult(int code, const std::string& message, const std::string& purchaseData,
                   const std::string& signature) override;
  void onRequestProductsResult(int code, const plat::plugin::ProductList& products) override;

  // One store detail entry as a product.
  static ProductInfoStruct productFromDetails(const std::map<std::string, std::string>& details);

 private:
  IAPurchaser();
  ~IAPurchaser() override;
  void forEachListener(const std::function<void(InAppPurchaseListener&)>& fn);
  // Runs `fn` on the main thread with the instance, when it is still this one.
  void onMainThread(std::function<void(IAPurchaser&)> fn);

  static IAPurchaser* s_instance;
  const char* m_tag = "InAppPurchase";
  plat::plugin::ProtocolIAP* m_plugin = nullptr;
  std::vector<InAppPurchaseListener*> m_listeners;
  std::mutex m_keeperMutex;
  PaidPurchaseKeeper m_keeper;
  const uint64_t m_generation;
};

}  // namespace zorva
