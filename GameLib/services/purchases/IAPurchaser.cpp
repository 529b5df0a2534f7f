/*
 * Stands between the game and the store's billing plug-in as a single instance created on first
 * use. Requests go straight to the plug-in once loadHelper has loaded it. Results come back
 * through onPayResult and onRequestProductsResult, which post a closure to the main thread, where
 * the Signal methods pass them to the registered listeners. A successful payment goes to the
 * keeper before it is posted. Each instance carries a generation number, so a closure posted for a
 * destroyed instance does nothing.
 */
#include "GameLib/services/purchases/IAPurchaser.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "GameLib/services/device/MainThread.h"
#include "GameLib/services/foundation/Log.h"

namespace zorva {

// Created by GetInstance and deleted by Destruct, which sets it back to null.
IAPurchaser* IAPurchaser::s_instance = nullptr;

namespace {

// A closure finds the front only while it still is the one that queued it,
// never a later one at the same address.
std::atomic<uint64_t> g_nextGeneration{1};
// Zero means that no front is live, which works because generations are handed out from 1.
std::atomic<uint64_t> g_liveGeneration{0};

std::string valueOf(const std::map<std::string, std::string>& details, const char* key) {
  auto it = details.find(key);
  return it == details.end() ? std::string() : it->second;
}

}  // namespace

// A call after Destruct builds a fresh front with a new generation, and with no plug-in, listeners
// or keeper until they are set again.
IAPurchaser* IAPurchaser::GetInstance() {
  if (!s_instance) s_instance = new IAPurchaser();
  return s_instance;
}

void IAPurchaser::Destruct() {
  delete s_instance;
  s_instance = nullptr;
}

IAPurchaser::IAPurchaser() : m_generation(g_nextGeneration.fetch_add(1)) {
  g_liveGeneration = m_generation;
}

IAPurchaser::~IAPurchaser() {
  // Clears the mark only while it is still this front's own, and does so first, so that closures
  // already queued find no match.
  if (g_liveGeneration.load() == m_generation) g_liveGeneration = 0;
  if (m_plugin) {
    // Waits for a result being delivered right now, so none reaches us later.
    m_plugin->setResultListener(nullptr);
    // Unloaded only after the listener is detached, since the plug-in holds a pointer to this
    // object until then.
    plat::plugin::PluginManager::getInstance()->unloadPlugin(kPluginName);
    m_plugin = nullptr;
  }
}

void IAPurchaser::Load(const std::string& key) { loadHelper({{"AppKey", key}}); }

void IAPurchaser::loadHelper(const std::map<std::string, std::string>& developerInfo) {
  // A second load keeps the first configuration, and its developer info is ignored. After a failed
  // load m_plugin is still null, so a later call tries again.
  if (m_plugin) return;
  Log* log = Log::getInstance();
  // The cast yields null both when nothing was loaded and when the plug-in is of another kind, so
  // one check covers both.
  auto* plugin = dynamic_cast<plat::plugin::ProtocolIAP*>(
      plat::plugin::PluginManager::getInstance()->loadPlugin(kPluginName));
  if (!plugin) {
    log->writeLog(Log::LOG_ERROR, m_tag, "InAppPurchase: Problem in loading %s PlugIn", kPluginName);
    return;
  }
  log->writeLog(Log::LOG_DEBUG, m_tag, "%s PlugIn Loaded Succesfully", kPluginName);
  m_plugin = plugin;
  m_plugin->setDebugMode(false);
  m_plugin->setResultListener(this);
  m_plugin->configDeveloperInfo(developerInfo);
}

void IAPurchaser::RequestForProducts(const std::vector<std::string>& productIds) {
  Log::getInstance()->writeLog(Log::LOG_ERROR, "", "Requesting For %d Products",
                               static_cast<int>(productIds.size()));
  if (m_plugin) m_plugin->requestProducts(productIds);
}

// Without a loaded plug-in nothing is started and no listener is told.
void IAPurchaser::PurchaseProduct(const std::string& productId, const std::string& payload) {
  if (!m_plugin) return;
  Log::getInstance()->writeLog(Log::LOG_DEBUG, m_tag, std::string("Purchasing product"));
  m_plugin->payForProduct(productId, payload);
}

void IAPurchaser::ConsumeProduct(const std::string& purchaseData, const std::string& signature) {
  if (!m_plugin) return;
  Log::getInstance()->writeLog(Log::LOG_DEBUG, m_tag, std::string("Consuming Product"));
  m_plugin->consume(purchaseData, signature);
}

void IAPurchaser::setPaidPurchaseKeeper(PaidPurchaseKeeper keeper) {
  // The plug-in's thread reads the keeper in onPayResult, so both sides take this lock.
  std::lock_guard<std::mutex> lock(m_keeperMutex);
  m_keeper = std::move(keeper);
}

void IAPurchaser::AddInAppListener(InAppPurchaseListener* listener) {
  // A listener is listed at most once, so one result does not reach it twice and one removal is
  // enough.
  if (!listener || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
    return;
  m_listeners.push_back(listener);
}

void IAPurchaser::RemoveInAppListener(InAppPurchaseListener* listener) {
  if (!listener) return;
  auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
  if (it != m_listeners.end()) m_listeners.erase(it);
}

// A listener may remove itself (or another) while it is told: the walk goes
// over a copy and skips those removed meanwhile.
void IAPurchaser::forEachListener(const std::function<void(InAppPurchaseListener&)>& fn) {
  // A listener added during the walk is not in this copy and hears only later results.
  const std::vector<InAppPurchaseListener*> listeners = m_listeners;
  for (InAppPurchaseListener* listener : listeners)
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
      fn(*listener);
}

void IAPurchaser::SignalProductsList(const std::vector<ProductInfoStruct>& products) {
  forEachListener([&](InAppPurchaseListener& l) { l.OnGetProductsSuccess(products); });
}

void IAPurchaser::SignalProductsListError(const std::string& error) {
  forEachListener([&](InAppPurchaseListener& l) { l.OnGetProductsError(error); });
}

void IAPurchaser::SignalProductPurchased(const std::string& purchaseData,
                                         const std::string& signature) {
  forEachListener([&](InAppPurchaseListener& l) { l.OnPurchaseSuccess(purchaseData, signature); });
}

void IAPurchaser::SignalProductPurchaseError(const std::string& error) {
  forEachListener([&](InAppPurchaseListener& l) { l.OnPurchaseError(error); });
}

void IAPurchaser::SignalProductConsumed(const std::string& text) {
  forEachListener([&](InAppPurchaseListener& l) { l.OnConsumeSuccess(text); });
}

void IAPurchaser::SignalProductConsumeError(const std::string& text) {
  forEachListener([&](InAppPurchaseListener& l) { l.OnConsumeError(text); });
}

void IAPurchaser::onMainThread(std::function<void(IAPurchaser&)> fn) {
  // Copied into a local so that the closure holds the number and not `this`, which may be deleted
  // before the closure runs.
  const uint64_t generation = m_generation;
  postToMainThread([generation, fn = std::move(fn)] {
    if (s_instance && g_liveGeneration.load() == generation) fn(*s_instance);
  });
}

void IAPurchaser::onPayResult(int code, const std::string& message, const std::string& purchaseData,
                              const std::string& signature) {
  if (code == plat::plugin::ProtocolIAP::kPaySuccess) {
    PaidPurchaseKeeper keeper;
    {
      // Held just long enough to copy the keeper. The keeper then runs unlocked, so slow work in
      // it does not block setPaidPurchaseKeeper, and the copy stays valid if it is replaced
      // meanwhile.
      std::lock_guard<std::mutex> lock(m_keeperMutex);
      keeper = m_keeper;
    }
    // Called before posting, so the purchase reaches the keeper even if the closure is later
    // dropped because the front was destroyed.
    if (keeper) keeper(purchaseData, signature);
  }
  // Captures copies, because the referenced strings need not outlive this call while the closure
  // runs later.
  onMainThread([code, message, purchaseData, signature](IAPurchaser& self) {
    // The code only: the purchase data and the signature stay out of the log.
    Log::getInstance()->writeLog(Log::LOG_ERROR, self.m_tag, "Pay result code %d", code);
    if (code == plat::plugin::ProtocolIAP::kPaySuccess)
      self.SignalProductPurchased(purchaseData, signature);
    else
      self.SignalProductPurchaseError(message);
  });
}

void IAPurchaser::onRequestProductsResult(int code, const plat::plugin::ProductList& products) {
  onMainThread([code, products](IAPurchaser& self) {
    if (code != plat::plugin::ProtocolIAP::kRequestSuccess) {
      // This callback brings no message with a failure, so listeners get an empty text.
      self.SignalProductsListError("");
      return;
    }
    std::vector<ProductInfoStruct> list;
    for (const auto& details : products) list.push_back(productFromDetails(details));
    self.SignalProductsList(list);
  });
}

// A field missing from the entry becomes empty text. An entry without "type" therefore counts as a
// subscription, since empty text differs from "inapp".
ProductInfoStruct IAPurchaser::productFromDetails(const std::map<std::string, std::string>& details) {
  ProductInfoStruct product;
  product.productId = valueOf(details, "productId");
  product.description = valueOf(details, "description");
  product.price = valueOf(details, "price");
  product.title = valueOf(details, "title");
  // Only an explicit "inapp" is a one-time product.
  product.isSubscription = valueOf(details, "type") != "inapp";
  product.isListed = true;
  return product;
}

}  // namespace zorva
