#include "GameLib/services/purchases/ChipsPurchases.h"

#include <rapidjson/document.h>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/tasks/RequestClosure.h"
#include "GameLib/xmpp/session/CJabber.h"

namespace zorva {

// The store front's listener on the controller's behalf: the controller is
// the listener of the session's purchases, and its operations bring each
// result back to this service.
class ChipsPurchases::StoreListener final : public InAppPurchaseListener {
 public:
  explicit StoreListener(ChipsPurchases& owner) : owner_(owner) {}
  void OnGetProductsSuccess(std::vector<ProductInfoStruct> products) override {
    if (CJabber* j = owner_.m_jabber) j->OnGetProductsSuccess(products);
  }
  void OnGetProductsError(std::string error) override {
    if (CJabber* j = owner_.m_jabber) j->OnGetProductsError(error);
  }
  void OnPurchaseSuccess(std::string purchaseData, std::string signature) override {
    if (CJabber* j = owner_.m_jabber) j->OnPurchaseSuccess(purchaseData, signature);
  }
  void OnPurchaseError(std::string error) override {
    if (CJabber* j = owner_.m_jabber) j->OnPurchaseError(error);
  }
  void OnConsumeSuccess(std::string text) override {
    if (CJabber* j = owner_.m_jabber) j->OnConsumeSuccess(text);
  }
  void OnConsumeError(std::string text) override {
    if (CJabber* j = owner_.m_jabber) j->OnConsumeError(text);
  }

 private:
  ChipsPurchases& owner_;
};

ChipsPurchases::ChipsPurchases()
    : m_self(std::make_shared<ChipsPurchases*>(this)),
      m_listener(new StoreListener(*this)),
      m_held(std::make_shared<HeldPurchases>()),
      m_store(m_held) {}

ChipsPurchases::~ChipsPurchases() {
  if (m_jabber) IAPurchaser::GetInstance()->RemoveInAppListener(m_listener.get());
}

template <typename T>
std::function<void(bool, std::unique_ptr<T>)> ChipsPurchases::answerOfThisLogin(
    std::function<void(ChipsPurchases&, bool, std::unique_ptr<T>)> handle) {
  std::weak_ptr<ChipsPurchases*> weak = m_self;
  const uint64_t login = m_login;
  return [weak, login, handle](bool ok, std::unique_ptr<T> record) {
    std::shared_ptr<ChipsPurchases*> self = weak.lock();
    if (!self || !(*self)->m_jabber || (*self)->m_login != login) return;
    handle(**self, ok, std::move(record));
  };
}

void ChipsPurchases::load(CJabber&, const std::string& storeKey) {
  // A file that cannot be read is set aside before the store can report.
  m_store.create();
  // On the plug-in's thread, with a connection of that thread (the table is
  // made there when no login has made it yet).
  std::shared_ptr<HeldPurchases> held = m_held;
  IAPurchaser::GetInstance()->setPaidPurchaseKeeper(
      [held](const std::string& purchaseData, const std::string& signature) {
        PurchaseStore(held).keep(productIdOf(purchaseData), purchaseData, signature);
      });
  IAPurchaser::GetInstance()->Load(storeKey);
}

void ChipsPurchases::addInAppListener(CJabber& jabber) {
  m_jabber = &jabber;
  ++m_login;
  IAPurchaser::GetInstance()->AddInAppListener(m_listener.get());
}

void ChipsPurchases::onLoggedIn(CJabber& jabber) {
  requestCatalogue(jabber);
  // What an earlier session could not get verified, or what was paid while
  // none was open, goes now, oldest first.
  m_sent.clear();
  sendPending(jabber);
}

void ChipsPurchases::onLoggedOut(CJabber&) {
  IAPurchaser::GetInstance()->RemoveInAppListener(m_listener.get());
  m_productInfo.reset();
  m_sent.clear();
  m_jabber = nullptr;
}

void ChipsPurchases::destruct(CJabber&) {
  IAPurchaser::GetInstance()->RemoveInAppListener(m_listener.get());
  m_productInfo.reset();
  m_jabber = nullptr;
  IAPurchaser::Destruct();
}

// ---------------------------------------------------------------- catalogue

void ChipsPurchases::requestCatalogue(CJabber& jabber) {
  const buzz::Jid server = jabber.getGameServer();
  const std::string platform = jabber.GetSettings() ? jabber.GetSettings()->platform() : "";
  auto callback = answerOfThisLogin<ProductAndOfferInfoStruct>(
      [](ChipsPurchases& self, bool ok, std::unique_ptr<ProductAndOfferInfoStruct> list) {
        self.onCatalogue(ok, std::move(list));
      });
  jabber.StartNotifierTask(protocol::requestClosure<talk_common::GetProductListTask>(
      buzz::SessionTaskParent, callback,
      [server, platform](auto& task) { task.GetProductList(server, platform); }));
}

void ChipsPurchases::onCatalogue(bool ok, std::unique_ptr<ProductAndOfferInfoStruct> list) {
  if (ok) {
    m_jabber->GetProductsDetails(std::move(list));
    return;
  }
  m_productInfo.reset();
  m_jabber->SignalProductListError(list ? list->errorText : std::string());
}

void ChipsPurchases::takeProductList(CJabber&, std::unique_ptr<ProductAndOfferInfoStruct>&& list) {
  if (!list) return;
  m_productInfo = std::move(list);
  std::vector<std::string> ids;
  for (const auto& product : m_productInfo->products) ids.push_back(product->productId);
  IAPurchaser::GetInstance()->RequestForProducts(ids);
}

void ChipsPurchases::productsDetails(CJabber& jabber, const std::vector<ProductInfoStruct>& details) {
  if (!m_productInfo) return;
  for (const ProductInfoStruct& detail : details) {
    for (auto& product : m_productInfo->products) {
      if (product->productId != detail.productId) continue;
      product->price = detail.price;
      product->title = detail.title;
      product->description = detail.description;
    }
  }
  jabber.SignalProductList(m_productInfo.get());
}

void ChipsPurchases::productsDetailsFailed(CJabber& jabber, const std::string& error) {
  if (!m_productInfo) return;
  // The store's own text, empty from the billing front: the hub takes such a
  // catalogue like a complete one, and refuses purchases while its first
  // product has no title.
  m_productInfo->errorText = error;
  jabber.SignalProductList(m_productInfo.get());
}

// ---------------------------------------------------------------- purchases

void ChipsPurchases::purchaseProduct(CJabber& jabber, const std::string& productId) {
  IAPurchaser::GetInstance()->PurchaseProduct(productId, jabber.GetMyJid().node());
}

void ChipsPurchases::purchaseFailed(CJabber& jabber, const std::string& error) {
  jabber.SignalPurchaseError(error);
}

std::string ChipsPurchases::productIdOf(const std::string& purchaseData) {
  rapidjson::Document record;
  record.Parse(purchaseData.data(), purchaseData.size());
  if (record.HasParseError() || !record.IsObject()) return "";
  auto it = record.FindMember("productId");
  if (it == record.MemberEnd() || !it->value.IsString()) return "";
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

void ChipsPurchases::purchased(CJabber& jabber, const std::string& purchaseData,
                               const std::string& signature) {
  const std::string productId = productIdOf(purchaseData);
  // Every paid purchase ends the hub's "Purchasing..." dialog, once, however
  // often the store reports it (with another signature, say): one of the
  // catalogue with its entry, any other (a product this catalogue does not
  // list, no catalogue yet, a record without its id) with its id alone.
  if (m_told.insert(purchaseData).second) {
    ProductInfoStruct* listed = nullptr;
    if (m_productInfo)
      for (const auto& product : m_productInfo->products)
        if (product->productId == productId) {
          listed = product.get();
          break;
        }
    ProductInfoStruct unlisted;
    unlisted.productId = productId;
    jabber.SignalPurchaseSuccess(listed ? listed : &unlisted);
  }
  if (m_settled.count(purchaseData)) {
    // Reported again after its verdict: the row the keeper wrote again goes.
    m_store.settle(purchaseData);
    return;
  }
  // The keeper kept it already; this finds it (or keeps it, when no keeper
  // ran). One that can never be sent stays where it was put.
  const PurchaseStore::Kept kept = m_store.keep(productId, purchaseData, signature);
  if (kept == PurchaseStore::Kept::kInTable || kept == PurchaseStore::Kept::kInMemory) sendPending(jabber);
}

void ChipsPurchases::initDataStore(CJabber&) { m_store.create(); }

void ChipsPurchases::insertPurchase(CJabber&, const std::string& productId,
                                    const std::string& purchaseData, const std::string& signature) {
  m_store.keep(productId, purchaseData, signature);
}

// ---------------------------------------------------------------- receipts

void ChipsPurchases::sendPending(CJabber& jabber) {
  // What memory holds goes to the file once the file takes it.
  m_store.persistHeld();
  for (const PendingPurchase& p : m_store.toResend()) {
    if (m_sent.count(p.purchaseData)) continue;
    // Verified and consumed in this run already: the store reported it again
    // while nobody listened, and the keeper kept it once more.
    if (m_settled.count(p.purchaseData)) {
      m_store.settle(p.purchaseData);
      continue;
    }
    // A row an older version kept may be one no stanza carries: sent, it
    // would close the session at every login, before the rows after it.
    const std::string reason = PurchaseStore::unsendableReason(p.purchaseData, p.signature);
    if (!reason.empty()) {
      m_store.setAside(p, reason);
      continue;
    }
    m_sent.insert(p.purchaseData);
    sendReceipt(jabber, Receipt{p.rowId, p.purchaseData, p.signature});
  }
}

void ChipsPurchases::sendReceipt(CJabber& jabber, const Receipt& receipt) {
  DeviceHelper* device = DeviceHelper::getInstance();
  const std::string deviceId = device->getNormalizedDeviceId();
  const std::string androidId = device->getAndroidId();
  const std::string platform = jabber.GetSettings() ? jabber.GetSettings()->platform() : "";
  auto callback = answerOfThisLogin<PaymentReceiptResult>(
      [receipt](ChipsPurchases& self, bool ok, std::unique_ptr<PaymentReceiptResult> result) {
        self.onVerdict(receipt, ok, std::move(result));
      });
  // Dropped by the controller when the session is not open; the row stays
  // for the next login.
  jabber.StartNotifierTask(protocol::requestClosure<talk_common::PaymentRecieptTask>(
      buzz::SessionTaskParent, callback, [deviceId, androidId, platform, receipt](auto& task) {
        task.SendPaymentReceipt("", deviceId, receipt.purchaseData, receipt.signature, platform,
                                androidId);
      }));
}

void ChipsPurchases::onVerdict(const Receipt& receipt, bool ok,
                               std::unique_ptr<PaymentReceiptResult> result) {
  if (ok || (result && result->errorCode == "409")) {
    // What was sent is what the store sold: the answer's copy may differ or
    // be missing.
    IAPurchaser::GetInstance()->ConsumeProduct(receipt.purchaseData, receipt.signature);
    // Consumed before the row goes: a crash in between resends it, and the
    // server's "409" for a receipt it knows leads to the consume again.
    m_settled.insert(receipt.purchaseData);
    m_store.settle(receipt.purchaseData);
    m_jabber->SignalPaymentVerified(receipt.purchaseData);
    return;
  }
  Log::getInstance()->writeLog(Log::LOG_ERROR, "Jabber", std::string("Payment Receipt Error"));
  // Only a refusal with its code is the server's word on the purchase; one
  // without says nothing of it, and the next login sends it again.
  if (receipt.rowId >= 0 && result && !result->errorCode.empty()) m_store.countRefusal(receipt.rowId);
  PaymentReceiptResult copy = result ? *result : PaymentReceiptResult();
  m_jabber->SignalPaymentReceiptError(copy);
}

}  // namespace zorva
